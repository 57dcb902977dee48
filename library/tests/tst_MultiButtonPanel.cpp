/*
 * Drives a panel whose buttons are plain items that the panel itself paints and hit-tests, so
 * mouse events go to the panel and not to a button. Press, Release and Move send such events
 * directly, and PaintedColours reads back which skin each painted item got. The tests cover
 * scaling, clicks on overlapping buttons, dragging the right edge, hover state, copying of items
 * and nested updates. The fixture gives the normal skin blue and the hover skin red, so a colour
 * is enough to tell the state of a button.
 */
#include "Smart.Comps.MultiButtonPanel.h"
#include "SmartSkins.h"
#include "rtl/RecordingCanvas.h"
#include "ui/ControlScaling.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

void SendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    // Qt expects a move to carry no causing button; what is held down travels in buttons instead.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent returns after the event was handled, so a test can check the result at once.
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget *w, QPoint p) { SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
// The released button no longer counts as held, so buttons stays empty here.
void Release(QWidget *w, QPoint p) { SendMouse(w, QEvent::MouseButtonRelease, p); }
void Move(QWidget *w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
{
    SendMouse(w, QEvent::MouseMove, p, buttons);
}

class MultiButtonPanelTest : public ::testing::Test
{
protected:
    MultiButtonPanelTest() : Panel(new TSmartMultiButtonPanel(&Form))
    {
        Form.resize(300, 200);
        Panel->setGeometry(0, 0, 300, 200);
        Normal.SetColor(clBlue);
        Hover.SetColor(clRed);
    }

    TSmartButtonItem *AddButton(int left, int top, int width, int height)
    {
        TSmartButtonItem *button = Panel->Items().Add();
        button->SetLeft(left);
        button->SetTop(top);
        button->SetWidth(width);
        button->SetHeight(height);
        button->SetSkinItem(&Normal);
        button->SetHoover(&Hover);
        return button;
    }

    // The colours the buttons were filled with, in drawing order.
    QList<TColor> PaintedColours()
    {
        TRecordingCanvas canvas;
        Panel->PaintTo(&canvas);
        QList<TColor> colours;
        // A background fill would be listed as well, ahead of the buttons; a button without any
        // skin adds nothing.
        for (const TCanvasCall &call : canvas.CallsOf(TCanvasOp::FillRect))
            colours << call.Brush.Color;
        return colours;
    }

    // Form has to stand before Panel, because the constructor passes it on as the parent. Form
    // also deletes the panel.
    QWidget Form;
    TSmartMultiButtonPanel *Panel;
    TSmartSkinItem Normal;
    TSmartSkinItem Hover;
};

} // namespace

TEST_F(MultiButtonPanelTest, ButtonsStartAt50With100SquareAndScaleWithTheForm)
{
    TSmartButtonItem *button = Panel->Items().Add();
    EXPECT_EQ(button->DisplayName(), QStringLiteral("Item"));
    EXPECT_TRUE(button->Visible());
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(Panel->AsRect(button), TRect(50, 50, 150, 150));
    SetFormPixelsPerInch(&Form, 144);
    // 144 dpi is 1.5 times 96: 50 becomes 75 and 150 becomes 225.
    EXPECT_EQ(Panel->AsRect(button), TRect(75, 75, 225, 225));
    EXPECT_TRUE(Panel->HasPoint(button, TPoint(75, 75)));
    // The left and top edges belong to a button, while the right edge at 225 is already outside.
    EXPECT_FALSE(Panel->HasPoint(button, TPoint(225, 100)));
    button->SetVisible(false);
    EXPECT_FALSE(Panel->HasPoint(button, TPoint(100, 100)));
    EXPECT_FALSE(Panel->hasFocus() || Panel->focusPolicy() != Qt::NoFocus);
}

TEST_F(MultiButtonPanelTest, OneClickFiresEveryButtonUnderIt)
{
    QStringList fired;
    TSmartButtonItem *first = AddButton(10, 10, 100, 50);
    // The first two buttons share columns 60 to 109 and rows 30 to 59, so the click at (80, 40)
    // hits both.
    TSmartButtonItem *second = AddButton(60, 30, 100, 50);
    TSmartButtonItem *apart = AddButton(200, 100, 50, 50);
    // The empty string records that the sender was the button itself; anything else would show as
    // "?".
    first->SetOnClick([&](QObject *sender) { fired << QStringLiteral("first") << (sender == first ? "" : "?"); });
    second->SetOnClick([&](QObject *) { fired << QStringLiteral("second"); });
    apart->SetOnClick([&](QObject *) { fired << QStringLiteral("apart"); });
    Press(Panel, QPoint(80, 40));
    Release(Panel, QPoint(80, 40));
    EXPECT_EQ(fired, (QStringList {"first", "", "second"}));

    // A handler that deletes the buttons ends the round without harm.
    fired.clear();
    first->SetOnClick([&](QObject *) {
        fired << QStringLiteral("first");
        // From here on the three button pointers dangle and must not be used again.
        Panel->Items().Clear();
    });
    // Pressing is enough to fire OnClick; no release is needed.
    Press(Panel, QPoint(80, 40));
    EXPECT_EQ(fired, (QStringList {"first"}));
}

TEST_F(MultiButtonPanelTest, DraggingTheRightEdgeWidensTheParent)
{
    // Three pixels from the right edge the press starts a drag instead of a click.
    Press(Panel, QPoint(297, 100));
    EXPECT_TRUE(Panel->Splitting());
    Move(Panel, QPoint(337, 100), Qt::LeftButton);
    // The mouse went from 297 to 337, and these 40 pixels are added to the width of 300.
    EXPECT_EQ(Form.width(), 340);
    Release(Panel, QPoint(337, 100));
    EXPECT_FALSE(Panel->Splitting());
    Move(Panel, QPoint(360, 100));
    EXPECT_EQ(Form.width(), 340);

    bool clicked = false;
    // The button covers the full panel, so whether it fires depends on the drag zone alone.
    AddButton(0, 0, 300, 200)->SetOnClick([&](QObject *) { clicked = true; });
    Press(Panel, QPoint(293, 100)); // left of the zone: a click
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(Panel->Splitting());
}

TEST_F(MultiButtonPanelTest, HoverSkinWhileTheMouseIsOverAButton)
{
    TSmartButtonItem *a = AddButton(0, 0, 50, 50);
    TSmartButtonItem *b = AddButton(60, 0, 50, 50);
    TSmartButtonItem *bare = AddButton(120, 0, 50, 50);
    bare->SetSkinItem(nullptr);
    bare->SetHoover(nullptr);
    // There are three buttons but two fills, as bare has no skin to paint with.
    EXPECT_EQ(PaintedColours(), (QList<TColor> {clBlue, clBlue}));
    Move(Panel, QPoint(70, 10));
    EXPECT_FALSE(a->IsHoover());
    EXPECT_TRUE(b->IsHoover());
    EXPECT_EQ(PaintedColours(), (QList<TColor> {clBlue, clRed}));
    b->SetHoover(nullptr);
    // Without a hover skin the button falls back to its normal one, though it still counts as
    // hovered.
    EXPECT_EQ(PaintedColours(), (QList<TColor> {clBlue, clBlue}));
    Move(Panel, QPoint(297, 10)); // the drag zone keeps the flags
    EXPECT_TRUE(b->IsHoover());
    EXPECT_EQ(Panel->cursor().shape(), Qt::SizeHorCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Panel, &leave);
    EXPECT_FALSE(b->IsHoover());
}

TEST_F(MultiButtonPanelTest, BackgroundAndCaptions)
{
    TSmartSkinItem background;
    background.SetColor(clSilver);
    Panel->SetBackground(&background);
    AddButton(0, 0, 80, 30)->SetText(QStringLiteral("Neu"));
    TRecordingCanvas canvas;
    Panel->PaintTo(&canvas);
    const auto fills = canvas.CallsOf(TCanvasOp::FillRect);
    ASSERT_EQ(fills.size(), 2);
    EXPECT_EQ(fills[0].Rect, TRect(0, 0, 300, 200));
    EXPECT_EQ(fills[0].Brush.Color, clSilver);
    EXPECT_EQ(canvas.TextLines(), (QStringList {"Neu"}));
    const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
    ASSERT_EQ(texts.size(), 1);
    // DT_VCENTER takes effect only together with DT_SINGLELINE, so both flags have to be there.
    EXPECT_TRUE(texts[0].Format & DT_SINGLELINE);
    EXPECT_TRUE(texts[0].Format & DT_VCENTER);
    // The background skin stays assigned; just its fill is left out.
    Panel->SetHideBackground(true);
    EXPECT_EQ(PaintedColours(), (QList<TColor> {clBlue}));
}

TEST_F(MultiButtonPanelTest, AssignCopiesAllButTheTag)
{
    TSmartButtonItem *source = AddButton(1, 2, 3, 4);
    source->SetText(QStringLiteral("Quelle"));
    source->SetTag(7);
    int clicks = 0;
    source->SetOnClick([&](QObject *) { ++clicks; });
    TSmartMultiButtonPanel other;
    other.SetItems(Panel->Items());
    ASSERT_EQ(other.Items().Count(), 1);
    const TSmartButtonItem *copy = other.Items().Items(0);
    // Right and bottom are 1 + 3 and 2 + 4.
    EXPECT_EQ(other.AsRect(copy), TRect(1, 2, 4, 6));
    EXPECT_EQ(copy->Text(), QStringLiteral("Quelle"));
    // The skins are shared and not copied: both items point to the same objects.
    EXPECT_EQ(copy->SkinItem(), &Normal);
    EXPECT_EQ(copy->Hoover(), &Hover);
    EXPECT_EQ(copy->Tag(), 0);
    copy->OnClick()(nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MultiButtonPanelTest, UpdatesNest)
{
    Panel->BeginUpdate();
    Panel->BeginUpdate();
    Panel->EndUpdate();
    Panel->EndUpdate();
    // The count runs 1, 2, 1, 0 and stays at 0. Were it to fall to -1, the following pair would
    // end there again.
    Panel->EndUpdate(); // one too many stays at none
    Panel->BeginUpdate();
    Panel->EndUpdate();
    AddButton(0, 0, 10, 10);
    EXPECT_EQ(PaintedColours().size(), 1);
}
