/*
 * Drives real widgets and synthetic key presses to check how the state of actions in a TActionList
 * reaches buttons, menus and shortcuts, and when the list's update rule runs. Each test builds a
 * fresh ActionWindow, which starts with automatic updating off; the last test switches it on once
 * its rule is in place. The tests that send keys call ShowActive first, because a shortcut needs
 * an active window to fire.
 */
#include "ui/ActionList.h"
#include "ui/RibbonGroup.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with an action list, a ribbon group showing one action and a
// text editor holding the focus.
struct ActionWindow
{
    QWidget window;
    // The window is declared first because these initialisers run in declaration order and take it
    // as parent; it also deletes these children.
    TActionList *list = new TActionList(&window);
    QPlainTextEdit *editor = new QPlainTextEdit(&window);
    TRibbonGroup *group = new TRibbonGroup(QStringLiteral("Einträge"), &window);

    ActionWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(group);
        layout->addWidget(editor);
        list->SetAutoUpdate(false);
    }

    bool ShowActive()
    {
        // Activation is up to the window system and can fail, so callers assert the result instead
        // of sending keys to an inactive window.
        window.show();
        window.activateWindow();
        editor->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

TEST(ActionList, ControlsFollowTheActionState)
{
    ActionWindow w;
    QAction *insert = w.list->Add(QStringLiteral("actEditInsertLine"), QStringLiteral("Zeile einfügen"),
                                  QKeySequence(Qt::Key_Return));
    QToolButton *button = w.group->AddLargeButton(insert);
    QMenu menu;
    menu.addAction(insert);

    insert->setText(QStringLiteral("Zeile einfügen!"));
    insert->setEnabled(false);
    // The order matters: QAction ignores setChecked while the action is not checkable.
    insert->setCheckable(true);
    insert->setChecked(true);
    EXPECT_EQ(button->text(), QStringLiteral("Zeile einfügen!"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(menu.actions().value(0)->text(), QStringLiteral("Zeile einfügen!"));

    TActionList::SetActionVisible(insert, false);
    // The window is never shown in this test, so isVisible would be false in either case; isHidden
    // tells an explicit hide apart.
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(w.list->Find(QStringLiteral("actEditInsertLine")), insert);
    EXPECT_EQ(w.list->Find(QStringLiteral("actNone")), nullptr);
}

TEST(ActionList, HiddenOrDisabledActionsDoNotRun)
{
    ActionWindow w;
    QAction *save =
        w.list->Add(QStringLiteral("actFileSave"), QStringLiteral("Speichern"), QKeySequence(QStringLiteral("Ctrl+S")));
    QSignalSpy fired(save, &QAction::triggered);
    ASSERT_TRUE(w.ShowActive());

    QTest::keyClick(w.editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired.count(), 1);

    TActionList::SetActionVisible(save, false);
    QTest::keyClick(w.editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(TActionList::Execute(save));
    // Still the one run from the first key press: neither the shortcut nor Execute got through
    // while the action was hidden.
    EXPECT_EQ(fired.count(), 1);

    TActionList::SetActionVisible(save, true);
    save->setEnabled(false);
    EXPECT_FALSE(TActionList::Execute(save));
    EXPECT_EQ(fired.count(), 1);
    save->setEnabled(true);
    EXPECT_TRUE(TActionList::Execute(save));
    EXPECT_EQ(fired.count(), 2);
}

TEST(ActionList, DisabledShortcutLeavesTheKeyToTheFocusedControl)
{
    ActionWindow w;
    QAction *insert = w.list->Add(QStringLiteral("actEditInsertLine"), QStringLiteral("Zeile einfügen"),
                                  QKeySequence(Qt::Key_Return));
    auto *line = new QLineEdit(&w.window);
    w.window.layout()->addWidget(line);
    QSignalSpy fired(insert, &QAction::triggered);
    QSignalSpy lineGotKey(line, &QLineEdit::returnPressed);
    ASSERT_TRUE(w.ShowActive());
    line->setFocus();

    // An enabled shortcut takes Return before the line edit sees it. Once the action is disabled,
    // the same key arrives as returnPressed.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(lineGotKey.count(), 0);

    insert->setEnabled(false);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(lineGotKey.count(), 1);
}

TEST(ActionList, StateRuleRunsOnceWhenIdleAfterInput)
{
    ActionWindow w;
    QAction *undo = w.list->Add(QStringLiteral("actUndo"), QStringLiteral("Rückgängig"));
    int runs = 0;
    w.list->OnUpdate = [&] {
        ++runs;
        undo->setEnabled(!w.editor->toPlainText().isEmpty());
    };
    ASSERT_TRUE(w.ShowActive());
    w.list->SetAutoUpdate(true);
    // Runs caused by the switch itself are dropped, so the count covers the typing alone.
    runs = 0;

    QTest::keyClicks(w.editor, QStringLiteral("abc"), Qt::NoModifier);
    EXPECT_EQ(runs, 0); // nothing before the program is idle
    // Polls for about a second at most (100 rounds of 10 ms) and stops at the first run. Three
    // typed characters must give one run, not three.
    for (int i = 0; i < 100 && runs == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(undo->isEnabled());
    // A further wait gives a wrongly repeated run time to show up.
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
}
