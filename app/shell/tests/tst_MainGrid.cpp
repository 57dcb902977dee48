// The main window's grid binding: columns, cell texts and looks, row
// heights, the editor's fill and write-back with one report per change.

#include "GridFixture.h"
#include "ShellFixture.h"

#include "ImageContainer.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "SmartSkins.h"
#include "os/KnownFolders.h"
#include "ui/HeaderControl.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace {

// Lends the binding a link list that the test owns, so a link added in the middle of a test is
// found the next time a row is measured, drawn or edited.
struct TestTaskLinks : IFormMainTaskLinks
{
    TTaskItemLinkList List;
    // The interface's method is const but hands out a list that may be changed. The cast is well
    // defined because the fixture's Links, and List with it, is not a const object.
    TTaskItemLinkList *TaskTrackingList() const override { return const_cast<TTaskItemLinkList *>(&List); }
    TTaskItemLink *Add(const QString &guid, bool completed)
    {
        // The list takes ownership. The raw pointer returned stays usable only as long as the list
        // keeps the link.
        auto *link = List.Add(std::make_unique<TTaskItemLink>(guid));
        link->SetCompleted(completed);
        List.SetLocked(false);
        return link;
    }
};

// One row to load, as UTF-8 literals. The status has a default, so most tests name only kind and
// text.
struct Entry
{
    const char *kind;
    const char *text;
    const char *status = "";
};

// Builds the binding in a bare window, without the main form. The binding keeps the addresses of
// Module and Links, and its callbacks capture the fixture, so all of these must outlive Window.
// Binding is not deleted by the fixture and must not be used once Window is gone.
class MainGridFixture : public ShellFixture
{
protected:
    std::unique_ptr<TKestraneMinutesDataModule> Module;
    std::unique_ptr<QWidget> Window;
    TMainGridBinding *Binding = nullptr;
    TestTaskLinks Links;
    // The binding asks for this through a callback. After changing it a test has to refresh the
    // row or enter a cell again to see the effect.
    bool ShowState = true;
    // Counts the reports, so a test can tell one report per change from none or several.
    int Modified = 0;

    void SetUp() override
    {
        ShellFixture::SetUp();
        Module = std::make_unique<TKestraneMinutesDataModule>();
        Window = std::make_unique<QWidget>();
        Binding = new TMainGridBinding(Window.get(), Module.get());
        auto *layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Binding->Panel());
        Binding->TaskLinks = &Links;
        Binding->TaskStateShown = [this] { return ShowState; };
        Binding->OnModified = [this] { ++Modified; };
        Window->resize(1000, 500);
        Window->show();
        // Delivers the pending show and resize events, so that the grid has its real size before a
        // test reads column widths or cell rectangles.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the data module and the links it works with still exist and
        // before the base fixture takes its own setup down.
        Window.reset();
        ShellFixture::TearDown();
    }

    TSmartGrid *Grid() const { return Binding->Grid(); }
    TInplaceEdit *Editor() const { return Grid()->InplaceEditor(); }

    // Fills the grid the way opening a document does. The document is a local and is gone on
    // return, so tests reach the entries through Binding->Item(). The kind goes to the document
    // and, after the rows are restored, to the binding as its mode.
    void Load(std::initializer_list<Entry> entries, int kind = 0)
    {
        TMinutesData document;
        document.SetProtocolKind(kind);
        for (const Entry &e : entries) {
            TMinutesItem *item = document.Items()->Add();
            item->SetKind(QString::fromUtf8(e.kind));
            item->SetText(QString::fromUtf8(e.text));
            item->SetStatus(QString::fromUtf8(e.status));
        }
        Binding->RestoreItems(&document, false);
        Binding->SetDocumentMode(kind);
        Grid()->setFocus();
        QApplication::processEvents();
    }

    void Edit(int row, int col) { EditCell(Grid(), row, col); }

    // Reads the entry's stored text, not what the editor shows, so a test sees what has been
    // written back.
    QString Text(int row) const { return Binding->Item(row)->Text(); }

    // Rows of the grid as the window draws them.
    QImage Picture() const
    {
        // repaint() draws at once instead of leaving an update in the queue, so the picture shows
        // the state the test has just set.
        Grid()->repaint();
        return Grid()->viewport()->grab().toImage();
    }
};

// Counts the matching pixels in a cell. Right and Bottom are exclusive and the rectangle is
// clamped to the image, so a cell that is partly scrolled out counts only its visible part: Left =
// -5 starts at x = 0.
int CountPixels(const QImage &image, const TRect &r, const std::function<bool(QColor)> &match)
{
    int n = 0;
    for (int y = qMax(0, r.Top); y < qMin(image.height(), r.Bottom); ++y)
        for (int x = qMax(0, r.Left); x < qMin(image.width(), r.Right); ++x)
            n += match(image.pixelColor(x, y));
    return n;
}

// Accepts only strong red. Pure red (255, 0, 0) passes, while a smoothed edge such as (255, 128,
// 128) fails on green and blue, so the counts come from the core of the letters.
bool Reddish(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }

} // namespace

TEST_F(MainGridFixture, ColumnsFollowTheDocumentMode)
{
    Load({{"F", "x"}});
    EXPECT_EQ(Grid()->ColCount(), 6);
    const char *minutes[] = {"", "#/!", "WAS?", "WER?", "WANN?", "STATUS / KOMMENTAR"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Binding->Header()->SectionText(c), QString::fromUtf8(minutes[c]));
    EXPECT_EQ(Grid()->ColWidths(0), 60);
    int sum = 0;
    for (int c = 1; c < 6; ++c)
        sum += Grid()->ColWidths(c);
    // Columns 1 to 5 share what is left after 22 and the first column's 60: 918 for a grid 1000
    // wide. The tolerance of 3 allows for the rounding of the single shares.
    EXPECT_NEAR(sum, Grid()->width() - 22 - 60, 3);
    EXPECT_EQ(Binding->Header()->SectionWidth(2), Grid()->ColWidths(2));

    Binding->SetDocumentMode(1);
    EXPECT_EQ(Binding->Header()->SectionText(3), QStringLiteral("WO? / WER?"));
    EXPECT_EQ(Binding->Header()->SectionText(5), QStringLiteral("WARUM?"));
    for (int width : {1000, 777, 1201}) {
        Window->resize(width, 500);
        QApplication::processEvents();
        // In this mode columns 1 and 4 together have a fixed 205, and 22 + 60 + 205 = 287. The
        // rest goes in thirds to columns 2, 3 and 5, with the remainder of the division in column
        // 2. A grid 1000 wide leaves 713, which gives 237, 237 and 239.
        const int w = Grid()->width() - 287;
        EXPECT_EQ(Grid()->ColWidths(3), w / 3);
        EXPECT_EQ(Grid()->ColWidths(5), w / 3);
        EXPECT_EQ(Grid()->ColWidths(2), w - 2 * (w / 3));
        EXPECT_EQ(Grid()->ColWidths(1) + Grid()->ColWidths(4), 205);
    }

    // Scrum minutes keep the columns they had.
    const int before = Grid()->ColWidths(2);
    // Only the mode changes here, not the window's size, so an unequal width could come from
    // nothing but the switch.
    Binding->SetDocumentMode(2);
    EXPECT_EQ(Binding->Header()->SectionText(5), QStringLiteral("WARUM?"));
    EXPECT_EQ(Grid()->ColWidths(2), before);
}

// Measuring each row is what a change of columns costs. The test wraps the height callback in a
// counter and checks that only a switch that really alters the widths sets it off.
TEST_F(MainGridFixture, ColumnsOfTheSameWidthsKeepTheRowsMeasured)
{
    Load({{"F", "eine Feststellung"}, {"A", "eine Aufgabe, die über mehrere Zeilen geht, wenn die Spalte schmal ist"}});
    Grid()->MakeRowVisible(Grid()->Row()); // every row measured
    int measured = 0;
    // The original callback is copied before it is replaced. The wrapper calls the copy, so the
    // rows keep their true heights while they are counted.
    const auto measure = Grid()->OnGetRowHeight;
    Grid()->OnGetRowHeight = [&](int row) {
        ++measured;
        return measure(row);
    };
    struct Case
    {
        int Kind;
        bool Measures;
    };
    // Minutes again, then the audit report's widths, then Scrum minutes,
    // which keep the columns they had.
    for (const Case &c : {Case {0, false}, Case {1, true}, Case {1, false}, Case {2, false}}) {
        SCOPED_TRACE(c.Kind);
        measured = 0;
        Binding->SetDocumentMode(c.Kind);
        Grid()->MakeRowVisible(Grid()->Row());
        // Checks only whether any row was measured, not how often, since one row may be asked for
        // more than once.
        EXPECT_EQ(measured > 0, c.Measures);
    }
}

TEST_F(MainGridFixture, CellTextsAndSkinsByKindAndColumn)
{
    Load({{"1", "Bereich"}, {"K", "Beobachtung"}, {"A", "Aufgabe", "offen"}});
    Binding->Item(2)->SetNumber(QStringLiteral("1.2"));
    Binding->Item(2)->SetOwner(QStringLiteral("AB"));
    Binding->Item(2)->SetDueDate(QStringLiteral("morgen"));
    // The expected cells of row 2 from left to right: symbol of the kind, number, text, owner, due
    // date, status.
    const QString row2[] = {QString(KindToSymbol(QStringLiteral("A"))), "1.2", "Aufgabe", "AB", "morgen", "offen"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Binding->GetCellText(2, c), row2[c]);
    // A column past the last one yields an empty text instead of failing.
    EXPECT_EQ(Binding->GetCellText(2, 6), QString());

    // The current row decides about the left cell alone. With row 0 current, its left cell has the
    // focus skin, while its middle and right cells keep the plain ones.
    Grid()->SetRow(0);
    const TKestraneMinutesDataModule &dm = *Module;
    EXPECT_EQ(Binding->GetCellSkinItem(0, 0), dm.skHead1LeftFocus);
    EXPECT_EQ(Binding->GetCellSkinItem(0, 3), dm.skHead1Middle);
    EXPECT_EQ(Binding->GetCellSkinItem(0, 5), dm.skHead1Right);
    EXPECT_EQ(Binding->GetCellSkinItem(1, 0), dm.skHead2Left); // audit kinds are level-2 headlines
    EXPECT_EQ(Binding->GetCellSkinItem(1, 5), dm.skHead2Right);
    EXPECT_EQ(Binding->GetCellSkinItem(2, 0), dm.skItemLeft);
    EXPECT_EQ(Binding->GetCellSkinItem(2, 1), dm.skItemMiddle);
    EXPECT_EQ(Binding->GetCellSkinItem(2, 5), dm.skItemRight);
    // With the current row moved to 2, the same cell that had the plain left skin above now has
    // the focus one.
    Grid()->SetRow(2);
    EXPECT_EQ(Binding->GetCellSkinItem(2, 0), dm.skItemLeftFocus);
}

TEST_F(MainGridFixture, RowHeightsFollowTheTextsAndTheTaskBadge)
{
    // Rows 1 and 2 differ only in the trailing line break of the status, so the difference of
    // their heights is exactly what that break adds.
    Load({{"F", ""}, {"F", "", "Status"}, {"F", "", "Status\n"}, {"A", "Aufgabe"}});
    TCanvas canvas;
    // Takes the line height from the skin's own font. With DT_CALCRECT nothing is drawn; DrawText
    // only sets the rectangle to the size the text needs.
    const int lineHeight = [&] {
        canvas.Font = Module->skItemMiddle->Font();
        TRect r(0, 0, 100, 0);
        canvas.DrawText(QStringLiteral("!"), r, DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING);
        return r.Height();
    }();
    // Text and status cells use different skins, and the row has to fit the one with more padding.
    // With 6 and 8 in all, 8 counts.
    int padding = 0;
    for (TSmartSkinItem *skin : {Module->skItemMiddle, Module->skItemRight})
        padding = qMax(padding, skin->Padding().Top + skin->Padding().Bottom);
    // An empty entry is one line high ("!" in the number column) plus padding plus 2.
    EXPECT_EQ(Grid()->RowHeights(0), lineHeight + padding + 2);
    // A trailing line break makes the row one line higher.
    EXPECT_EQ(Grid()->RowHeights(2) - Grid()->RowHeights(1), lineHeight);

    // A task with a link grows by the badge's room while task states show.
    const int plain = Grid()->RowHeights(3);
    // The badge already exists on a task without a link, but is hidden. That is why the same
    // pointer can be checked through all the steps below.
    auto *badge = Grid()->RowBadges(3)->FindByClass<TTaskBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->Visible());
    Links.Add(Binding->Item(3)->GUID(), false);
    // Adding a link tells the grid nothing, so the row has to be measured again by hand.
    Grid()->RefreshRow(3);
    EXPECT_EQ(Grid()->RowHeights(3), plain + 15);
    EXPECT_TRUE(badge->Visible());
    EXPECT_EQ(Grid()->RowBadges(3)->Count(), 1); // measuring again adds no second badge

    // With task states off the row gives the 15 pixels back, although the link is still in the
    // list.
    ShowState = false;
    Grid()->RefreshRow(3);
    EXPECT_EQ(Grid()->RowHeights(3), plain);
    EXPECT_FALSE(badge->Visible());
}

TEST_F(MainGridFixture, PlaceholdersAreRedAndSelectedRowsHatched)
{
    // Two complete placeholders, one in each kind of bracket, then one whose bracket is never
    // closed and an ordinary text. The last two must keep the normal colour.
    Load({{"F", "[Ort eintragen]"}, {"F", "<Name>"}, {"F", "[nur offen"}, {"F", "normal"}});
    Grid()->SetGridMode(gmSelect);
    const QImage picture = Picture();
    auto textCell = [&](int row) {
        const TRect r = Grid()->CellRect(row, 2);
        return Module->skItemMiddle->PaddingDecreased(r, 96);
    };
    EXPECT_GT(CountPixels(picture, textCell(0), Reddish), 5);
    EXPECT_GT(CountPixels(picture, textCell(1), Reddish), 5);
    EXPECT_EQ(CountPixels(picture, textCell(2), Reddish), 0);
    EXPECT_EQ(CountPixels(picture, textCell(3), Reddish), 0);

    // Matches one exact grey. It is counted in column 4, which is empty in these rows, so no
    // smoothed letter can add a pixel of that colour.
    auto grey = [](QColor c) { return c.red() == 0x80 && c.green() == 0x80 && c.blue() == 0x80; };
    // The grid is in selection mode but row 3 is not selected yet, so the mode alone must not
    // hatch it.
    EXPECT_EQ(CountPixels(picture, Grid()->CellRect(3, 4), grey), 0);
    Grid()->SelectRow(3, true);
    EXPECT_GT(CountPixels(Picture(), Grid()->CellRect(3, 4), grey), 20);
    // Only selection mode shows the hatch.
    Grid()->SetGridMode(gmEdit);
    EXPECT_EQ(CountPixels(Picture(), Grid()->CellRect(3, 4), grey), 0);
}

TEST_F(MainGridFixture, EditorTakesTheCellLookAndLeavesRoomForTheBadge)
{
    Load({{"A", "erledigt", "fertig"}, {"A", "offen", "läuft"}});
    Links.Add(Binding->Item(0)->GUID(), true);
    Links.Add(Binding->Item(1)->GUID(), false);
    // Both links were added behind the grid's back. The rows must grow for their badges before the
    // editor is placed in one.
    Grid()->RefreshGrid();
    Edit(0, 5);
    const TRect cell = Grid()->CellRect(0, 5);
    const TRect padded = Module->skItemRight->PaddingDecreased(cell, 96);
    // QRect::bottom() is the last line inside, one less than the exclusive edge that TRect uses:
    // top 10 and height 20 give 29, and the edge is 30. The 15 pixels are the badge's room.
    EXPECT_EQ(Editor()->geometry().bottom() + 1, padded.Bottom - 15);
    EXPECT_TRUE(Editor()->font().strikeOut());
    EXPECT_EQ(Editor()->MaxLength(), 1250);
    Edit(1, 2);
    EXPECT_FALSE(Editor()->font().strikeOut());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("offen"));
    ShowState = false;
    // Row 0 still has its completed link, yet with task states off its text is no longer struck
    // out.
    Edit(0, 2);
    EXPECT_FALSE(Editor()->font().strikeOut());
}

TEST_F(MainGridFixture, EveryChangeOfATextIsReportedOnce)
{
    Load({{"F", ""}, {"F", "zwei\r\nZeilen"}});
    Edit(0, 2);
    QTest::keyClicks(Editor(), QStringLiteral("abc"));
    EXPECT_EQ(Text(0), QStringLiteral("abc"));
    // One report for each of the three keys, since each one changes the text.
    EXPECT_EQ(Modified, 3);

    // Moving through cells whose text does not change reports nothing, not
    // even for a stored text with Windows line breaks.
    Edit(1, 2);
    // Leaving row 1 is the critical step. The editor has its own form of a line break, and if that
    // were compared with the stored CR LF, a mere visit would count as a change.
    Edit(1, 3);
    Edit(0, 2);
    EXPECT_EQ(Modified, 3);
    EXPECT_EQ(Text(1), QStringLiteral("zwei\r\nZeilen"));
}

// Documents of the earlier program and their readers break lines with
// CR LF; a text typed here does the same, and one stored with LF alone (by
// an earlier version of ours) reads as the same lines.
TEST_F(MainGridFixture, TypedLineBreaksAreStoredAsCrLfAndEveryFormReads)
{
    Load({{"F", ""}, {"F", "eins\nzwei"}});
    Edit(0, 2);
    QTest::keyClicks(Editor(), QStringLiteral("a"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), QStringLiteral("b"));
    // Shift+Return makes a line separator in Qt's editors instead of a new paragraph. It has to be
    // stored as CR LF like a plain Return.
    QTest::keyClick(Editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Editor(), QStringLiteral("c"));
    EXPECT_EQ(Text(0), QStringLiteral("a\r\nb\r\nc"));

    Edit(1, 2);
    // The single LF was read as a break: two paragraphs, not one line with an odd character in it.
    EXPECT_EQ(Editor()->document()->blockCount(), 2);
    Edit(0, 2);
    EXPECT_EQ(Text(1), QStringLiteral("eins\nzwei")); // untouched, kept as stored
    Edit(1, 2);
    Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Editor(), QStringLiteral("!"));
    // The first real change writes the whole text anew, so the old LF becomes CR LF along with the
    // typed character.
    EXPECT_EQ(Text(1), QStringLiteral("eins\r\nzwei!"));
}

// The limit is for what is typed: a longer stored text is never cut.
TEST_F(MainGridFixture, TheTextLimitStopsNewInputButNeverShortensAStoredText)
{
    const QByteArray longText = QByteArray(TMainGridBinding::MaxTextLength + 250, 'x');
    // Two characters below the limit, so of the four keys typed at the end of this test exactly
    // two fit.
    const QByteArray limitText = QByteArray(TMainGridBinding::MaxTextLength - 2, 'y');
    Load({{"F", longText.constData()}, {"F", limitText.constData()}});
    Edit(0, 2);
    Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Editor(), QStringLiteral("ab"));
    EXPECT_EQ(Text(0), QString::fromLatin1(longText)); // nothing added, nothing lost
    // Shortened by hand it stays over the limit, so typing adds nothing
    // either; typing over a selection replaces what was selected.
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClicks(Editor(), QStringLiteral("cd"));
    const QString shortened = QString::fromLatin1(longText.left(longText.size() - 1));
    EXPECT_EQ(Text(0), shortened);
    Editor()->moveCursor(QTextCursor::Start);
    // Inserts without any key event, so the limit must also hold for text that arrives in one
    // piece.
    Editor()->insertPlainText(QStringLiteral("pasted"));
    EXPECT_EQ(Text(0), shortened);
    Editor()->moveCursor(QTextCursor::Start);
    // Moving with the anchor kept selects the first character. Replacing it leaves the length as
    // it is, which is allowed even above the limit.
    Editor()->moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTest::keyClicks(Editor(), QStringLiteral("z"));
    EXPECT_EQ(Text(0), u'z' + shortened.mid(1));

    Edit(1, 2);
    Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Editor(), QStringLiteral("abcd"));
    EXPECT_EQ(Text(1), QString::fromLatin1(limitText) + QStringLiteral("ab"));
}

TEST_F(MainGridFixture, NewRowsAreFindingsOrObservationsWithFreshGuids)
{
    // The outer loop covers the three kinds of document. Row 0 comes from the document and rows 1
    // and 2 are the added ones; only kind 1 starts them as observations.
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Load({{"F", "x"}}, kind);
        Grid()->AddRow();
        Grid()->AddRow();
        TMinutesItem *a = Binding->Item(1);
        TMinutesItem *b = Binding->Item(2);
        EXPECT_EQ(a->Kind(), kind == 1 ? QStringLiteral("K") : QStringLiteral("F"));
        EXPECT_FALSE(a->GUID().isEmpty());
        EXPECT_NE(a->GUID(), b->GUID());
    }
}

TEST_F(MainGridFixture, RestoringADocumentWithoutEntriesStartsOneInEditMode)
{
    // Loads a row first, so the single empty row found later must have replaced it.
    Load({{"F", "alt"}});
    TMinutesData empty;
    // Calls RestoreItems directly. Edit mode and the cursor in the text column must therefore come
    // from it and not from the extra steps in Load().
    Binding->RestoreItems(&empty, false);
    ASSERT_EQ(Grid()->RowCount(), 1);
    EXPECT_EQ(Binding->Item(0)->Kind(), QStringLiteral("F"));
    EXPECT_EQ(Grid()->GridMode(), gmEdit);
    EXPECT_EQ(Grid()->Row(), 0);
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(MainGridFixture, StoringCopiesTheRowsAndTakesTheEditorsText)
{
    Load({{"1", "Kopf"}, {"F", "eins"}});
    Edit(1, 2);
    Editor()->selectAll();
    // The editor is left open on the row, so StoreItems has to deliver a text that is still being
    // edited.
    Editor()->insertPlainText(QStringLiteral("neu"));
    TMinutesData document;
    Binding->StoreItems(&document);
    ASSERT_EQ(document.Items()->Count(), 2);
    EXPECT_EQ(document.Items()->Items(0)->Kind(), QStringLiteral("1"));
    EXPECT_EQ(document.Items()->Items(1)->Text(), QStringLiteral("neu"));
    EXPECT_NE(document.Items()->Items(1), Binding->Item(1)); // copies, not the rows' own
    document.Items()->Items(1)->SetText(QStringLiteral("anders"));
    EXPECT_EQ(Text(1), QStringLiteral("neu"));
}

// Rows are drawn from the skins' pictures: the grid's white between the rows,
// the row's colour inside, and the current row's marker in its left cell, so
// that the row the keys move shows even while no editor is on it.
TEST_F(MainGridFixture, RowsAreDrawnFromTheSkinPicturesWithTheCurrentRowMarked)
{
    TImageContainerList layout;
    layout.LoadFromFile(KnownFolders::ProgramFolder() + QStringLiteral("minutes.layout.dat"));
    // The skins need their pictures before the rows are loaded and drawn, since this test looks at
    // the pixels those pictures give.
    Module->AssignGridSkinPictures(layout);
    Load({{"1", "Kopf"}, {"F", "eins"}, {"F", "zwei"}});
    Grid()->SetGridMode(gmSelect);
    Grid()->SetRow(1);
    const QImage picture = Picture();

    // Looks for the marker in the first 12 pixels of the left cell. White and grey have equal red
    // and blue and give a difference of 0, so only a clearly blue pixel counts.
    const auto markerIn = [&](int row) {
        TRect strip = Grid()->CellRect(row, 0);
        strip.Right = strip.Left + 12;
        return CountPixels(picture, strip, [](QColor c) { return c.blue() - c.red() > 80; });
    };
    EXPECT_GT(markerIn(1), 10);
    EXPECT_EQ(markerIn(0), 0);
    EXPECT_EQ(markerIn(2), 0);

    const TRect cell = Grid()->CellRect(2, TMainGridBinding::TextColumn);
    EXPECT_EQ(picture.pixelColor(cell.Left + 100, cell.Top), QColor(Qt::white));
    // Bottom is exclusive, so Bottom - 1 is the cell's last line of pixels. It must be white like
    // the first one.
    EXPECT_EQ(picture.pixelColor(cell.Left + 100, cell.Bottom - 1), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(cell.Left + 100, (cell.Top + cell.Bottom) / 2 + 8),
              ToQColor(Module->skItemMiddle->Color()));
}
