/*
 * Builds a small label with a heading, paints it onto a canvas that records its drawing calls, and
 * checks the recorded texts and rectangles against the label's own geometry. Further tests send
 * mouse clicks to toolbar cells, split the width among child widgets and fit the label's height to
 * them. Expected pixel numbers rest on the 300 x 120 size set by the shared helper, so changing
 * that size changes them too. Tests that read the heading height or click on a cell paint the
 * label first.
 */
#include "SmartLabel.h"
#include "rtl/RecordingCanvas.h"

#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace SmartLabel;

namespace {

// The caption fills the heading band. A point size of 8 keeps the plain band below 21 pixels,
// which the button test relies on.
std::unique_ptr<TSmartLabel> HeadingLabel(int pointSize = 8)
{
    auto label = std::make_unique<TSmartLabel>();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(pointSize);
    label->setFont(font);
    label->resize(300, 120);
    label->SetCaption(QStringLiteral("Teilnehmer"));
    return label;
}

// The recording is thrown away; callers want only what painting leaves behind in the label.
void Paint(TSmartLabel &label)
{
    TRecordingCanvas canvas;
    label.PaintTo(&canvas);
}

// The handler keeps a reference to clicks, so the counter must still exist whenever the item can
// be clicked. The sender it expects is the label, not the toolbar item.
TSmartLabelToolbarItem *AddButton(TSmartLabel &label, const QString &text, int width, bool visible, int &clicks)
{
    TSmartLabelToolbarItem *item = label.Toolbar()->Add();
    item->SetKind(slikButton);
    item->SetText(text);
    item->SetWidth(width);
    item->SetVisible(visible);
    item->OnClick = [&clicks, &label](QObject *sender) {
        EXPECT_EQ(sender, &label);
        ++clicks;
    };
    return item;
}

} // namespace

TEST(SmartLabel, ButtonsMakeTheHeadingBandAtLeast21PixelsHigh)
{
    auto label = HeadingLabel(8);
    Paint(*label);
    const int plain = label->SectionHeight();
    // Proves that the 21 below comes from the buttons and not from the font.
    EXPECT_LT(plain, 21);
    label->SetUseButtons(true);
    Paint(*label);
    EXPECT_EQ(label->SectionHeight(), 21);
}

TEST(SmartLabel, ToolbarItemsAreInvisibleUntilShown)
{
    auto label = HeadingLabel();
    TSmartLabelToolbarItem *item = label->Toolbar()->Add();
    EXPECT_FALSE(item->Visible());
    EXPECT_EQ(item->Width(), 50);
    EXPECT_EQ(item->ImageIndex(), -1);
    EXPECT_EQ(item->Kind(), slikText);
    item->SetText(QStringLiteral("Neu"));
    TRecordingCanvas canvas;
    label->PaintTo(&canvas);
    EXPECT_FALSE(canvas.TextLines().contains(QStringLiteral("Neu")));
    item->SetVisible(true);
    // Drops the calls of the first painting, so that a match can only come from the second.
    canvas.ClearCalls();
    label->PaintTo(&canvas);
    EXPECT_TRUE(canvas.TextLines().contains(QStringLiteral("Neu")));
    // The display name is made of kind and width; the text "Neu" does not appear in it.
    EXPECT_EQ(item->DisplayName(), QStringLiteral("Text, 50"));
    EXPECT_THROW(label->Toolbar()->Items(1), EListError);
}

// The cells are laid out from the right: "Löschen" (30) at 270..300, the
// hidden "Bearbeiten" takes no room, so "Neu" (50) lies at 220..270.
TEST(SmartLabel, OnlyVisibleToolbarButtonsTakeClicksWhereTheyAreDrawn)
{
    auto label = HeadingLabel();
    label->SetUseButtons(true);
    int newClicks = 0, editClicks = 0, deleteClicks = 0;
    AddButton(*label, QStringLiteral("Neu"), 50, true, newClicks);
    AddButton(*label, QStringLiteral("Bearbeiten"), 40, false, editClicks);
    AddButton(*label, QStringLiteral("Löschen"), 30, true, deleteClicks);
    label->show();
    Paint(*label);

    TRecordingCanvas canvas;
    label->PaintTo(&canvas);
    for (const TCanvasCall &c : canvas.CallsOf(TCanvasOp::DrawText)) {
        if (c.Text == QStringLiteral("Neu"))
            EXPECT_EQ(c.Rect.Left, 220);
        EXPECT_NE(c.Text, QStringLiteral("Bearbeiten"));
    }

    struct Case
    {
        // A click point in label coordinates, then the clicks each button must count for it.
        int X, Y;
        int New, Edit, Delete;
    };
    // clang-format off
    const Case cases[] = {
        {285, 5, 0, 0, 1},  // on "Löschen"
        {250, 5, 1, 0, 0},  // on "Neu", where the hidden item would have been
        {225, 5, 1, 0, 0},  // the left end of "Neu"
        {200, 5, 0, 0, 0},  // left of every cell
        {250, 40, 0, 0, 0}, // below the heading band
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.X).arg(c.Y).toStdString());
        // The handlers refer to these very variables, so they are reset in place and each case
        // counts from zero.
        newClicks = editClicks = deleteClicks = 0;
        QTest::mouseClick(label.get(), Qt::LeftButton, {}, QPoint(c.X, c.Y));
        EXPECT_EQ(newClicks, c.New);
        EXPECT_EQ(editClicks, c.Edit);
        EXPECT_EQ(deleteClicks, c.Delete);
    }
}

TEST(SmartLabel, RightToLeftCaptionStandsEightPixelsFromTheRightEdge)
{
    auto label = HeadingLabel();
    label->setLayoutDirection(Qt::RightToLeft);
    TRecordingCanvas canvas;
    label->PaintTo(&canvas);
    const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
    // Fatal checks, because the lines after them index into the lists.
    ASSERT_EQ(texts.size(), 1);
    ASSERT_EQ(texts[0].Block.Lines.size(), 1);
    const TTextLine &line = texts[0].Block.Lines[0];
    // The caption's right edge is its start plus its width and should lie at 292, give or take a
    // pixel for text measurement.
    EXPECT_NEAR(line.X + line.Width, 300 - 8, 1);
}

TEST(SmartLabel, ContentAreaLeavesRoomForHeadingAndPicture)
{
    auto label = HeadingLabel();
    const TRect plain = label->ContentRect();
    EXPECT_EQ(plain.Left, 8);
    // The heading's height depends on the font, so only a lower bound is checked: the content
    // starts below the plain margin of 8.
    EXPECT_GT(plain.Top, 8);
    TCustomImageList images(32, 32);
    label->SetImages(&images);
    label->SetImageIndex(0);
    // The 32 pixel picture stands between two margins of 8, which moves the left edge from 8 to
    // 48.
    EXPECT_EQ(label->ContentRect().Left, 8 + 32 + 8);
    EXPECT_EQ(label->contentsRect().left(), 8 + 32 + 8) << "children are laid out in the content area";
    label->SetStyle(tpsWin10TileEx);
    // In this style the picture, though still set, takes no room: the area is the 300 x 120 label
    // less one pixel on each side.
    EXPECT_EQ(label->ContentRect(), TRect(1, 1, 299, 119));
}

namespace {

// A child that asks its label to split again whenever it is resized.
class TSplittingChild : public QWidget
{
public:
    TSplittingChild(TSmartLabel *label, int &calls) : QWidget(label), FLabel(label), FCalls(calls) {}
    // Stays off while the test gives the children their first sizes, so that those resizes are not
    // counted.
    bool Echo = false;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (!Echo)
            return;
        // Counted before the nested call, so a split that did run again would show up as a higher
        // count.
        ++FCalls;
        FLabel->SplitHorizontal();
    }

private:
    TSmartLabel *FLabel;
    int &FCalls;
};

} // namespace

TEST(SmartLabel, SplitHorizontalSharesTheWidthAndIgnoresItsOwnEcho)
{
    auto label = HeadingLabel();
    int calls = 0;
    auto *a = new TSplittingChild(label.get(), calls);
    auto *b = new TSplittingChild(label.get(), calls);
    // A hidden child must get no share; if it were counted, the others would get a third instead
    // of half.
    auto *hidden = new QWidget(label.get());
    hidden->hide();
    // Resize events reach only widgets that are shown.
    label->show();
    // A width of 10 differs from the later share, so the split really changes both children and
    // each gets a resize event.
    a->resize(10, 20);
    b->resize(10, 20);
    a->Echo = b->Echo = true;
    label->SplitHorizontal();
    const int share = label->ContentRect().Width() / 2;
    EXPECT_EQ(a->width(), share);
    EXPECT_EQ(b->width(), share);
    EXPECT_EQ(calls, 2) << "each child is resized once; the nested calls do nothing";
}

TEST(SmartLabel, SizeHelpersFollowTheVisibleChildren)
{
    auto label = HeadingLabel();
    auto *a = new QWidget(label.get());
    a->setGeometry(10, 30, 50, 40);
    auto *b = new QWidget(label.get());
    b->setGeometry(10, 80, 50, 20);
    label->MinimizeSize();
    // The lower edge of b decides: 80 + 20 = 100. The label is not shown yet, so isVisible() is
    // false for both children; what counts is that they are not hidden.
    EXPECT_EQ(label->height(), 100);
    label->UpdateSize(b, false);
    // With b switched off, a is the lowest child: 30 + 40 = 70.
    EXPECT_EQ(label->height(), 70);
    label->show();
    // b is still off from the call above, so switching a off leaves no visible child.
    label->UpdateSize(a, false);
    EXPECT_TRUE(label->isHidden()) << "a label without a visible child hides";
}
