/*
 * Provides a status bar whose fields are flat tool buttons, found again by object name. AddPanel
 * creates and places a panel, AddActionPanel builds on it and ties the panel to an action, and
 * Panel looks one up among the bar's direct children.
 */
#include "ui/StatusBarPanels.h"
#include "ui/ActionList.h"

#include <QAction>

TStatusBarPanel::TStatusBarPanel(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // OnClick is read at the time of the click, so it may be set or replaced after construction,
    // or left empty.
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

TStatusBarPanel::~TStatusBarPanel() { OnClick = nullptr; }

TStatusBarEx::TStatusBarEx(QWidget *parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

TStatusBarPanel *TStatusBarEx::AddPanel(const QString &name, const QString &text, bool right)
{
    auto *panel = new TStatusBarPanel(this);
    panel->setObjectName(name);
    panel->setText(text);
    // Permanent widgets sit at the right and stay visible while a temporary message is shown; the
    // ones on the left may be covered by it.
    if (right)
        addPermanentWidget(panel);
    else
        addWidget(panel);
    return panel;
}

TStatusBarPanel *TStatusBarEx::AddActionPanel(QAction *action, bool right)
{
    // The panel takes the action's object name, so Panel finds it by that name.
    auto *panel = AddPanel(action->objectName(), action->text(), right);
    TActionList::ShowOn(panel, action);
    return panel;
}

void TStatusBarEx::AddControl(QWidget *control) { addPermanentWidget(control); }

TStatusBarPanel *TStatusBarEx::Panel(const QString &name) const
{
    // Gives nullptr when no panel has the name. AddPanel does not check for duplicates, so names
    // should be unique.
    return findChild<TStatusBarPanel *>(name, Qt::FindDirectChildrenOnly);
}
