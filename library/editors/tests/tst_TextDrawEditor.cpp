/*
 * Drives the text editor and its plain drawing control through Qt events and checks caret,
 * selection, content, size and painting. Key and Click send events straight to the widget, so the
 * results can be read as soon as they return. The fixture's Fill rebuilds the text before a test,
 * and Invalidate lays it out, which has to happen before bounds are read or clicks are aimed. What
 * the program should learn arrives through callbacks such as OnChange, OnCopy and OnItemClick,
 * which the tests count.
 */
#include "Smart.Comps.TextDraw.Editor.h"
#include "SmartTextDrawClasses.h"
#include "SmartTextDrawStandardClasses.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TParagraphItemRect> Box(int width, int height = 20)
{
    auto item = std::make_unique<TParagraphItemRect>();
    item->SetSize(height, width);
    // The colour makes the box stand out from the paragraph's ground when pixels are checked.
    item->SetColor(clSilver);
    return item;
}

// sendEvent returns after the widget has handled the event, so the events can live on the stack
// and the widget needs no focus.
void Key(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &release);
}

// Mouse events go to the viewport, which receives them in a Qt scroll area, and p is in its
// coordinates. On release the left button is the cause but no longer among those held, hence the
// NoButton.
void Click(TCustomTextDrawEditor &editor, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent press(QEvent::MouseButtonPress, p, editor.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(editor.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, editor.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(editor.viewport(), &release);
}

// Gives one flag per item in their order, so a test can compare a whole paragraph at once.
QList<bool> SelectedOf(TCustomTextDrawEditor &editor, int paragraph)
{
    QList<bool> selected;
    const TParagraphItemList &items = editor.Paragraphs().Items(paragraph)->ParagraphItems();
    for (int i = 0; i < items.Count(); ++i)
        selected << items.Items(i)->Selected();
    return selected;
}

// An editor 300 wide that keeps its height of 200, with paragraphs of boxes
// 40 wide: seven fit on a line.
class TextDrawEditorTest : public ::testing::Test
{
protected:
    TextDrawEditorTest()
    {
        // Without a frame the viewport has the full 300, so seven boxes take 280 and an eighth
        // would need 320.
        Editor.setFrameStyle(QFrame::NoFrame);
        Editor.resize(300, 200);
        // The editor fits its height to its text, and the minimum keeps it from shrinking below
        // 200.
        Editor.setMinimumHeight(200);
        Editor.Invalidate();
    }

    // Each number makes one paragraph with that many boxes; 0 makes an empty one.
    void Fill(QList<int> counts)
    {
        Editor.Clear();
        for (int i = 0; i < counts.size(); ++i) {
            // An index of -1 appends the paragraph, so it gets the number i that the caret is set
            // to next.
            Editor.NewParagraph(-1);
            Editor.SetCursorPos(TCursorPos {i, 0, 0});
            for (int k = 0; k < counts[i]; ++k)
                Editor.AddItemToCurrentPos(Box(40));
        }
        // Adding items has moved the caret along, so it goes back to the start before the layout.
        Editor.SetCursorPos(TCursorPos());
        Editor.Invalidate();
    }

    TCursorPos Caret() const { return Editor.CursorPos(); }

    TTextDrawEditor Editor;
};

} // namespace

TEST_F(TextDrawEditorTest, NewEditorHasOneEmptyParagraphAndACaretAtItsStart)
{
    TTextDrawEditor fresh;
    ASSERT_EQ(fresh.Paragraphs().Count(), 1);
    EXPECT_EQ(fresh.Paragraphs().Items(0)->ParagraphItems().Count(), 0);
    EXPECT_EQ(fresh.Zoom(), 100);
    EXPECT_EQ(fresh.width(), 185);
    // The height would otherwise follow the single empty paragraph and could leave the click
    // outside the editor.
    fresh.setMinimumHeight(60);
    fresh.Invalidate();
    Click(fresh, QPoint(100, 30));
    EXPECT_EQ(fresh.CursorPos(), TCursorPos());
    const int top = fresh.Paragraphs().Items(0)->CalcBounds().Top;
    // The caret is 1 wide and 18 high and starts 2 below the top of the paragraph.
    EXPECT_EQ(fresh.CaretRect(), TRect(2, top + 2, 3, top + 2 + 18));
}

TEST_F(TextDrawEditorTest, AddingItemsInsertsAtTheCaret)
{
    Fill({3});
    // The second number counts the items before the caret: 0 is in front of the first, and the
    // item count is behind the last. Position 1 is therefore between the first two boxes, and the
    // new one gets index 1.
    Editor.SetCursorPos(TCursorPos {0, 1, 0});
    Editor.AddItemToCurrentPos(Box(10));
    EXPECT_EQ(Caret(), (TCursorPos {0, 2, 0}));
    const TParagraphItemList &items = Editor.Paragraphs().Items(0)->ParagraphItems();
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items.Items(1)->Width(), 10);
    EXPECT_EQ(Editor.CaretRect().Left, items.Items(1)->CalcBounds().Right);

    // A caret left outside the text is brought back onto it.
    Editor.SetCursorPos(TCursorPos {7, -3, 0});
    Editor.AddItemToCurrentPos(Box(5));
    EXPECT_EQ(items.Items(0)->Width(), 5);
    // The reference items belongs to a paragraph that goes here, so it must not be used below.
    Editor.Clear();
    // There is no paragraph left to hold the box, so adding it creates one, with a height of 23
    // for when it is empty.
    Editor.AddItemToCurrentPos(Box(5));
    EXPECT_EQ(Editor.Paragraphs().Count(), 1);
    EXPECT_EQ(Editor.Paragraphs().Items(0)->HeightEmpty(), 23);
}

TEST_F(TextDrawEditorTest, ShiftArrowsSelectFromTheAnchor)
{
    Fill({3});
    // The anchor stays at 0 while the caret moves to 2, which marks the first two boxes. One step
    // back takes the second out again.
    Key(&Editor, Qt::Key_Right, Qt::ShiftModifier);
    Key(&Editor, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SelectedOf(Editor, 0), (QList<bool> {true, true, false}));
    EXPECT_TRUE(Editor.HasSelection());
    Key(&Editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(SelectedOf(Editor, 0), (QList<bool> {true, false, false}));
    // Without Shift the caret goes on from where it stands, from 1 to 2, and the selection is
    // dropped.
    Key(&Editor, Qt::Key_Right);
    EXPECT_FALSE(Editor.HasSelection());
    EXPECT_EQ(Caret(), (TCursorPos {0, 2, 0}));
}

TEST_F(TextDrawEditorTest, CaretWalksAcrossParagraphs)
{
    // The empty paragraph in the middle offers a single caret position, so it takes one key press
    // to enter and one to leave.
    Fill({2, 0, 1});
    Key(&Editor, Qt::Key_End);
    EXPECT_EQ(Caret(), (TCursorPos {0, 2, 0}));
    Key(&Editor, Qt::Key_Right);
    EXPECT_EQ(Caret(), (TCursorPos {1, 0, 0}));
    Key(&Editor, Qt::Key_Right);
    EXPECT_EQ(Caret(), (TCursorPos {2, 0, 0}));
    Key(&Editor, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Caret(), (TCursorPos {2, 1, 0}));
    // At the end of the text there is nowhere to go, and the caret stays where it is.
    Key(&Editor, Qt::Key_Right);
    EXPECT_EQ(Caret(), (TCursorPos {2, 1, 0}));
    Key(&Editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Caret(), TCursorPos());
    Key(&Editor, Qt::Key_Left);
    EXPECT_EQ(Caret(), TCursorPos());
}

TEST_F(TextDrawEditorTest, UpAndDownMoveByLines)
{
    Fill({10, 2});
    // Seven boxes of 40 fit in 300; the first paragraph has two lines.
    Editor.SetCursorPos(TCursorPos {0, 1, 0});
    // The caret is 40 from the left, behind one box. The second line starts with box 7, so the
    // same place there is behind that box, at 8.
    Key(&Editor, Qt::Key_Down);
    EXPECT_EQ(Caret(), (TCursorPos {0, 8, 0}));
    Key(&Editor, Qt::Key_Down);
    EXPECT_EQ(Caret().Par, 1);
    Key(&Editor, Qt::Key_Up);
    EXPECT_EQ(Caret().Par, 0);
    // Going up from the second paragraph leads to the nearer line of the first, whose boxes start
    // at 7.
    EXPECT_GE(Caret().Item, 7);
    Key(&Editor, Qt::Key_Up);
    Key(&Editor, Qt::Key_Up);
    EXPECT_EQ(Caret(), TCursorPos());
}

TEST_F(TextDrawEditorTest, ReturnStartsAParagraphOnlyWhereParagraphsAreAllowed)
{
    Fill({2});
    Editor.SetCursorPos(TCursorPos {0, 1, 0});
    Key(&Editor, Qt::Key_Return);
    ASSERT_EQ(Editor.Paragraphs().Count(), 2);
    EXPECT_EQ(Caret(), (TCursorPos {1, 0, 0}));
    EXPECT_EQ(Editor.Paragraphs().Items(0)->ParagraphItems().Count(), 2); // the items after the caret stay
    // The paragraph that Return ended now shows its separator; the new last one does not.
    EXPECT_TRUE(Editor.Paragraphs().Items(0)->ShowSeparator());
    EXPECT_FALSE(Editor.Paragraphs().Items(1)->ShowSeparator());
    Editor.SetAllowParagraphs(false);
    Key(&Editor, Qt::Key_Return);
    EXPECT_EQ(Editor.Paragraphs().Count(), 2);
}

// Delete removes the item after the caret and Backspace the one before it. Backspace removes a
// paragraph once it is empty, and the caret then goes to the end of the one above.
TEST_F(TextDrawEditorTest, DeletingItemsAndEmptyParagraphs)
{
    int changes = 0;
    Editor.OnChange = [&](QObject *) { ++changes; };
    Fill({2, 2});
    // Backspace at the start of a non-empty paragraph joins nothing.
    Editor.SetCursorPos(TCursorPos {1, 0, 0});
    Key(&Editor, Qt::Key_Backspace);
    EXPECT_EQ(Editor.Paragraphs().Count(), 2);
    // Fill ran with the callback in place, so this also shows that adding items from the program
    // is not reported as a change.
    EXPECT_EQ(changes, 0);
    Key(&Editor, Qt::Key_Delete);
    EXPECT_EQ(Editor.Paragraphs().Items(1)->ParagraphItems().Count(), 1);
    Editor.SetCursorPos(TCursorPos {1, 1, 0});
    Key(&Editor, Qt::Key_Backspace);
    EXPECT_EQ(Editor.Paragraphs().Items(1)->ParagraphItems().Count(), 0);
    EXPECT_EQ(Caret(), (TCursorPos {1, 0, 0}));
    Key(&Editor, Qt::Key_Backspace); // the empty paragraph goes
    EXPECT_EQ(Editor.Paragraphs().Count(), 1);
    EXPECT_EQ(Caret(), (TCursorPos {0, 2, 0}));
    // The three changes are the two removed boxes and the removed paragraph.
    EXPECT_EQ(changes, 3);
    Key(&Editor, Qt::Key_Delete); // at the end of the last paragraph: nothing
    EXPECT_EQ(Editor.Paragraphs().Items(0)->ParagraphItems().Count(), 2);
    EXPECT_EQ(changes, 3);
}

TEST_F(TextDrawEditorTest, DeletingASelectionAcrossParagraphs)
{
    Fill({3, 2, 3});
    Editor.SetCursorPos(TCursorPos {0, 1, 0});
    // The Shift key leaves the anchor at the first paragraph's position 1; the caret is then put
    // further down by the program.
    Key(&Editor, Qt::Key_Down, Qt::ShiftModifier); // into the second paragraph
    Editor.SetCursorPos(TCursorPos {2, 1, 0});
    // This marks everything between the anchor and the caret the program has just set: two boxes
    // of the first paragraph, the whole second and one box of the third.
    Editor.CalcSelection();
    EXPECT_EQ(SelectedOf(Editor, 1), (QList<bool> {true, true}));
    EXPECT_EQ(SelectedOf(Editor, 2), (QList<bool> {true, false, false}));
    Key(&Editor, Qt::Key_Delete);
    // The paragraph that was selected whole is gone. The two cut at their edges keep their
    // remaining boxes and are not joined, and the caret goes to where the selection began.
    ASSERT_EQ(Editor.Paragraphs().Count(), 2);
    EXPECT_EQ(Editor.Paragraphs().Items(0)->ParagraphItems().Count(), 1);
    EXPECT_EQ(Editor.Paragraphs().Items(1)->ParagraphItems().Count(), 2);
    EXPECT_EQ(Caret(), (TCursorPos {0, 1, 0}));
}

TEST_F(TextDrawEditorTest, ClipboardKeysGoToTheProgram)
{
    int copies = 0, pastes = 0, changes = 0;
    Editor.OnCopy = [&](QObject *) { ++copies; };
    Editor.OnPaste = [&](QObject *) { ++pastes; };
    Editor.OnChange = [&](QObject *) { ++changes; };
    Fill({3});
    Key(&Editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedOf(Editor, 0), (QList<bool> {true, true, true}));
    // Cutting calls OnCopy and then removes the selection, so the handler is the one to put
    // anything on the clipboard.
    Key(&Editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Editor.Paragraphs().Items(0)->ParagraphItems().Count(), 0);
    Key(&Editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pastes, 1);

    Fill({3});
    Editor.SetReadOnly(true);
    // The cut above was counted, so the counter starts again for the keys that must change
    // nothing.
    changes = 0;
    Key(&Editor, Qt::Key_V, Qt::ControlModifier);
    Key(&Editor, Qt::Key_A, Qt::ControlModifier);
    Key(&Editor, Qt::Key_Delete);
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(changes, 0);
    // A read-only editor does not select on Ctrl+A either, so Delete finds nothing marked.
    EXPECT_FALSE(Editor.HasSelection());
    EXPECT_EQ(Editor.Paragraphs().Items(0)->ParagraphItems().Count(), 3);
    // Copying is still reported when the text is read-only, even without a selection.
    Key(&Editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 2);
}

TEST_F(TextDrawEditorTest, KeysWithoutParagraphsDoNothing)
{
    // Clear leaves no paragraph at all, unlike a new editor, which has an empty one. Not even
    // Return creates one here.
    Editor.Clear();
    for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete,
                    Qt::Key_Backspace, Qt::Key_Return})
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
            EXPECT_NO_THROW(Key(&Editor, key, modifiers)) << key;
    EXPECT_NO_THROW(Key(&Editor, Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(Editor.Paragraphs().Count(), 0);
    EXPECT_NO_THROW(Click(Editor, QPoint(10, 10)));

    // A caret the program left behind the paragraphs it removed.
    Fill({2, 2});
    // The caret is behind the second box of a paragraph that is then deleted. Backspace first
    // brings it back to the end of the first paragraph and so removes that paragraph's last box.
    Editor.SetCursorPos(TCursorPos {1, 2, 0});
    Editor.Paragraphs().Delete(1);
    EXPECT_NO_THROW(Key(&Editor, Qt::Key_Backspace));
    EXPECT_EQ(Editor.Paragraphs().Items(0)->ParagraphItems().Count(), 1);
}

TEST_F(TextDrawEditorTest, MouseClicksPlaceTheCaretAndDragsSelect)
{
    Fill({5});
    TParagraphItem *clicked = nullptr;
    Editor.OnItemClick = [&](QObject *, TParagraphItem *item) { clicked = item; };
    const TParagraphItemList &items = Editor.Paragraphs().Items(0)->ParagraphItems();
    const TRect second = items.Items(1)->CalcBounds();
    // The half that is hit decides: a click in the left half puts the caret before the box, one in
    // the right half behind it. The box spans 40 to 80, so 45 gives 1 and 75 gives 2.
    Click(Editor, QPoint(second.Left + 5, second.Top + 5));
    EXPECT_EQ(Caret(), (TCursorPos {0, 1, 0}));
    EXPECT_EQ(clicked, items.Items(1));
    Click(Editor, QPoint(second.Right - 5, second.Top + 5));
    EXPECT_EQ(Caret(), (TCursorPos {0, 2, 0}));
    Click(Editor, QPoint(290, 150)); // below the text: the end of the last line
    EXPECT_EQ(Caret(), (TCursorPos {0, 5, 0}));
    // A click that hits no item is reported as well, with a null pointer, so handlers have to
    // check for it.
    EXPECT_EQ(clicked, nullptr);

    // The drag starts in the left half of box 1 and ends in the right half of box 3, so the caret
    // goes from 1 to 4 and boxes 1 to 3 are marked.
    const QPoint from(second.Left + 2, second.Top + 5);
    const QPoint to(items.Items(3)->CalcBounds().Right - 2, second.Top + 5);
    QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editor.viewport(), &press);
    // A move has no button as its cause; the held left button is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editor.viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Editor.viewport(), &release);
    EXPECT_EQ(SelectedOf(Editor, 0), (QList<bool> {false, true, true, true, false}));
}

// The editor takes the height its text needs once the text is laid out;
// painting never changes it.
TEST(TextDrawEditorHeight, FollowsTheTextAfterLayoutNeverWhilePainting)
{
    TTextDrawEditor editor;
    editor.setFrameStyle(QFrame::NoFrame);
    editor.resize(300, 50);
    editor.show();
    int resizes = 0;
    // The handler is set after the test's own resize, so just the changes the editor makes itself
    // are counted.
    editor.OnResize = [&](QObject *) { ++resizes; };
    editor.Clear();
    TParagraph *paragraph = editor.NewParagraph(-1);
    paragraph->SetLineFactor(0);
    for (int i = 0; i < 6; ++i)
        paragraph->Add(Box(100, 20)); // three a line
    // Six boxes at three a line make two lines of 20, so the editor shrinks from 50 to 40.
    editor.Invalidate();
    EXPECT_EQ(editor.height(), 40);
    EXPECT_EQ(resizes, 1);

    // These boxes go straight into the paragraph without a call to Invalidate, so the editor first
    // meets them when it paints.
    for (int i = 0; i < 12; ++i)
        paragraph->Add(Box(100, 20)); // six lines, 120 in all
    QImage image(300, 200, QImage::Format_RGB32);
    editor.render(&image);
    EXPECT_EQ(editor.height(), 40); // painting left the size alone
    // The new height has been put off until the event loop runs, and processEvents lets it happen:
    // 18 boxes make six lines, 120.
    QApplication::processEvents();
    EXPECT_EQ(editor.height(), 120);
    EXPECT_EQ(resizes, 2);

    // The constraints bound it; a text that needs more scrolls.
    editor.setMaximumHeight(100);
    // The nineteenth box starts a seventh line, so the text needs 140 and the maximum of 100
    // holds.
    paragraph->Add(Box(100, 20));
    editor.Invalidate();
    EXPECT_EQ(editor.height(), 100);
    EXPECT_GT(editor.VertScrollBar().Range(), 100);
    EXPECT_TRUE(editor.HeightResizable());
}

TEST(TextDrawControl, ZoomIsKeptWithinItsBounds)
{
    TSmartTextDraw control;
    struct Case
    {
        int Zoom;
        double Factor;
    };
    // The factor is 100 divided by the zoom: 200 gives 0.5 and 50 gives 2. A zoom of 5000 is held
    // at 1000, which gives 0.1, and 0 or -3 becomes 5, which gives 20.
    for (const Case &c :
         {Case {100, 1}, Case {200, 0.5}, Case {50, 2}, Case {5000, 0.1}, Case {0, 20}, Case {-3, 20}}) {
        control.SetZoom(c.Zoom);
        EXPECT_DOUBLE_EQ(control.ZoomFactor(), c.Factor) << c.Zoom;
    }
    EXPECT_EQ(control.Zoom(), 5); // a zoom of 0 or less became 5
}

TEST(TextDrawControl, WheelScrollsByLinesUnlessTheBarIsOff)
{
    TSmartTextDraw control;
    control.setFrameStyle(QFrame::NoFrame);
    control.resize(200, 100);
    control.show();
    auto paragraph = std::make_unique<TParagraph>();
    // Two boxes of 150 do not fit side by side in 200, so there are 40 lines, far more than the
    // height of 100.
    for (int i = 0; i < 40; ++i)
        paragraph->Add(Box(150, 20));
    control.Paragraphs().Add(std::move(paragraph));
    control.Invalidate();
    ASSERT_GT(control.VertScrollBar().Range(), 100);
    const TRect before = control.Paragraphs().Items(0)->ParagraphItems().Items(0)->CalcBounds();
    // The -120 is one notch of a usual mouse wheel, turned towards the user.
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(control.viewport(), &down);
    EXPECT_TRUE(down.isAccepted());
    const int moved = control.VertScrollBar().Position();
    EXPECT_EQ(moved, QApplication::wheelScrollLines() * control.VertScrollBar().Increment());
    // The bounds are relative to the visible area, so scrolling down moves them up by the same
    // amount.
    EXPECT_EQ(control.Paragraphs().Items(0)->ParagraphItems().Items(0)->CalcBounds().Top, before.Top - moved);

    control.VertScrollBar().SetVisible(false);
    QWheelEvent again(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control.viewport(), &again);
    // An event that is not accepted is passed on by Qt to the parent widget, which can then scroll
    // instead.
    EXPECT_FALSE(again.isAccepted());
}

TEST(TextDrawControl, TheGroundHasTheControlsColour)
{
    TSmartTextDraw control;
    control.setFrameStyle(QFrame::NoFrame);
    control.resize(120, 60);
    control.SetColor(clYellow);
    auto paragraph = std::make_unique<TParagraph>();
    paragraph->SetColor(clAqua);
    paragraph->Add(Box(30));
    control.Paragraphs().Add(std::move(paragraph));
    control.Invalidate();
    QImage image(control.size(), QImage::Format_RGB32);
    control.render(&image);
    // The box covers 30 by 20, so x = 60 at height 10 is right of it, still within the paragraph.
    EXPECT_EQ(image.pixel(60, 10), qRgb(0, 255, 255)); // the paragraph
    EXPECT_EQ(image.pixel(60, 50), qRgb(255, 255, 0)); // below the text
    EXPECT_EQ(image.pixel(10, 10), qRgb(192, 192, 192)); // the box
}

TEST(TextDrawControl, UpdatesWaitForTheLastEnd)
{
    TSmartTextDraw control;
    control.resize(200, 100);
    auto paragraph = std::make_unique<TParagraph>();
    // The pointer stays good when the paragraph is moved into the list, because the item itself
    // does not move.
    TParagraphItem *box = paragraph->Add(Box(30));
    control.Paragraphs().Add(std::move(paragraph));
    // The calls nest: the first EndUpdate closes the inner one and lays out nothing, the second
    // catches up on the Invalidate made in between. An item counts as visible only after a layout,
    // which is how the test tells.
    control.BeginUpdate();
    control.BeginUpdate();
    control.Invalidate();
    control.EndUpdate();
    EXPECT_FALSE(box->CalcVisible());
    control.EndUpdate();
    EXPECT_TRUE(box->CalcVisible());
}

TEST_F(TextDrawEditorTest, LosingTheFocusForgetsTheCaret)
{
    Fill({2});
    int exits = 0;
    Editor.OnExit = [&](QObject *) { ++exits; };
    // The click gives the caret a place to lose; the check below makes sure it had one.
    Click(Editor, QPoint(5, 5));
    EXPECT_GE(Editor.CaretRect().Top, 0);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&Editor, &out);
    // A top of -1 says that no caret is shown.
    EXPECT_EQ(Editor.CaretRect().Top, -1);
    EXPECT_EQ(exits, 1);
}
