// The main window's editing commands on the grid's entries: what each does to
// the rows, the one undo step it records with its caption, the keys that
// reach it, and the states that enable it.

#include "GridFixture.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Clipboard.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.Main.SearchResult.h"
#include "Kestrane.Tools.Viduzav.MonthCalendar.h"
#include "os/Clipboard.h"
#include "ui/ActionList.h"
#include "ui/PopupMenu.h"
#include "ui/StatusBarPanels.h"
#include "ui/VirtualDrawList.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// Puts a real main window through one cycle: Load fills it and marks the undo baseline, Edit or
// Select brings the grid into one of its two modes, Run or Key triggers a command, and Texts and
// Steps read back the rows and the recorded captions. Load has to come first, because the rows and
// FirstStep are set there.
class EditingTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Window = std::make_unique<TFormMain>();
        // With the automatic refresh off, action states change when a test asks for it. Enabled,
        // Run and Key therefore call UpdateActions themselves; a state read without them is the
        // one from the last refresh.
        Window->Actions()->SetAutoUpdate(false);
        Window->resize(1200, 800);
        Window->show();
        Window->activateWindow();
        // Key presses and focus checks need an active window. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so no test runs against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, the reverse of the order in SetUp.
        Window.reset();
        ShellFixture::TearDown();
    }

    // The texts as rows of findings, the first step recorded as after
    // opening; the first row in edit mode.
    void Load(const QStringList &texts, int mode = 0, bool isProtected = false)
    {
        // The document lives only as long as this call, so nothing in the tests may rely on it
        // afterwards; they read the rows through the window's grid binding.
        TMinutesData document;
        document.SetProtocolKind(mode);
        document.SetIsProtected(isProtected);
        auto participant = std::make_unique<TMinutesContact>();
        participant->SetKuerzel(QStringLiteral("MM"));
        participant->SetFullName(QStringLiteral("Max Muster"));
        document.Contacts()->Add(std::move(participant));
        document.Contacts()->Add(std::make_unique<TMinutesContact>()); // an empty one is not offered
        for (const QString &text : texts) {
            TMinutesItem *item = document.Items()->Add();
            // Mode 1 loads observations, any other mode findings, so the loaded rows fit the kind
            // that the insert commands give new rows in the same mode.
            item->SetKind(QString(mode == 1 ? ikObservation : ikFinding));
            item->SetText(text);
        }
        Window->SetDocumentMode(mode);
        Window->RestoreMinutesData(&document);
        // This store point is the state that undoing the first command returns to. It has to
        // follow RestoreMinutesData, or the loaded rows would not be part of it.
        Undo()->SetStorePoint(QString(), true);
        // Cleared after loading so that a dirty flag seen later comes from the command under test.
        Window->SetIsDirty(false);
        Grid()->setFocus();
        // Pending events are handled before the undo position is read, so that work queued by
        // loading cannot count as a step of the test.
        QApplication::processEvents();
        FirstStep = Undo()->UndoPos();
    }
    // Column 2 is where the entry's text is edited; the owner sits in column 3, as the search test
    // shows.
    void Edit(int row, int col = 2) { EditCell(Grid(), row, col); }
    // Brings the grid into select mode with exactly these rows selected. The old selection is
    // cleared first, so a test can call this repeatedly. The first row listed also becomes the
    // current row, or row 0 if the list is empty.
    void Select(const std::vector<int> &rows)
    {
        Grid()->SetGridMode(gmSelect);
        Grid()->ClearSelection();
        for (int row : rows)
            Grid()->SelectRow(row, true);
        Grid()->SetRow(rows.empty() ? 0 : rows.front());
        Grid()->setFocus();
    }
    bool Enabled(const char *name)
    {
        Window->Actions()->UpdateActions();
        return Window->Action(QString::fromLatin1(name))->isEnabled();
    }
    // The result tells that the command was executed, not that it changed anything: combining
    // beyond the text limit returns true and leaves the rows as they were.
    bool Run(const char *name)
    {
        Window->Actions()->UpdateActions();
        return TActionList::Execute(Window->Action(QString::fromLatin1(name)));
    }
    // The key goes to the window and not to a particular widget, so shortcuts and focus decide who
    // answers. That is how the same Return inserts a line from a cell and starts the search from
    // the search box.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Window->Actions()->UpdateActions();
        QTest::keyClick(Window->windowHandle(), Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // Reads the entries behind the grid, not the editor's content, so text typed into an open cell
    // shows up here only once it has reached its entry.
    QStringList Texts() const
    {
        QStringList texts;
        for (int row = 0; row < Grid()->RowCount(); ++row)
            texts.append(Window->GridBinding()->Item(row)->Text());
        return texts;
    }
    // The captions of the steps recorded since loading.
    QStringList Steps() const
    {
        QStringList captions;
        // Starts one past the baseline: with FirstStep 0 and an undo position of 2 it returns the
        // captions of steps 1 and 2.
        for (int i = FirstStep + 1; i <= Undo()->UndoPos(); ++i)
            captions.append(Undo()->UndoCaption(i));
        return captions;
    }
    TSmartGrid *Grid() const { return Window->Grid(); }
    TInplaceEdit *Editor() const { return Grid()->InplaceEditor(); }
    TMinutesItem *Item(int row) const { return Window->GridBinding()->Item(row); }
    TUndoList *Undo() const { return Window->UndoList(); }

    std::unique_ptr<TFormMain> Window;
    // The undo position Load left behind; Steps counts from here.
    int FirstStep = 0;
};

// One line of the command table: the rows and grid state to start from, the command, and what
// rows, caption, current row and mode must be afterwards.
struct CommandCase
{
    const char *Label;
    // Loaded before the command and expected again after one undo.
    QStringList Texts;
    int EditRow; // -1: the rows below are selected instead
    // Used only when EditRow is -1. The first row listed is also the current one when the command
    // runs.
    std::vector<int> Selected;
    const char *Command;
    QStringList Expected;
    const char *Caption;
    // The current row after the command and before the undo. Moving a selection up leaves it on
    // the block's first row, moving it down on the block's last.
    int CurrentRow;
    TGridMode Mode;
};

const QStringList kABC {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

} // namespace

// Each command changes the rows as it should, records exactly one step with
// its caption, and that step undoes it whole.
TEST_F(EditingTest, EachCommandChangesTheRowsAndRecordsOneStepWithItsCaption)
{
    // Five rows leave an unselected neighbour on both sides of a selection with a gap. With rows 1
    // and 3 selected, moving up gathers b and d from row 0 on, giving b d a c e; moving down
    // gathers them so that they end at row 4, giving a c e b d.
    const QStringList abcde {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                             QStringLiteral("e")};
    // clang-format off
    const CommandCase cases[] = {
        {"insert", kABC, 1, {}, "actEditInsertLine", {"a", "b", "", "c"}, "Zeile einfügen", 2, gmEdit},
        {"insert above", kABC, 1, {}, "actEditInsertLineBefore", {"a", "", "b", "c"}, "Zeile oberhalb einfügen", 1, gmEdit},
        {"delete while editing", kABC, 1, {}, "actEditDelete", {"a", "c"}, "1 Zeile gelöscht", 1, gmEdit},
        {"delete the last row while editing", kABC, 2, {}, "actEditDelete", {"a", "b"}, "1 Zeile gelöscht", 1, gmEdit},
        {"delete selected", kABC, -1, {0, 2}, "actEditDeleteSELECTMODE", {"b"}, "Zeilen gelöscht", 0, gmEdit},
        {"up while editing", kABC, 1, {}, "actEditUp", {"b", "a", "c"}, "Zeile hoch", 0, gmEdit},
        {"down while editing", kABC, 1, {}, "actEditDown", {"a", "c", "b"}, "Zeile runter", 2, gmEdit},
        {"up selected", kABC, -1, {1, 2}, "actEditUp", {"b", "c", "a"}, "Zeilen hoch", 0, gmSelect},
        {"down selected", kABC, -1, {0, 1}, "actEditDown", {"c", "a", "b"}, "Zeilen runter", 2, gmSelect},
        {"up with a gap closes the block", abcde, -1, {1, 3}, "actEditUp", {"b", "d", "a", "c", "e"}, "Zeilen hoch", 0, gmSelect},
        {"down with a gap closes the block", abcde, -1, {1, 3}, "actEditDown", {"a", "c", "e", "b", "d"}, "Zeilen runter", 4, gmSelect},
        {"combine", kABC, -1, {0, 1, 2}, "actEditCombine", {"- a\r\n- b\r\n- c"}, "Zeilen zusammenfassen", 0, gmEdit},
        {"combine two of three", kABC, -1, {1, 2}, "actEditCombine", {"a", "- b\r\n- c"}, "Zeilen zusammenfassen", 1, gmEdit},
        {"remove empty lines", {"", "a", "", "b", ""}, 2, {}, "actEditClearEmptyLinesSelected", {"a", "b"},
         "Leere Zeilen entfernen", 0, gmEdit},
        {"clean selected", {"- x \t y *", "ok", "# z"}, -1, {0, 2}, "actEditBereinigen", {"x y", "ok", "z"}, "Bereinigen", 0, gmSelect},
        {"clean while editing", {"a", "•  b  •"}, 1, {}, "actEditBereinigen", {"a", "b"}, "Bereinigen", 1, gmEdit},
    };
    // clang-format on
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Reloading resets the rows and FirstStep, so the cases can share one window without
        // seeing each other's steps.
        Load(c.Texts);
        if (c.EditRow >= 0)
            Edit(c.EditRow);
        else
            Select(c.Selected);
        // A fatal failure here ends the whole test, later cases included, while the EXPECT checks
        // below let the loop go on.
        ASSERT_TRUE(Run(c.Command));
        EXPECT_EQ(Texts(), c.Expected);
        // The captions hold umlauts as UTF-8 bytes in a narrow string and have to be decoded
        // before the comparison.
        EXPECT_EQ(Steps(), QStringList {QString::fromUtf8(c.Caption)});
        EXPECT_EQ(Grid()->Row(), c.CurrentRow);
        EXPECT_EQ(Grid()->GridMode(), c.Mode);
        EXPECT_TRUE(Window->GetIsDirty());
        Undo()->DoUndo(1);
        EXPECT_EQ(Texts(), c.Texts);
    }
}

// The kind of a new row follows the document mode: a finding in mode 0, an observation in mode 1.
// The editor must be open in the text column afterwards, so that typing can go on at once.
TEST_F(EditingTest, ANewLineIsAFindingOrAnObservationWithAGuidOfItsOwn)
{
    Load(kABC);
    Edit(0);
    ASSERT_TRUE(Run("actEditInsertLine"));
    EXPECT_EQ(Item(1)->Kind(), QString(ikFinding));
    EXPECT_FALSE(Item(1)->GUID().isEmpty());
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_TRUE(Editor()->isVisible());

    Load({QStringLiteral("x")}, 1);
    Edit(0);
    ASSERT_TRUE(Run("actEditInsertLineBefore"));
    EXPECT_EQ(Item(0)->Kind(), QString(ikObservation));
    // The line inserted above takes row 0 and pushes the loaded entry to row 1; the two must not
    // share a GUID.
    EXPECT_NE(Item(0)->GUID(), Item(1)->GUID());
}

// Return and Shift+Return in a cell are the window's insert commands;
// Ctrl+Return types the line break.
TEST_F(EditingTest, ReturnInACellInsertsALineAndCtrlReturnBreaksTheLine)
{
    Load(kABC);
    Edit(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(Texts(), (QStringList {"a", "b", "", "c"}));
    EXPECT_EQ(Grid()->Row(), 2);
    QTest::keyClicks(Editor(), QStringLiteral("neu"));
    // The typed text is in the entry while the cell is still being edited, without leaving it
    // first.
    EXPECT_EQ(Item(2)->Text(), QStringLiteral("neu"));
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Texts(), (QStringList {"a", "b", "", "neu", "c"}));
    // The index stays 2 although the row is a different one: the new empty line takes row 2 and
    // "neu" moves down to row 3.
    EXPECT_EQ(Grid()->Row(), 2);
    QTest::keyClicks(Editor(), QStringLiteral("x"));
    Key(Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(Editor(), QStringLiteral("y"));
    // The line break is stored as a carriage return and a line feed.
    EXPECT_EQ(Item(2)->Text(), QStringLiteral("x\r\ny"));
    // Three loaded rows plus the two inserted ones; Ctrl+Return added none.
    EXPECT_EQ(Grid()->RowCount(), 5);
}

// Del is the cell's own key while editing, the rows' in select mode.
TEST_F(EditingTest, DelDeletesCharactersWhileEditingAndRowsInSelectMode)
{
    Load(kABC);
    Edit(0);
    // Del removes the character after the caret, so the caret must stand before the "a" for there
    // to be something to delete.
    Editor()->moveCursor(QTextCursor::Start);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Texts(), (QStringList {"", "b", "c"}));
    Select({1});
    Key(Qt::Key_Delete);
    EXPECT_EQ(Texts(), (QStringList {"", "c"}));
    // The character deleted in the cell counts as a step of its own, ahead of the one for the
    // removed row.
    EXPECT_EQ(Steps(), (QStringList {"Text verändert", "Zeilen gelöscht"}));
}

TEST_F(EditingTest, DeletingTheOnlyRowLeavesOneEmptyRowAndAnEmptyOneStays)
{
    Load({QStringLiteral("einzig")});
    Select({0});
    ASSERT_TRUE(Run("actEditDeleteSELECTMODE"));
    EXPECT_EQ(Texts(), QStringList {QString()});
    EXPECT_EQ(Grid()->GridMode(), gmEdit);
    EXPECT_EQ(Steps(), QStringList {QStringLiteral("Zeilen gelöscht")});

    // The row is already empty now, so deleting it changes nothing. The command still runs and
    // returns to edit mode in the text column, but the count of steps stays at 1, for both delete
    // commands.
    Select({0});
    ASSERT_TRUE(Run("actEditDeleteSELECTMODE"));
    EXPECT_EQ(Grid()->RowCount(), 1);
    EXPECT_EQ(Grid()->GridMode(), gmEdit);
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_EQ(Steps().size(), 1); // nothing more recorded
    ASSERT_TRUE(Run("actEditDelete"));
    EXPECT_EQ(Steps().size(), 1);
}

TEST_F(EditingTest, CombineKeepsTheFirstKindGivesItANewGuidAndJoinsEveryField)
{
    Load(kABC);
    // The fields are set on the entries directly, not through commands. The first row gets a kind
    // the others don't have, so that taking over the first kind is visible in the result.
    Item(0)->SetKind(QString(ikTask));
    Item(0)->SetOwner(QStringLiteral("AB"));
    Item(2)->SetOwner(QStringLiteral("CD"));
    Item(1)->SetStatus(QStringLiteral(" offen\r\n"));
    // Kept before combining, because the entry in row 0 has a different GUID afterwards.
    const QString guid = Item(0)->GUID();
    Select({0, 1, 2});
    ASSERT_TRUE(Run("actEditCombine"));
    ASSERT_EQ(Grid()->RowCount(), 1);
    EXPECT_EQ(Item(0)->Kind(), QString(ikTask));
    // Row 1 has no owner and leaves no empty line between the two that exist.
    EXPECT_EQ(Item(0)->Owner(), QStringLiteral("AB\r\nCD"));
    // The blank and the line break around the only status are trimmed away.
    EXPECT_EQ(Item(0)->Status(), QStringLiteral("offen"));
    EXPECT_NE(Item(0)->GUID(), guid);
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(EditingTest, CombiningBeyondTheTextLimitWarnsAndChangesNothing)
{
    // Each text fits alone, but two of 700 make 1400 characters, over the limit of 1250.
    const QString half(700, u'x');
    Load({half, half});
    Select({0, 1});
    ASSERT_TRUE(Run("actEditCombine"));
    EXPECT_EQ(Texts(), (QStringList {half, half}));
    EXPECT_TRUE(Steps().isEmpty());
    // Fatal, because the next lines read the first message.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("maximale Textlänge von 1250 Zeichen")));
    EXPECT_EQ(MessageTypes[0], mtWarning);
}

TEST_F(EditingTest, AKindCommandChangesTheEditedOrTheSelectedEntriesOnce)
{
    Load(kABC);
    Edit(1);
    Key(Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(Item(1)->Kind(), QString(ikDecision));
    EXPECT_EQ(Item(0)->Kind(), QString(ikFinding));
    // Changing the kind must not close the cell being edited.
    EXPECT_TRUE(Editor()->isVisible());
    Key(Qt::Key_4, Qt::ControlModifier); // the same kind again changes nothing
    Select({0, 2});
    ASSERT_TRUE(Run("actStyle1"));
    EXPECT_EQ(Item(0)->Kind(), QString(ikHeadline1));
    EXPECT_EQ(Item(2)->Kind(), QString(ikHeadline1));
    // Three commands leave two steps: the repeated Ctrl+4 recorded none, and the change to both
    // selected rows is a single step.
    EXPECT_EQ(Steps(), (QStringList {"Art auf Beschluss geändert", "Art auf Bereich geändert"}));
}

// Ctrl+2 is the topic in minutes and the audit findings' menu in an audit
// report: the hidden one of the two never answers.
TEST_F(EditingTest, CtrlTwoAnswersOnlyForTheCommandTheDocumentModeShows)
{
    Load(kABC);
    Edit(0);
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Item(0)->Kind(), QString(ikHeadline2));
    // Read without a refresh of its own: this is the state Key established just before it sent the
    // shortcut.
    EXPECT_FALSE(Window->Action(QStringLiteral("actAuditFestellungsmenu"))->isEnabled());

    Load(kABC, 1);
    Edit(0);
    EXPECT_FALSE(Enabled("actStyle2"));
    EXPECT_TRUE(Enabled("actAuditFestellungsmenu"));
    // In mode 1 the key belongs to the findings' menu, so the entry keeps its kind until a command
    // from the audit set is run.
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Item(0)->Kind(), QString(ikObservation));
    ASSERT_TRUE(Run("actAuditHauptabweichung"));
    EXPECT_EQ(Item(0)->Kind(), QString(ikMajorDeviation));
    // The second Load moved the baseline, so the change to the topic made in the first half is not
    // listed.
    EXPECT_EQ(Steps(), QStringList {QStringLiteral("Art auf Hauptabweichung geändert")});
}

TEST_F(EditingTest, TheStatesFollowModeSelectionAndProtection)
{
    Load(kABC);
    Edit(0);
    EXPECT_TRUE(Enabled("actEditInsertLine"));
    EXPECT_FALSE(Enabled("actEditDeleteSELECTMODE"));
    // Row 0 has nothing above it, but row 1 below, so up is disabled and down is enabled.
    EXPECT_FALSE(Enabled("actEditUp"));
    EXPECT_TRUE(Enabled("actEditDown"));
    EXPECT_FALSE(Enabled("actEditCombine"));
    EXPECT_TRUE(Enabled("dxInsertTime"));
    Select({0, 1});
    EXPECT_FALSE(Enabled("actEditInsertLine"));
    EXPECT_TRUE(Enabled("actEditDeleteSELECTMODE"));
    EXPECT_FALSE(Enabled("actEditUp")); // the block starts at row 0
    EXPECT_TRUE(Enabled("actEditDown"));
    EXPECT_TRUE(Enabled("actEditCombine"));
    EXPECT_FALSE(Enabled("dxInsertTime"));
    // Row 2 is the last one, so the selection cannot move down.
    Select({2});
    EXPECT_FALSE(Enabled("actEditDown"));

    // The same rows in a protected document: the editing commands must be disabled even with a
    // cell in edit mode, where several of them were enabled above.
    Load(kABC, 0, true);
    Edit(0);
    for (const char *name : {"actEditInsertLine", "actEditDelete", "actEditDown", "actStyle1", "actEditBereinigen",
                             "actEditClearEmptyLinesSelected", "dxInsertTime"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("actExtraNummerierung"));
}

TEST_F(EditingTest, SelectAllLinesLeavesEditModeWithEveryRowSelected)
{
    Load(kABC);
    Edit(1);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid()->GridMode(), gmSelect);
    EXPECT_EQ(Grid()->SelectRowCount(), 3);
    // Selecting rows does not change the document and so leaves no undo step.
    EXPECT_TRUE(Steps().isEmpty());
}

// The blank before an inserted text: it keeps the text off the word before
// the caret, also a word of one character, and stays away from a blank or
// a line start.
TEST_F(EditingTest, InsertedTextIsKeptApartFromTheWordsAroundIt)
{
    // Start and Length give the selection that the inserted "X" replaces. A word after the caret
    // is kept apart as well: a caret between the letters of "ab" gives "a X b". Replacing "alt" in
    // "alt neu" adds no blank, since one already stands before "neu".
    struct
    {
        const char *Before;
        // Positions count in the text as stored, a line break as two characters: 3 in "a\r\n" is
        // the start of the second line.
        int Start, Length;
        const char *After;
        // clang-format off
    } cases[] = {
        {"", 0, 0, "X"},
        {"a", 1, 0, "a X"},
        {"Zeit:", 5, 0, "Zeit: X"},
        {"ab", 1, 0, "a X b"},
        {"a ", 2, 0, "a X"},
        {"a\r\n", 3, 0, "a\r\nX"},
        {"alt neu", 0, 3, "X neu"},
        {"b", 0, 0, "X b"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Before);
        Load({QString::fromUtf8(c.Before)});
        Edit(0);
        Editor()->SetSelection(c.Start, c.Length);
        ASSERT_TRUE(Window->InsertText(QStringLiteral("X")));
        EXPECT_EQ(Item(0)->Text(), QString::fromUtf8(c.After));
        EXPECT_TRUE(Steps().isEmpty()); // the caller records the step
    }
    // In select mode no cell is being edited, so there is no place for the text and the call
    // reports false.
    Select({0});
    EXPECT_FALSE(Window->InsertText(QStringLiteral("X")));
}

TEST_F(EditingTest, TheTimeDatesAndParticipantsAreInsertedWithTheirSteps)
{
    Load({QStringLiteral("Ende:")});
    Edit(0);
    Editor()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(Run("dxInsertTime"));
    const QString timed = Item(0)->Text();
    // The blank after the colon is added by the insertion. The exact time can be expected only
    // because the tests run with a fixed clock instead of the machine's.
    EXPECT_EQ(timed, QStringLiteral("Ende: 9:05:07 Uhr"));

    Load({QString()});
    Edit(0);
    Window->InsertImportantDate(20);
    Window->InsertImportantDate(30);
    // Both texts go to the caret in turn, and the second gets its blank from the same rule as any
    // inserted text.
    EXPECT_EQ(Item(0)->Text(), QStringLiteral("04/2031 2032"));
    Window->InsertUserMenu()->popup(QPoint(10, 10));
    QApplication::processEvents();
    // Load added two participants, and the empty one is missing here. Fatal, because the first
    // action is used next.
    ASSERT_EQ(Window->InsertUserMenu()->actions().size(), 1);
    EXPECT_EQ(Window->InsertUserMenu()->actions()[0]->text(), QStringLiteral("Max Muster (MM)"));
    Window->InsertUserMenu()->actions()[0]->trigger();
    // The menu shows name and short form together, but only the short form goes into the text.
    EXPECT_EQ(Item(0)->Text(), QStringLiteral("04/2031 2032 MM"));
    // Unlike a bare InsertText, these callers record a step for each insertion, and the captions
    // of the dates quote the inserted text.
    EXPECT_EQ(Steps(), (QStringList {"\"04/2031\" eingefügt", "\"2032\" eingefügt", "Teilnehmer eingefügt"}));
}

// Paging through months chooses no day; a click on one inserts it.
TEST_F(EditingTest, TheCalendarInsertsOnlyAChosenDay)
{
    Load({QString()});
    Edit(0);
    TMonthCalendar *calendar = Window->InsertDateCalendar();
    Window->InsertDateMenu()->popup(QPoint(10, 10));
    QApplication::processEvents();
    // The calendar opens on the fixed current day. A highlighted day is not yet a chosen one,
    // which is why Selection is checked apart from selectedDate.
    EXPECT_EQ(calendar->selectedDate(), QDate(2031, 3, 14));
    EXPECT_FALSE(calendar->Selection());
    calendar->showNextMonth();
    EXPECT_FALSE(calendar->Selection());
    EXPECT_TRUE(Item(0)->Text().isEmpty());
    // Emitting the signal stands in for the mouse click, so the test need not know where the day
    // is drawn.
    emit calendar->clicked(QDate(2031, 4, 2));
    EXPECT_TRUE(calendar->Selection());
    // Looks just for the day's digit and so does not depend on how the date is written out.
    EXPECT_TRUE(Item(0)->Text().contains(QStringLiteral("2")));
    EXPECT_FALSE(Window->InsertDateMenu()->isVisible());
    EXPECT_EQ(Steps(), QStringList {QStringLiteral("Datum eingefügt")});
}

TEST_F(EditingTest, ThePopupMenusOfferTheKindsAndTheEditorsCommands)
{
    Load(kABC);
    QStringList grid;
    for (QAction *action : Window->GridBinding()->GridMenu()->actions())
        grid.append(action->objectName());
    // Compares the first seven entries only; the menu may go on after them.
    EXPECT_EQ(
        grid.mid(0, 7),
        (QStringList {"actStyle1", "actStyle2", "actStyle3", "actStyle4", "actStyle5", "actStyle6", "actStyle7"}));
    QStringList edit;
    // Commands are told apart by object name, which does not change with the caption. Submenus are
    // listed by their text, and separators are left out.
    for (QAction *action : Window->GridBinding()->EditMenu()->actions())
        if (!action->isSeparator())
            edit.append(action->menu() ? action->text() : action->objectName());
    EXPECT_EQ(
        edit,
        (QStringList {"actUndo", "Art des Eintrages", "actFileSave", "actEditInsertLineBefore", "actEditInsertLine"}));

    auto *kindField = Window->StatusBarEx()->findChild<TStatusBarPanel *>(QStringLiteral("bbsDetails"));
    ASSERT_NE(kindField, nullptr);
    // A click on this status bar field opens the same menu of kinds as the grid does.
    kindField->click();
    QApplication::processEvents();
    EXPECT_TRUE(Window->GridBinding()->GridMenu()->isVisible());
    // Closed again so that the visibility checked below can only come from actStyleEdit.
    Window->GridBinding()->GridMenu()->close();

    // Ctrl+K opens it at the caret of the cell being edited.
    Edit(1);
    ASSERT_TRUE(Run("actStyleEdit"));
    QApplication::processEvents();
    TPopupMenu *kinds = Window->GridBinding()->GridMenu();
    EXPECT_TRUE(kinds->isVisible());
    // The caret rectangle is relative to the editor's viewport, while a menu's position is in
    // screen coordinates, so it has to be mapped first.
    const QPoint caret = Editor()->viewport()->mapToGlobal(Editor()->cursorRect().bottomLeft());
    // Allows two pixels of difference, horizontal and vertical added together.
    EXPECT_LE((kinds->pos() - caret).manhattanLength(), 2);
    kinds->close();
}

// Needs no window, as the function is static. Marks and blanks may be mixed at both ends, a tab or
// a run of blanks inside becomes one blank, a mark inside the text stays, and a text made of marks
// alone becomes empty.
TEST(CleanEntryText, TakesTheMarksOffTheEndsAndCollapsesBlanks)
{
    // clang-format off
    const std::pair<const char *, const char *> cases[] = {
        {"  - Punkt", "Punkt"},
        {"** wichtig **", "wichtig"},
        {"<#/&_+> a\tb  c \r\n", "a b c"},
        {"\u2022 erstens", "erstens"},
        {"a - b", "a - b"},
        {"---", ""},
    };
    // clang-format on
    for (const auto &[text, cleaned] : cases)
        EXPECT_EQ(TFormMain::CleanEntryText(QString::fromUtf8(text)), QString::fromUtf8(cleaned)) << text;
}

TEST_F(EditingTest, AGuidIsFoundWithoutRegardToCase)
{
    Load(kABC);
    // One of the two spellings below differs from the stored one whichever case the GUID is kept
    // in.
    const QString guid = Item(2)->GUID();
    EXPECT_EQ(Window->RowOfGUID(guid.toLower()), 2);
    EXPECT_EQ(Window->RowOfGUID(guid.toUpper()), 2);
    EXPECT_FALSE(Window->GridHasGUID(QStringLiteral("{nicht-da}")));
}

// ---- Clipboard ------------------------------------------------------------------

// Copied entries pasted into their own document are new entries beside the
// originals; cut ones keep their identity where they land.
TEST_F(EditingTest, PastedEntriesReplaceTheSelectionAndGetNewGuidsBesideTheirOriginals)
{
    Load({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    Item(0)->SetOwner(QStringLiteral("AB"));
    const QString guidA = Item(0)->GUID();
    Select({0, 1});
    ASSERT_TRUE(Run("actClipboardCopy"));
    EXPECT_TRUE(Steps().isEmpty());
    // Row 3 holds "d"; the two copied entries take its place, so four rows become five.
    Select({3});
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Texts(), (QStringList {"a", "b", "c", "a", "b"}));
    EXPECT_EQ(Item(3)->Owner(), QStringLiteral("AB"));
    // The original is still in row 0 with its GUID, so the copy must have another.
    EXPECT_NE(Item(3)->GUID(), guidA);
    EXPECT_EQ(Grid()->GridMode(), gmSelect);
    EXPECT_EQ(Grid()->SelectRowCount(), 2);
    // The pasted rows are selected, so that a further command can act on them at once.
    EXPECT_TRUE(Grid()->IsSelected(3) && Grid()->IsSelected(4));

    Select({0});
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Texts(), (QStringList {"b", "c", "a", "b"}));
    EXPECT_EQ(Grid()->GridMode(), gmEdit);
    Edit(1);
    Editor()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(Run("actEditInsertLine")); // an empty line gives its place
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Texts(), (QStringList {"b", "c", "a", "a", "b"}));
    // Cutting removed the one entry with this GUID from the document, so the pasted entry can
    // carry it again without a clash.
    EXPECT_EQ(Item(2)->GUID(), guidA);
    // Four steps, since copying recorded none.
    EXPECT_EQ(Steps(), (QStringList {"Zeilen einfügen", "Zeilen ausschneiden", "Zeile einfügen", "Zeilen einfügen"}));
    Undo()->DoUndo(1);
    // The undo also brings back the empty line that the pasted entry had replaced.
    EXPECT_EQ(Texts(), (QStringList {"b", "c", "", "a", "b"}));
}

TEST_F(EditingTest, TextIsPastedIntoTheCellOrAsOneEntryPerLine)
{
    Load(kABC);
    Edit(1);
    Editor()->moveCursor(QTextCursor::End);
    // Line breaks at either end of the text are dropped, so "b" becomes "bneu" with no break in
    // the cell.
    Clipboard::SetAsText(QStringLiteral("\r\nneu\r\n"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Item(1)->Text(), QStringLiteral("bneu"));
    EXPECT_EQ(Grid()->RowCount(), 3);

    // Both kinds of line break separate entries, and the one at the end does not produce a third,
    // empty entry.
    Clipboard::SetAsText(QStringLiteral("eins\r\nzwei\n"));
    Select({2});
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Texts(), (QStringList {"a", "bneu", "eins", "zwei"}));
    EXPECT_EQ(Item(2)->Kind(), QString(ikFinding));
    // In edit mode the row being edited is kept and the new entries go above it; in select mode
    // before, they replaced the selected row "c".
    Edit(0);
    ASSERT_TRUE(Run("actClipboardPasteAsItems"));
    EXPECT_EQ(Texts(), (QStringList {"eins", "zwei", "a", "bneu", "eins", "zwei"}));
    EXPECT_EQ(
        Steps(),
        (QStringList {"Text einfügen", "Zeilen aus Zwischenablage einfügen", "Zeilen aus Zwischenablage einfügen"}));
}

// What lies under the program's format comes from any program: bytes that
// are no item list are named as such and change nothing.
TEST_F(EditingTest, ADamagedClipboardPayloadIsReportedAndChangesNothing)
{
    Load(kABC);
    // clang-format off
    const std::pair<const char *, QByteArray> payloads[] = {
        {"garbage", QByteArray("\x05\x00\x00\x00garbage")},
        {"empty", QByteArray()},
        {"huge count", QByteArray("\x00\x00\x00\x00\xff\xff\xff\x7f", 8)},
    };
    // clang-format on
    for (const auto &[label, bytes] : payloads) {
        SCOPED_TRACE(label);
        // Cleared for each payload, since the count below is per case.
        Messages.clear();
        Clipboard::SetAsHandle(CF_KESTRANE_VIDUZAV, bytes);
        Select({1});
        Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(Run("actClipboardPasteAsItems"));
        EXPECT_EQ(Texts(), kABC);
        EXPECT_TRUE(Steps().isEmpty());
        // Two messages, one for Ctrl+V and one for pasting as entries: both ways have to check the
        // bytes themselves or share the check.
        ASSERT_EQ(Messages.size(), 2);
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("beschädigt")));
    }
}

// ---- Search ---------------------------------------------------------------------

class SearchTest : public EditingTest
{
protected:
    // Types the text into the search box and presses Return there.
    void Search(const QString &text)
    {
        Window->Actions()->UpdateActions();
        TActionList::Execute(Window->Action(QStringLiteral("actFind")));
        // Lets the search box take the focus before Return is sent, because Key sends to the
        // window and the focus decides where it arrives.
        QApplication::processEvents();
        QTest::keyClicks(Window->SearchEdit(), text);
        Key(Qt::Key_Return);
    }
    QStringList Results() const
    {
        QStringList texts;
        // The cast is unchecked and relies on the list holding nothing but result entries; the
        // message that nothing was found is read the same way.
        for (TKVListExItem *item : Window->SearchResultList()->Items())
            texts.append(static_cast<TKVListItemResult *>(item)->Text());
        return texts;
    }
    void Choose(int index)
    {
        TSmartControllerExList *list = Window->SearchResultList();
        // The index doubles as the entry's ID, so this relies on the results being numbered from 0
        // in list order. The notification then triggers what a user's choice would.
        list->SetAsID(index);
        list->Control()->NotifyOnChange();
        QApplication::processEvents();
    }
};

// The search opens on its own page with an empty box; Return there searches
// and inserts no line.
TEST_F(SearchTest, FindsEveryFieldWithoutRegardToCaseAndGoesToTheChosenOne)
{
    Load({QStringLiteral("Vorwort"), QStringLiteral("Das Budget steht"), QStringLiteral("offen")});
    Item(2)->SetOwner(QStringLiteral("budgetgruppe"));
    Item(1)->SetStatus(QStringLiteral("BUDGET geprüft"));
    Edit(0);
    Search(QStringLiteral("budget"));
    // Still three rows: the Return that started the search must not have reached the grid's insert
    // command, although a cell was being edited before.
    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_FALSE(Window->SearchPanel()->isHidden());
    EXPECT_EQ(Window->SearchEdit()->maxLength(), 50);
    EXPECT_TRUE(Window->SearchResultsShown());
    // Results come row by row, and within a row the text before the status. One entry can appear
    // more than once, with the field's column title in brackets.
    EXPECT_EQ(Results(),
              (QStringList {"Das Budget steht [WAS?]", "BUDGET geprüft [STATUS/KOMMENTAR]", "budgetgruppe [WER?]"}));
    // The third result is the owner in row 2, so the grid goes to column 3; the first, chosen
    // below, is the text in row 1, column 2.
    Choose(2);
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_EQ(Grid()->Col(), 3);
    EXPECT_TRUE(Grid()->Focused());
    Choose(0);
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_TRUE(Steps().isEmpty());

    TActionList::Execute(Window->Action(QStringLiteral("actFind")));
    EXPECT_TRUE(Window->SearchEdit()->text().isEmpty());
    EXPECT_TRUE(Window->SearchEdit()->hasFocus());
}

// The snippet runs 40 characters either side of the hit in the text as it
// is written, "ß" and all.
TEST_F(SearchTest, TheSnippetIsCutAroundTheHitInTheOriginalText)
{
    // Upper-casing turns "ß" into "SS" and makes the text longer. With eight of them before the
    // hit, a position taken from an upper-cased copy would lie eight characters too far in the
    // original.
    const QString before = QStringLiteral("Maßnahme Größe Straße Fußweg Gießen Maß und Spaß heißt ");
    const QString after = QStringLiteral(" danach folgen noch weitere fünfzig Zeichen Text, die wegfallen");
    Load({before + QStringLiteral("Ziel") + after, QStringLiteral("ziel")});
    Search(QStringLiteral("ZIEL"));
    // The hit starts at 55, so the snippet begins at 15, with "Straße", and is marked with dots on
    // both sides. The second text is short enough to appear whole, without dots.
    const qsizetype hit = before.size();
    EXPECT_EQ(Results(),
              (QStringList {QStringLiteral("...") + before.mid(hit - 40) + QStringLiteral("Ziel") + after.left(40) +
                                QStringLiteral("... [WAS?]"),
                            QStringLiteral("ziel [WAS?]")}));
}

TEST_F(SearchTest, NothingFoundSaysSoAndAnEmptyTextSearchesNothing)
{
    Load(kABC);
    Search(QString());
    EXPECT_TRUE(Results().isEmpty());
    EXPECT_FALSE(Window->SearchResultsShown());
    Search(QStringLiteral("xyz"));
    EXPECT_EQ(Results(), QStringList {QStringLiteral("Suchbegriff wurde nicht gefunden...")});
    const int row = Grid()->Row();
    // The message is an entry in the list like any result, but it belongs to no row, so choosing
    // it must leave the current row alone.
    Choose(0);
    EXPECT_EQ(Grid()->Row(), row);
}

TEST_F(SearchTest, TheResultsGoWithTheNextEdit)
{
    Load(kABC);
    Search(QStringLiteral("b"));
    ASSERT_EQ(Results().size(), 1);
    Choose(0);
    Edit(1);
    // Typing into the cell is the edit that makes the results outdated; the list is then emptied
    // and the panel hidden, not just one of the two.
    QTest::keyClicks(Editor(), QStringLiteral("!"));
    EXPECT_FALSE(Window->SearchResultsShown());
    EXPECT_TRUE(Results().isEmpty());
    EXPECT_TRUE(Window->SearchPanel()->isHidden());
}

// The notes memo's selected lines become findings above the current row, the
// text leaves the memo, and one undo brings the text back without them.
TEST_F(EditingTest, TheNotesSelectionMovesIntoTheGridAsFindingsAndUndoesAsOneStep)
{
    Load({QStringLiteral("Erste"), QStringLiteral("Zweite")});
    QPlainTextEdit *memo = Window->NotesMemo();
    memo->setPlainText(QStringLiteral("Behalten\nBudget prüfen\nRaum buchen\n"));
    // FirstStep is not read again here, so the single step expected below also requires that this
    // call leaves the undo position where Load found it.
    Undo()->SetStorePoint(QString(), true); // the document as opened has these notes
    EXPECT_FALSE(Enabled("actMoveTextToProtokoll")); // nothing selected
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(memo->toPlainText().indexOf(QStringLiteral("Budget")));
    // The selection runs to the very end, including the last line break, which must not turn into
    // a third, empty finding.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // Moves the focus to the grid; the memo has to keep its selection for the command to find the
    // text.
    Select({1});
    ASSERT_TRUE(Run("actMoveTextToProtokoll"));

    // The selected row goes, and the lines take its place.
    EXPECT_EQ(Texts(), (QStringList {"Erste", "Budget prüfen", "Raum buchen"}));
    EXPECT_EQ(Item(1)->Kind(), QString(ikFinding));
    EXPECT_NE(Item(1)->GUID(), Item(2)->GUID());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Behalten\n"));
    // Removing the text from the memo and inserting the rows are one step, so the single undo
    // below restores both.
    EXPECT_EQ(Steps(), QStringList {QStringLiteral("Zeilen aus Ideenspeicher einfügen")});

    Undo()->DoUndo(1);
    EXPECT_EQ(Texts(), (QStringList {"Erste", "Zweite"}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Behalten\nBudget prüfen\nRaum buchen\n"));

    // "Alle auswählen" takes the memo's whole text.
    ASSERT_TRUE(Run("actEditSelectAll"));
    // Only the lengths are compared, because Qt returns a selection's line breaks as paragraph
    // separators instead of line feeds, one character each.
    EXPECT_EQ(memo->textCursor().selectedText().size(), memo->toPlainText().size());
}
