#include "ui/ActionList.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <QWidget>

TActionList::TActionList(QWidget *owner) : QObject(owner), FOwner(owner)
{
    Q_ASSERT(owner);
    // A zero interval single shot fires after the events already queued, that
    // is when the program has caught up with the user.
    FIdleTimer.setSingleShot(true);
    FIdleTimer.setInterval(0);
    connect(&FIdleTimer, &QTimer::timeout, this, &TActionList::UpdateActions);
    qApp->installEventFilter(this);
}

TActionList::~TActionList() { qApp->removeEventFilter(this); }

QAction *TActionList::Add(const QString &name, const QString &caption, const QKeySequence &shortcut, const QIcon &image)
{
    auto *action = new QAction(image, caption, FOwner);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The window's commands fire wherever the focus is inside the window,
    // also from controls of the ribbon or the side panels.
    action->setShortcutContext(Qt::WindowShortcut);
    FOwner->addAction(action);
    FActions.append(action);
    return action;
}

QAction *TActionList::Find(const QString &name) const
{
    for (QAction *action : FActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

void TActionList::SetActionVisible(QAction *action, bool visible) { action->setVisible(visible); }

void TActionList::ShowOn(QToolButton *button, QAction *action)
{
    button->setDefaultAction(action);
    // A check mark set by code reaches the button only with the next change
    // of the action's other properties otherwise.
    connect(action, &QAction::toggled, button, [button, action](bool checked) {
        if (button->defaultAction() == action)
            button->setChecked(checked);
    });
    // A tool button outside a tool bar stays on screen for a hidden action.
    button->setVisible(action->isVisible());
    connect(action, &QAction::visibleChanged, button, [button, action] {
        if (button->defaultAction() == action)
            button->setVisible(action->isVisible());
    });
}

bool TActionList::Execute(QAction *action)
{
    if (!action || !action->isVisible() || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void TActionList::UpdateActions()
{
    // A rule that opens a dialog would pump events and come back here.
    if (FUpdating || !OnUpdate)
        return;
    FUpdating = true;
    OnUpdate();
    FUpdating = false;
}

void TActionList::SetAutoUpdate(bool on)
{
    FAutoUpdate = on;
    if (!on)
        FIdleTimer.stop();
}

bool TActionList::eventFilter(QObject *watched, QEvent *event)
{
    if (FAutoUpdate && !FIdleTimer.isActive()) {
        switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::Show:
        case QEvent::Wheel: FIdleTimer.start(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
