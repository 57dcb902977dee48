#pragma once

#include "KVPlatformGlobal.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QToolButton;
class QWidget;

// The program's commands in one list. Every command is a QAction owned by the
// list's window, so each control that shows it (ribbon button, menu entry,
// quick access button) follows its caption, image, shortcut and checked,
// enabled and visible state without further code.
//
// OnUpdate is the state rule of the whole list. It runs once the program has
// gone idle after user input or a change of focus or window activation, so a
// burst of events is answered by one update and not one per event.
class KVPLATFORM_EXPORT TActionList : public QObject
{
    Q_OBJECT
public:
    // The actions are added to the window, so their shortcuts work anywhere
    // inside it.
    explicit TActionList(QWidget *owner);
    ~TActionList() override;

    QAction *Add(const QString &name, const QString &caption, const QKeySequence &shortcut = QKeySequence(),
                 const QIcon &image = QIcon());
    // By object name; nullptr when there is none.
    QAction *Find(const QString &name) const;
    const QList<QAction *> &Actions() const { return FActions; }

    // Shows or hides an action. A hidden action is also inactive: its
    // shortcut no longer fires, and Execute refuses it.
    static void SetActionVisible(QAction *action, bool visible);
    // Makes the button show the action, its check mark and visibility
    // included.
    static void ShowOn(QToolButton *button, QAction *action);
    // Triggers the action when it is visible and enabled; false otherwise.
    static bool Execute(QAction *action);

    // Runs the state rule now.
    void UpdateActions();
    // Idle updates on (the default) or off; tests switch them off to call
    // UpdateActions themselves.
    void SetAutoUpdate(bool on);

    std::function<void()> OnUpdate;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *FOwner;
    QList<QAction *> FActions;
    QTimer FIdleTimer;
    bool FAutoUpdate = true;
    bool FUpdating = false;
};
