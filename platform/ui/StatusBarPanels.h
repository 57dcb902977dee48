#pragma once

#include "KVPlatformGlobal.h"

#include <QStatusBar>
#include <QToolButton>

#include <functional>

class QAction;

// A field of the status bar that shows a text and may be clicked.
class KVPLATFORM_EXPORT TStatusBarPanel : public QToolButton
{
    Q_OBJECT
public:
    explicit TStatusBarPanel(QWidget *parent = nullptr);
    ~TStatusBarPanel() override;

    std::function<void()> OnClick;
};

// The window's status bar: panels on the left, panels and controls on the
// right (the view buttons and the zoom track bar).
class KVPLATFORM_EXPORT TStatusBarEx : public QStatusBar
{
    Q_OBJECT
public:
    explicit TStatusBarEx(QWidget *parent = nullptr);

    TStatusBarPanel *AddPanel(const QString &name, const QString &text, bool right = false);
    // A panel that shows and runs an action.
    TStatusBarPanel *AddActionPanel(QAction *action, bool right = true);
    void AddControl(QWidget *control);
    TStatusBarPanel *Panel(const QString &name) const;
};
