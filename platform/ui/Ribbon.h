#pragma once

#include "KVPlatformGlobal.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class TRibbonGroup;

// One tab of the ribbon: a row of groups. Its caption and key tip are shown
// on the tab bar; hiding it removes it from the bar.
class KVPLATFORM_EXPORT TRibbonTab : public QWidget
{
    Q_OBJECT
public:
    TRibbonTab(const QString &caption, const QString &keyTip, QWidget *parent = nullptr);

    TRibbonGroup *AddGroup(const QString &caption);
    // The groups, built first if the tab has not been shown yet.
    const QList<TRibbonGroup *> &Groups();

    // Builds the groups the first time they are needed: when the tab is
    // shown or its groups are asked for. Until then a tab the window does not
    // show costs no controls at start. A tab already built (or the active
    // one) builds at once.
    void SetContent(std::function<void(TRibbonTab *)> build);
    void EnsureContent();

    QString Caption() const { return FCaption; }
    QString KeyTip() const { return FKeyTip; }

private:
    QString FCaption;
    QString FKeyTip;
    QList<TRibbonGroup *> FGroups;
    std::function<void(TRibbonTab *)> FBuild;
    bool FShown = false; // the tab has been the active one
};

// The ribbon: the application button, the quick access bar with the document
// name, the tab bar and the groups of the active tab.
//
// Key tips: Alt together with a tab's key tip activates the tab, Alt with the
// application button's key tip clicks it.
class KVPLATFORM_EXPORT TRibbon : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbon(QWidget *parent = nullptr);
    ~TRibbon() override;

    TRibbonTab *AddTab(const QString &caption, const QString &keyTip);
    const QList<TRibbonTab *> &Tabs() const { return FTabs; }

    void SetTabVisible(TRibbonTab *tab, bool visible);
    bool IsTabVisible(TRibbonTab *tab) const;
    // The active tab; nullptr when no tab is visible.
    TRibbonTab *ActiveTab() const;
    // Activates a visible tab; a hidden one is refused.
    bool SetActiveTab(TRibbonTab *tab);

    QToolButton *ApplicationButton() const { return FApplicationButton; }
    void SetApplicationButton(const QString &caption, const QString &keyTip);
    QString ApplicationButtonKeyTip() const { return FApplicationKeyTip; }

    QToolBar *QuickAccessBar() const { return FQuickAccess; }
    void SetDocumentName(const QString &name);
    QString DocumentName() const;

    // A minimised ribbon shows its tabs without their groups; the tab bar's
    // context menu and a double click on a tab switch it.
    void SetMinimized(bool minimized);
    bool IsMinimized() const { return FMinimized; }
    // The tab bar's context menu, its texts taken from the suite's text
    // table in the interface language; the caller owns it.
    std::unique_ptr<QMenu> CreateContextMenu();

    // A tab became the active one (also after hiding the active tab).
    std::function<void(TRibbonTab *)> OnTabChanged;
    std::function<void()> OnApplicationButtonClick;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateKeyTips();
    void FitScroller();
    void UpdateGroupsVisible();
    // The texts the ribbon shows of its own accord, as the table holds them
    // when the ribbon appears.
    void UpdateSuiteTexts();
    int IndexOf(TRibbonTab *tab) const;

    QToolButton *FApplicationButton;
    QString FApplicationKeyTip;
    QToolBar *FQuickAccess;
    QLabel *FDocumentName;
    QTabBar *FTabBar;
    QStackedWidget *FPages;
    QScrollArea *FScroller;
    QList<TRibbonTab *> FTabs;
    QList<QObject *> FKeyTipShortcuts;
    bool FMinimized = false;
};
