/*
 * Checks the ribbon from the outside: tabs, key tips, groups and buttons, scrolling, building tabs
 * on demand, minimizing, and how the row closes up when something is hidden. Each test works on
 * its own RibbonWindow, whose three tabs exist from the start and which records tab changes.
 * Geometry is compared after the window has been exposed, and after a resize or a change of
 * visibility events are processed first, because the new layout may arrive through the queue.
 * Expected sizes are mostly derived from size hints, so the tests do not depend on one font or
 * style.
 */
#include "ui/ActionList.h"
#include "ui/Ribbon.h"
#include "ui/RibbonGroup.h"
#include "ui/UISuiteStrings.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The ribbon and its tabs are built by the member initialisers, in declaration order: the window
// must precede the ribbon, and the ribbon its tabs. The order of the tabs is also their order in
// the ribbon, with START active first.
struct RibbonWindow
{
    QWidget window;
    TRibbon *ribbon = new TRibbon(&window);
    TRibbonTab *start = ribbon->AddTab(QStringLiteral("START"), QStringLiteral("S"));
    TRibbonTab *extras = ribbon->AddTab(QStringLiteral("EXTRAS"), QStringLiteral("X"));
    TRibbonTab *tasks = ribbon->AddTab(QStringLiteral("AUFGABEN"), QStringLiteral("A"));
    QList<TRibbonTab *> changes;

    RibbonWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(ribbon);
        ribbon->SetApplicationButton(QStringLiteral("DATEI"), QStringLiteral("D"));
        // Set after the tabs were added, so the activation of the first one is not in the list.
        ribbon->OnTabChanged = [this](TRibbonTab *tab) { changes.append(tab); };
    }
    // A group of the start tab with the action on that many large buttons.
    TRibbonGroup *LargeButtons(const QString &caption, QAction *action, int count)
    {
        // All buttons share one action. That is enough to make a group of a wanted width, as the
        // tests using this care about room and not about the commands.
        TRibbonGroup *group = start->AddGroup(caption);
        for (int i = 0; i < count; ++i)
            group->AddLargeButton(action);
        return group;
    }
    // Looks the scroll area up by object name, so it gives null if the ribbon names it otherwise;
    // callers check for that.
    QScrollArea *Scroller() const { return ribbon->findChild<QScrollArea *>(QStringLiteral("RibbonScroller")); }
};

} // namespace

TEST(Ribbon, TabVisibilityAndTabChangeEvent)
{
    RibbonWindow w;
    EXPECT_EQ(w.ribbon->ActiveTab(), w.start);
    EXPECT_TRUE(w.ribbon->SetActiveTab(w.extras));
    EXPECT_EQ(w.changes, QList<TRibbonTab *> {w.extras});

    w.ribbon->SetTabVisible(w.tasks, false);
    EXPECT_FALSE(w.ribbon->IsTabVisible(w.tasks));
    // Activating a hidden tab is refused and does not make it visible again.
    EXPECT_FALSE(w.ribbon->SetActiveTab(w.tasks));
    EXPECT_EQ(w.ribbon->ActiveTab(), w.extras);

    // Hiding the active tab hands the ribbon to a visible one and says so.
    w.changes.clear();
    w.ribbon->SetTabVisible(w.extras, false);
    ASSERT_NE(w.ribbon->ActiveTab(), nullptr);
    EXPECT_EQ(w.ribbon->ActiveTab(), w.start);
    EXPECT_EQ(w.changes, QList<TRibbonTab *> {w.start});

    // The last visible tab: tasks and extras are hidden already, so no tab is left to take over
    // and the active tab becomes null.
    w.ribbon->SetTabVisible(w.start, false);
    EXPECT_EQ(w.ribbon->ActiveTab(), nullptr);
}

TEST(Ribbon, KeyTipsActivateTabsAndTheApplicationButton)
{
    RibbonWindow w;
    int appClicks = 0;
    w.ribbon->OnApplicationButtonClick = [&] { ++appClicks; };
    EXPECT_EQ(w.ribbon->ApplicationButton()->text(), QStringLiteral("DATEI"));
    w.window.show();
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));

    // The letters are those given to AddTab and SetApplicationButton. The keys go to the window
    // and not to the ribbon, so the key tips must work wherever in the window the focus is.
    QTest::keyClick(&w.window, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(w.ribbon->ActiveTab(), w.extras);
    QTest::keyClick(&w.window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(w.ribbon->ActiveTab(), w.tasks);
    QTest::keyClick(&w.window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(appClicks, 1);

    // A hidden tab's key tip does nothing.
    w.ribbon->SetTabVisible(w.start, false);
    QTest::keyClick(&w.window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(w.ribbon->ActiveTab(), w.tasks);
}

TEST(Ribbon, GroupsShowActionsAndChangeTheirCaption)
{
    RibbonWindow w;
    // Declared after the window, so it is destroyed first and takes itself out of the window's
    // children; the other order would make the window delete an object on the stack.
    TActionList list(&w.window);
    list.SetAutoUpdate(false);
    TRibbonGroup *group = w.start->AddGroup(QStringLiteral("Zwischenablage"));
    QAction *paste = list.Add(QStringLiteral("actClipboardPaste"), QStringLiteral("Einfügen"));
    QAction *cut = list.Add(QStringLiteral("actClipboardCut"), QStringLiteral("Ausschneiden"));
    QAction *copy = list.Add(QStringLiteral("actClipboardCopy"), QStringLiteral("Kopieren"));
    QToolButton *large = group->AddLargeButton(paste);
    QToolButton *small1 = group->AddSmallButton(cut);
    QToolButton *small2 = group->AddSmallButton(copy);
    EXPECT_EQ(large->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(small1->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(small2->defaultAction(), copy);
    // A button that took the focus on a click would pull it away from the control the command is
    // meant for.
    EXPECT_EQ(large->focusPolicy(), Qt::NoFocus);

    w.window.resize(800, 200);
    w.window.show();
    // Positions mean something only after the layout has run, which showing the window brings
    // about.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // Small buttons stack in one column.
    EXPECT_EQ(small1->x(), small2->x());
    EXPECT_LT(small1->y(), small2->y());
    EXPECT_GT(small1->x(), large->x());

    EXPECT_EQ(group->Caption(), QStringLiteral("Zwischenablage"));
    group->SetCaption(QStringLiteral("Werbung"));
    EXPECT_EQ(group->Caption(), QStringLiteral("Werbung"));

    w.ribbon->QuickAccessBar()->addAction(paste);
    paste->setEnabled(false);
    // The toolbar makes its own widget for the action, and this shows that it follows the action
    // just as the group's button does.
    EXPECT_FALSE(w.ribbon->QuickAccessBar()->widgetForAction(paste)->isEnabled());
}

TEST(Ribbon, GroupsWiderThanTheWindowScrollWithTheBarAlreadyInPlace)
{
    RibbonWindow w;
    QAction action(QStringLiteral("Ein Befehl mit einer langen Beschriftung"), nullptr);
    w.LargeButtons(QStringLiteral("Gruppe"), &action, 12);
    QScrollArea *scroller = w.Scroller();
    ASSERT_NE(scroller, nullptr);
    QWidget *bar = scroller->horizontalScrollBar();

    w.window.resize(300, 200);
    w.window.show();
    // In place as the window appears, not after a round of queued events:
    // the ribbon is painted only once when the window first appears.
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_TRUE(bar->isVisible());
    // The height the groups need without the bar. The scroller has to grow by the bar's height;
    // otherwise the bar would cover the bottom of the groups.
    const int content = scroller->widget()->sizeHint().height();
    EXPECT_GE(scroller->height(), content + bar->sizeHint().height());

    // Wide enough for the groups with room to spare, so the bar goes and the scroller gives back
    // the height it had added.
    w.window.resize(w.ribbon->sizeHint().width() + scroller->widget()->sizeHint().width() + 100, 200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_LT(scroller->height(), content + bar->sizeHint().height());
}

TEST(Ribbon, ATabBuildsItsGroupsOnceWhenFirstShownWithTheActionsStateOfThatMoment)
{
    RibbonWindow w;
    QAction action(QStringLiteral("Aufgaben synchronisieren"), nullptr);
    action.setCheckable(true);
    int builds = 0;
    // One builder serves all three tabs, so the count is a total: start makes 1, extras 2 and
    // tasks 3.
    auto content = [&](TRibbonTab *tab) {
        ++builds;
        tab->AddGroup(QStringLiteral("Aufgaben"))->AddLargeButton(&action);
    };
    w.start->SetContent(content); // the active tab: built at once
    EXPECT_EQ(builds, 1);
    w.extras->SetContent(content);
    EXPECT_EQ(builds, 1);
    // The builder is stored and not run, as extras is not the active tab.
    EXPECT_TRUE(w.extras->findChildren<QToolButton *>().isEmpty());

    // Changed while its tab was never shown.
    action.setText(QStringLiteral("Synchronisieren"));
    action.setEnabled(false);
    action.setChecked(true);
    ASSERT_TRUE(w.ribbon->SetActiveTab(w.extras));
    EXPECT_EQ(builds, 2);
    const QList<QToolButton *> buttons = w.extras->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 1);
    // The button is made after the changes and must pick up the action's present text, enabled
    // state and check mark; no change signal will bring them later.
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Synchronisieren"));
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_TRUE(buttons[0]->isChecked());
    action.setEnabled(true);
    EXPECT_TRUE(buttons[0]->isEnabled());

    // Shown again or asked for its groups, a built tab stays as it is; an
    // unshown one builds when its groups are asked for.
    w.ribbon->SetActiveTab(w.start);
    w.ribbon->SetActiveTab(w.extras);
    EXPECT_EQ(w.extras->Groups().size(), 1);
    EXPECT_EQ(builds, 2);
    w.tasks->SetContent(content);
    // Asking for the groups builds them without activating the tab, so a caller does not get an
    // empty list from a tab that was never shown.
    EXPECT_EQ(w.tasks->Groups().size(), 1);
    EXPECT_EQ(builds, 3);
}

// The ribbon's own texts come from the suite's text table, as the program
// filled it in the interface language; the menu switches the groups off and
// on, as a double click on a tab does.
TEST(Ribbon, MinimizesThroughItsMenuWithTheTextsOfTheTable)
{
    // Filled before the window is made, so the ribbon finds these texts no matter when it reads
    // them.
    UISuiteStrings::SetText(QStringLiteral("dxSBAR_RIBBON_MINIMIZERIBBON"), QStringLiteral("Menüband zuklappen"));
    UISuiteStrings::SetText(QStringLiteral("dxSBAR_RIBBON_RESTORERIBBON"), QStringLiteral("Menüband aufklappen"));
    UISuiteStrings::SetText(QStringLiteral("dxSBAR_MOREBUTTONS"), QStringLiteral("Weitere Befehle"));
    RibbonWindow w;
    w.window.show();
    auto *groups = w.ribbon->findChild<QScrollArea *>(QStringLiteral("RibbonScroller"));
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->isVisible());
    // This is the object name Qt gives the extension button of a QToolBar. The button is Qt's own,
    // but its tool tip has to come from the table.
    auto *more = w.ribbon->QuickAccessBar()->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->toolTip(), QStringLiteral("Weitere Befehle"));

    // The menu is made anew for each request and belongs to the caller. Its single entry is worded
    // for the state at that moment, so a second menu is needed below to see the other text.
    std::unique_ptr<QMenu> menu = w.ribbon->CreateContextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Menüband zuklappen"));
    menu->actions()[0]->trigger();
    EXPECT_TRUE(w.ribbon->IsMinimized());
    EXPECT_FALSE(groups->isVisible());
    w.ribbon->SetActiveTab(w.extras); // the tabs still switch
    // Switching tabs must not unfold a minimized ribbon as a side effect.
    EXPECT_FALSE(groups->isVisible());

    menu = w.ribbon->CreateContextMenu();
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Menüband aufklappen"));
    QTabBar *bar = w.ribbon->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_FALSE(w.ribbon->IsMinimized());
    EXPECT_TRUE(groups->isVisible());
}

TEST(Ribbon, AGroupThatGivesWayLeavesANarrowRowWholeBeforeAnythingScrolls)
{
    RibbonWindow w;
    QAction action(QStringLiteral("Befehl"), nullptr);
    TRibbonGroup *commands = w.LargeButtons(QStringLiteral("Befehle"), &action, 4);
    TRibbonGroup *banner = w.start->AddGroup(QString());
    auto *picture = new QLabel;
    // A fixed size keeps the layout from squeezing the picture, so the banner either fits whole or
    // has to leave.
    picture->setFixedSize(402, 66);
    banner->AddWidget(picture);
    banner->SetGivesWay(true);
    QScrollArea *scroller = w.Scroller();
    QFrame *line = nullptr;
    // The separators are direct children of the tab, so frames inside the groups are left out. Two
    // groups have one line between them, and that line must vanish together with the banner.
    for (QFrame *frame : w.start->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        if (frame->frameShape() == QFrame::VLine)
            line = frame;
    ASSERT_NE(line, nullptr);

    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const int commandsWidth = commands->sizeHint().width();
    const int bannerWidth = banner->sizeHint().width();
    // With a command group 240 wide and a banner 410 wide, say, the windows are 850, 445 and 120
    // wide. The first holds both groups, the second the commands but not the 650 both need, and
    // the third not even the commands.
    struct Case
    {
        int Width;
        bool BannerShown;
        bool Scrolls;
    } const cases[] = {
        {commandsWidth + bannerWidth + 200, true, false},
        {commandsWidth + bannerWidth / 2, false, false}, // the banner would be cut: it leaves
        {commandsWidth / 2, false, true}, // the commands alone do not fit
    };
    for (const Case &c : cases) {
        w.window.resize(c.Width, 200);
        QCoreApplication::processEvents();
        EXPECT_EQ(banner->width() == bannerWidth, c.BannerShown) << c.Width;
        // Together with the check above this rules out widths in between: the banner is there in
        // full or has no width at all.
        EXPECT_EQ(banner->width() == 0, !c.BannerShown) << c.Width;
        EXPECT_EQ(line->width() > 0, c.BannerShown) << c.Width;
        EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), c.Scrolls) << c.Width;
        // The commands keep their full width in the narrowest window too; they are scrolled and
        // not compressed.
        EXPECT_EQ(commands->width(), commandsWidth) << c.Width;
    }
    // Giving way is the ribbon's, not the group's own visibility.
    EXPECT_FALSE(banner->isHidden());
}

TEST(Ribbon, HiddenCommandsAndGroupsLeaveNoGaps)
{
    RibbonWindow w;
    QList<QAction *> actions;
    TRibbonGroup *kinds = w.start->AddGroup(QStringLiteral("Art des Eintrages"));
    QList<QToolButton *> buttons;
    for (int i = 1; i <= 7; ++i) {
        actions.append(new QAction(QStringLiteral("Art %1").arg(i), &w.window));
        buttons.append(kinds->AddSmallButton(actions.last()));
    }
    TRibbonGroup *hidden = w.start->AddGroup(QStringLiteral("Weg"));
    hidden->AddLargeButton(actions.first());
    w.window.resize(900, 200);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));

    // Without the second and third buttons, the first column holds indices 0, 3 and 4, and the
    // second column 5 and 6. The positions are filled by what is visible and not by the order of
    // adding.
    TActionList::SetActionVisible(actions[1], false);
    TActionList::SetActionVisible(actions[2], false);
    hidden->hide();
    QCoreApplication::processEvents();
    // Three to a column in order, as if the hidden ones had never been there.
    EXPECT_EQ(buttons[3]->x(), buttons[0]->x());
    EXPECT_EQ(buttons[4]->x(), buttons[0]->x());
    EXPECT_EQ(buttons[3]->y(), buttons[0]->y() + buttons[0]->height());
    EXPECT_GT(buttons[5]->x(), buttons[0]->x());
    EXPECT_EQ(buttons[5]->y(), buttons[0]->y());
    EXPECT_EQ(buttons[6]->x(), buttons[5]->x());
    // With the second group hidden one group remains, so every separator in the tab must have
    // shrunk to nothing.
    for (QFrame *frame : w.start->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        if (frame->frameShape() == QFrame::VLine) {
            EXPECT_EQ(frame->width(), 0); // no line before the hidden group
        }

    TActionList::SetActionVisible(actions[1], true);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttons[1]->x(), buttons[0]->x());
    EXPECT_EQ(buttons[1]->y(), buttons[0]->y() + buttons[0]->height());
    // Index 1 is back below index 0, so the first column is 0, 1 and 3, and index 4 is pushed to
    // the top of the next one. A command shown again returns to its old place and is not appended
    // at the end.
    EXPECT_GT(buttons[4]->x(), buttons[0]->x());
}
