// The in-place editor: wrapping like the rows, its key table, the text limit
// and the write-back of every change.

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr unsigned MeasureFormat =
    DT_LEFT | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX;

TFont CellFont()
{
    TFont font;
    font.Name = QStringLiteral("Segoe UI");
    font.Size = 10;
    return font;
}

// A text table behind a grid of six columns, with row heights measured by the
// canvas as the main window measures them, and the editor filled and written
// back as the main window does.
class EditorFixture : public ::testing::Test
{
protected:
    std::unique_ptr<TSmartGrid> Grid;
    std::vector<std::vector<QString>> Texts;
    std::vector<std::pair<int, int>> WriteBacks;
    int DoubleClicks = 0;

    void SetUp() override { Make(std::vector<std::vector<QString>>(5, std::vector<QString>(6))); }

    void Make(std::vector<std::vector<QString>> texts)
    {
        Texts = std::move(texts);
        Grid = std::make_unique<TSmartGrid>();
        Grid->SetBorderStyle(bsNone);
        Grid->SetShowBorder(false);
        Grid->SetColCount(6);
        const int widths[] = {60, 80, 200, 125, 125, 200};
        for (int c = 0; c < 6; ++c)
            Grid->SetColWidths(c, widths[c]);
        Grid->SetFixedColCount(1);
        Grid->OnCreateRow = [](TCustomSmartGrid *) { return TRowObject(std::make_unique<int>(0)); };
        Grid->OnGetRowHeight = [this](int row) {
            TGridCanvas *canvas = Grid->Canvas();
            canvas->Font = CellFont();
            int height = 0;
            for (int c = 1; c < 6; ++c) {
                QString text = Texts[size_t(row)][size_t(c)];
                if (text.isEmpty())
                    text = QStringLiteral("!");
                if (text.endsWith(QLatin1Char('\n')))
                    text += QLatin1Char(' ');
                TRect r(0, 0, Grid->ColWidths(c), 0);
                canvas->DrawText(text, r, MeasureFormat | DT_CALCRECT);
                height = qMax(height, r.Height());
            }
            return height;
        };
        Grid->OnBeforeEditCell = [this](TCustomSmartGrid *, int row, int col, TRect &) {
            TInplaceEdit *editor = Grid->InplaceEditor();
            editor->SetText(Texts[size_t(row)][size_t(col)]);
            editor->SetEditFont(CellFont());
            editor->SetMaxLength(1250);
        };
        Grid->OnAfterEditCell = [this](QObject *sender, int row, int col, bool &) {
            auto *editor = static_cast<TInplaceEdit *>(sender);
            if (Texts[size_t(row)][size_t(col)] != editor->Text()) {
                Texts[size_t(row)][size_t(col)] = editor->Text();
                WriteBacks.emplace_back(row, col);
            }
        };
        Grid->OnDblClick = [this](QObject *) { ++DoubleClicks; };
        Grid->resize(900, 400);
        Grid->show();
        Grid->AddEmptyRows(int(Texts.size()));
        Grid->UpdateHeights();
        Grid->setFocus();
        QApplication::processEvents();
    }

    TInplaceEdit *Editor() const { return Grid->InplaceEditor(); }

    void Edit(int row, int col)
    {
        Grid->SetRow(row);
        Grid->SetCol(col);
        Grid->SetGridMode(gmEdit);
        Grid->ShowEditor();
        Editor()->setFocus();
        QApplication::processEvents();
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Editor(), Qt::Key(key), mods); }

    void Caret(int position)
    {
        QTextCursor cursor = Editor()->textCursor();
        cursor.setPosition(position);
        Editor()->setTextCursor(cursor);
    }

    int Position() const { return Editor()->textCursor().position(); }
};

QString Repeat(const char *word, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QString::fromLatin1(word);
    return words.join(QLatin1Char(' '));
}

} // namespace

// The editor and the row measure the same text into the same lines, so the
// row is exactly as high as the text the editor shows.
TEST_F(EditorFixture, EditorWrapsTheTextIntoTheLinesTheRowWasMeasuredWith)
{
    // clang-format off
    const QString texts[] = {
        QStringLiteral("kurz"),
        Repeat("Besprechung", 12),
        QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhersteller"),
        QStringLiteral("eins\nzwei\n\ndrei"),
        QStringLiteral("Spalte\tmit\tTabulatoren\tdie\tweit\tlaufen\tund\tumbrechen"),
        Repeat("iii WWW", 20),
    };
    // clang-format on
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        Grid->HideEditor();
        Texts[0][2] = text;
        Grid->RefreshRow(0);
        Edit(0, 2);
        TCanvas canvas;
        canvas.Font = CellFont();
        const TRect cell = Grid->CellRect(0, 2);
        const TTextBlock block = canvas.LayoutText(text, TRect(0, 0, cell.Width(), 0), MeasureFormat | DT_CALCRECT);
        EXPECT_EQ(Editor()->width(), cell.Width());
        EXPECT_EQ(Editor()->LineCount(), block.Lines.size());
        qreal height = 0;
        for (QTextBlock b = Editor()->document()->begin(); b.isValid(); b = b.next())
            height += Editor()->document()->documentLayout()->blockBoundingRect(b).height();
        EXPECT_EQ(qRound(height), block.Lines.size() * block.LineHeight);
        EXPECT_EQ(Grid->RowHeights(0), block.Lines.size() * block.LineHeight);
    }
}

// The caret is as high as "Yy" in the cell's font, and the text keeps off the
// editor's last column and row of pixels.
TEST_F(EditorFixture, CaretHeightAndTextAreaFollowTheCellFont)
{
    for (int size : {8, 10, 11, 14}) {
        SCOPED_TRACE(size);
        Grid->HideEditor();
        Grid->OnBeforeEditCell = [this, size](TCustomSmartGrid *, int, int, TRect &) {
            TFont font = CellFont();
            font.Size = size;
            Editor()->SetEditFont(font);
        };
        Edit(1, 2);
        const QFontMetrics metrics(Editor()->font());
        EXPECT_EQ(Editor()->CaretHeight(), metrics.size(Qt::TextSingleLine, QStringLiteral("Yy")).height());
        EXPECT_EQ(Editor()->viewport()->geometry(), QRect(0, 0, Editor()->width() - 1, Editor()->height() - 1));
    }
}

TEST_F(EditorFixture, TabStepsThroughTheColumnsAndIsNeverTyped)
{
    Texts[1] = {"", "1.", "Text", "AB", "morgen", "offen"};
    Edit(1, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("AB"));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Grid->Col(), 5);
    Key(Qt::Key_Tab); // last column: stays, types nothing
    Key(Qt::Key_Escape);
    EXPECT_EQ(Grid->Col(), 5);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("offen"));

    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Grid->Col(), 4);
    EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("morgen"));
    Edit(1, 1);
    Key(Qt::Key_Tab, Qt::ShiftModifier); // first editable column: nothing
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("1."));
    EXPECT_TRUE(WriteBacks.empty());
}

TEST_F(EditorFixture, LeftAndRightCrossIntoTheNeighbouringColumnsAtTheEnds)
{
    Texts[0] = {"", "1.", "abc", "XY", "", ""};
    Edit(0, 2);
    Caret(1);
    Key(Qt::Key_Left);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Position(), 0);
    Key(Qt::Key_Left);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Position(), 2); // at the end of "1."
    Caret(0);
    Key(Qt::Key_Left); // first editable column: stays
    EXPECT_EQ(Grid->Col(), 1);

    Edit(0, 2);
    Caret(3);
    Key(Qt::Key_Right);
    EXPECT_EQ(Grid->Col(), 3);
    Edit(0, 5);
    Key(Qt::Key_Right); // last column: stays
    EXPECT_EQ(Grid->Col(), 5);

    // Everything selected counts as at the start, not as at the end.
    Edit(0, 2);
    Editor()->selectAll();
    Key(Qt::Key_Right);
    EXPECT_EQ(Grid->Col(), 2);
    Editor()->selectAll();
    Key(Qt::Key_Left);
    EXPECT_EQ(Grid->Col(), 1);
}

TEST_F(EditorFixture, UpAndDownCrossRowsAtTheSameCaretPosition)
{
    Texts[0][2] = QStringLiteral("abcdefghij\nabcdefghij");
    Texts[1][2] = QStringLiteral("abcdefghij");
    Texts[2][2] = QStringLiteral("abcdefghij\n");
    Texts[3][2] = QStringLiteral("abcdefghij");
    Grid->RefreshGrid();
    Edit(1, 2);
    Caret(5);
    const int x = Editor()->cursorRect().x();

    Key(Qt::Key_Up); // onto the last line of the row above
    EXPECT_EQ(Grid->Row(), 0);
    EXPECT_EQ(Grid->RowAnchor(), 0);
    EXPECT_EQ(Position(), 11 + 5);
    EXPECT_NEAR(Editor()->cursorRect().x(), x, 2);
    Key(Qt::Key_Up); // within the cell
    EXPECT_EQ(Grid->Row(), 0);
    EXPECT_EQ(Position(), 5);
    Key(Qt::Key_Up); // first row: nothing above
    EXPECT_EQ(Grid->Row(), 0);

    Edit(1, 2);
    Caret(5);
    Key(Qt::Key_Down); // onto the first line of the row below
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Position(), 5);
    // The empty last line of a text ending in a line break does not count.
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid->Row(), 3);

    Edit(4, 2);
    Editor()->SetText(QStringLiteral("x"));
    Caret(1);
    Key(Qt::Key_Down); // last row: nothing, the caret stays
    EXPECT_EQ(Grid->Row(), 4);
    EXPECT_EQ(Position(), 1);
}

TEST_F(EditorFixture, ShiftUpAndDownOnTheOuterLinesSwitchToRowSelection)
{
    Edit(2, 2);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Grid->GridMode(), gmSelect);
    EXPECT_EQ(Grid->Row(), 3);
    EXPECT_TRUE(Grid->IsSelected(2) && Grid->IsSelected(3));

    Edit(2, 2);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Grid->GridMode(), gmSelect);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_TRUE(Grid->IsSelected(1) && Grid->IsSelected(2));
}

TEST_F(EditorFixture, CtrlASelectsTheTextAndCtrlShiftASelectsAllRows)
{
    Texts[0][2] = QStringLiteral("alles markieren");
    Edit(0, 2);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Editor()->textCursor().selectedText(), Texts[0][2]);
    EXPECT_EQ(Grid->GridMode(), gmEdit);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid->GridMode(), gmSelect);
    EXPECT_EQ(Grid->SelectRowCount(), Grid->RowCount());
}

TEST_F(EditorFixture, TextLimitHoldsForTypingPastingAndInsertion)
{
    Texts[0][2] = QString(1248, QLatin1Char('a'));
    Edit(0, 2);
    Caret(10);
    QTest::keyClicks(Editor(), QStringLiteral("xyz"));
    EXPECT_EQ(Texts[0][2].size(), 1250);
    EXPECT_EQ(Texts[0][2].mid(10, 3), QStringLiteral("xya"));

    Editor()->selectAll();
    QTest::keyClicks(Editor(), QStringLiteral("k")); // typing over a selection makes room
    EXPECT_EQ(Texts[0][2], QStringLiteral("k"));

    QMimeData mime;
    mime.setText(QString(2000, QLatin1Char('p')));
    QApplication::clipboard()->setMimeData(new QMimeData);
    QApplication::clipboard()->setText(mime.text());
    Editor()->paste();
    EXPECT_EQ(Texts[0][2].size(), 1250);
    EXPECT_TRUE(Texts[0][2].startsWith(QStringLiteral("kp")));

    Caret(5);
    Editor()->insertPlainText(QStringLiteral("INSERT"));
    EXPECT_EQ(Texts[0][2].size(), 1250);
    EXPECT_FALSE(Texts[0][2].contains(QStringLiteral("INSERT")));

    // A stored text longer than the limit is shown whole and not cut.
    Texts[1][2] = QString(1300, QLatin1Char('s'));
    Edit(1, 2);
    EXPECT_EQ(Editor()->Text().size(), 1300);
    Edit(0, 2);
    EXPECT_EQ(Texts[1][2].size(), 1300);
}

// Each change goes back at once; a change that wraps the text grows the row,
// and re-placing the editor on the taller row keeps caret and selection.
TEST_F(EditorFixture, TypingWritesBackAndGrowsTheRowKeepingTheCaret)
{
    Edit(0, 2);
    const int oneLine = Grid->RowHeights(0);
    QTest::keyClicks(Editor(), QStringLiteral("ab"));
    EXPECT_EQ(WriteBacks.size(), 2u);
    EXPECT_EQ(Texts[0][2], QStringLiteral("ab"));

    QString typed = QStringLiteral("ab");
    while (Grid->RowHeights(0) == oneLine && typed.size() < 200) {
        QTest::keyClicks(Editor(), QStringLiteral("w"));
        typed += QLatin1Char('w');
        ASSERT_EQ(Texts[0][2], typed);
        ASSERT_EQ(Position(), typed.size());
    }
    EXPECT_GT(Grid->RowHeights(0), oneLine);
    EXPECT_EQ(Editor()->height(), Grid->RowHeights(0));
    EXPECT_EQ(Position(), typed.size());

    // A selection survives the re-placing that a height change brings.
    Editor()->SetSelection(1, 3);
    Grid->InvalidateRow(0);
    int start = 0, length = 0;
    Editor()->GetSelection(start, length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
}

TEST_F(EditorFixture, UndoKeysAndDoubleClickGoToTheWindowAndTheGrid)
{
    Edit(0, 2);
    QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(Editor(), &undo);
    EXPECT_FALSE(undo.isAccepted());
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(Editor(), &copy);
    EXPECT_TRUE(copy.isAccepted());

    QTest::mouseDClick(Editor()->viewport(), Qt::LeftButton);
    EXPECT_EQ(DoubleClicks, 1);
}
