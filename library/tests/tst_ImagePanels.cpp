/*
 * Checks how the image panels and the splitter paint by letting them draw into a recording canvas
 * and reading the recorded calls back. No pixels are compared: the tests look at the kind, number,
 * order, rectangles, fonts and colours of the calls. Calls pile up in a canvas, so a test that
 * paints again into the same one clears it first. The skin registry and ImagePnls_UIX are global,
 * so the tests that change them put them back before they end.
 */
#include "ImagePnls.h"
#include "SmartGraphics.h"
#include "rtl/RecordingCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace SmartGraphics;

namespace {

// What a panel drew, in a form that two paintings can be compared by.
QStringList Summary(const TRecordingCanvas &canvas)
{
    // Two paintings count as equal when these fields agree call by call. Pens, brushes and line
    // points are not part of the summary, so a difference in those alone goes unnoticed here.
    QStringList out;
    for (const TCanvasCall &c : canvas.Calls()) {
        out << QStringLiteral("%1 %2,%3,%4,%5 %6 %7 %8 %9")
                   .arg(int(c.Op))
                   .arg(c.Rect.Left)
                   .arg(c.Rect.Top)
                   .arg(c.Rect.Right)
                   .arg(c.Rect.Bottom)
                   .arg(c.Text)
                   .arg(c.Font.Size)
                   .arg(c.Font.Style)
                   .arg(c.Color);
    }
    return out;
}

QStringList Paint(TImagePnlEx &panel)
{
    // A fresh canvas for each call keeps the summary to a single painting.
    TRecordingCanvas canvas;
    panel.PaintTo(&canvas);
    return Summary(canvas);
}

// The size of 300 by 60 is built into expectations below, such as the caption's right edge at 290
// and the description's bottom at 60. The caller owns the panel. In Paint(*TitlePanel(...)) the
// temporary lives until the end of the full expression, so it is still there while it paints.
std::unique_ptr<TImagePnlEx> TitlePanel(TPanelStyle style)
{
    auto panel = std::make_unique<TImagePnlEx>();
    panel->resize(300, 60);
    panel->SetStyle(style);
    panel->SetCaption(QStringLiteral("Teilnehmer"));
    panel->SetDescription(QStringLiteral("Wer an der Sitzung teilnimmt"));
    return panel;
}

TBitmap SolidBitmap(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    TBitmap bitmap;
    bitmap.SetImage(image);
    return bitmap;
}

} // namespace

TEST(ImagePnlEx, DefaultStylesLookLikeTheGlobalStyles)
{
    // Each default style is paired with the style it must paint like, and the pair must give the
    // same calls in the same order.
    const std::pair<TPanelStyle, TPanelStyle> cases[] = {{tpsDEFAULT, tps2009}, {tpsDEFAULTEX, tps2009Ex}};
    for (const auto &[style, global] : cases) {
        SCOPED_TRACE(int(style));
        const QStringList asDefault = Paint(*TitlePanel(style));
        EXPECT_EQ(asDefault, Paint(*TitlePanel(global)));
        // The two title looks differ, so the comparison says something.
        EXPECT_NE(asDefault, Paint(*TitlePanel(tpsClassic)));
    }
}

TEST(ImagePnlEx, TitleStylesPlaceCaptionAndDescription)
{
    // Font sizes are given as differences from the panel's own size, so the table holds whatever
    // size the panel starts with. With tps2009Ex the description is the larger text: it grows by 6
    // while the caption stays at the base size and turns bold.
    struct Case
    {
        TPanelStyle Style;
        int CaptionSizeDelta;
        bool CaptionBold;
        int CaptionTop;
        int DescriptionSizeDelta;
    };
    // clang-format off
    const Case cases[] = {
        {tps2008, 3, true, 10, 0},
        {tps2009, 6, false, 10, 0},
        {tps2009Ex, 0, true, 12, 6},
        {tpsMetro, 6, false, 10, 0},
        {tpsKVGreen, 0, false, 8, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Style));
        auto panel = TitlePanel(c.Style);
        const int size = panel->PanelFont().Size;
        TRecordingCanvas canvas;
        panel->PaintTo(&canvas);
        const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
        // The caption is drawn before the description, and the two lines below rely on that order.
        // The ASSERT stops the test before a missing entry is read.
        ASSERT_EQ(texts.size(), 2);
        const TCanvasCall &caption = texts[0];
        const TCanvasCall &description = texts[1];
        EXPECT_EQ(caption.Text, QStringLiteral("Teilnehmer"));
        EXPECT_EQ(caption.Font.Size, size + c.CaptionSizeDelta);
        EXPECT_EQ(bool(caption.Font.Style & fsBold), c.CaptionBold);
        EXPECT_EQ(caption.Font.Color, clWhite);
        EXPECT_EQ(caption.Rect.Top, c.CaptionTop);
        // The caption keeps 10 pixels free on both sides: from 10 to 300 - 10 = 290.
        EXPECT_EQ(caption.Rect.Left, 10);
        EXPECT_EQ(caption.Rect.Right, 290);
        EXPECT_EQ(description.Font.Size, size + c.DescriptionSizeDelta);
        // The description starts below the caption line and runs to the bottom.
        EXPECT_GT(description.Rect.Top, caption.Rect.Top + caption.Block.LineHeight / 2);
        EXPECT_EQ(description.Rect.Bottom, 60);
    }
}

TEST(ImagePnlEx, FutureStyleShowsNoCaptionAndClassicOnlyWithShowCaption)
{
    auto future = TitlePanel(tpsFuture);
    TRecordingCanvas canvas;
    future->PaintTo(&canvas);
    EXPECT_TRUE(canvas.CallsOf(TCanvasOp::DrawText).isEmpty());

    auto classic = TitlePanel(tpsClassic);
    classic->SetShowCaption(false);
    canvas.ClearCalls();
    classic->PaintTo(&canvas);
    EXPECT_TRUE(canvas.CallsOf(TCanvasOp::DrawText).isEmpty());
    classic->SetShowCaption(true);
    canvas.ClearCalls();
    classic->PaintTo(&canvas);
    // The classic style draws the caption alone, although TitlePanel also sets a description.
    EXPECT_EQ(canvas.TextLines(), QStringList {QStringLiteral("Teilnehmer")});
}

TEST(ImagePnlEx, SkinItemDrawsTheTitleWhenTheRegistryHasIt)
{
    // The registry is shared by the whole program, so items of earlier tests are removed before a
    // lookup is expected to fail.
    SkinItems().Clear();
    auto panel = TitlePanel(tps2009);
    int afterPaints = 0;
    panel->OnAfterPaint = [&](QObject *sender, TCanvas *, const TRect &) {
        EXPECT_EQ(sender, panel.get());
        ++afterPaints;
    };

    // A name the registry cannot find: the style paints, with its gradient.
    panel->SetSkinItemName(QStringLiteral("NO_SUCH_TITLE"));
    TRecordingCanvas canvas;
    panel->PaintTo(&canvas);
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::GradientFill).size(), 1);
    EXPECT_EQ(afterPaints, 1);

    // The item is filled first and then moved into the registry, which takes ownership, so the
    // local pointer is empty afterwards. It is stored as TITLE and asked for as title, so the
    // lookup must ignore case.
    auto item = std::make_unique<TSkinItem>();
    item->SetResName(QStringLiteral("TITLE"));
    item->SetBitmap(SolidBitmap(12, 12, qRgb(10, 90, 10)));
    item->SetMargins(4, 4, 4, 4);
    SkinItems().Add(std::move(item));
    panel->SetSkinItemName(QStringLiteral("title"));
    canvas.ClearCalls();
    panel->PaintTo(&canvas);
    EXPECT_TRUE(canvas.CallsOf(TCanvasOp::GradientFill).isEmpty());
    // Margins of 4 cut the 12 by 12 bitmap into three columns and three rows, and each of the 9
    // pieces is drawn by a call of its own.
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::StretchDraw).size(), 9);
    EXPECT_EQ(canvas.TextLines(), QStringList {QStringLiteral("Teilnehmer")});
    EXPECT_EQ(afterPaints, 1) << "a skinned title raises no after-paint event";
    SkinItems().Clear();
}

TEST(ImagePnlEx, PaddedTextFollowsTheVerticalAlignment)
{
    auto panel = TitlePanel(tps2010Blue);
    panel->resize(300, 80);
    // With no padding set, the 2 pixels in the expected values are the distance the panel itself
    // keeps at the top and bottom.
    panel->SetPadding(TRect(0, 0, 0, 0));
    int lineHeight = 0;
    std::map<TVerticalAlignment, int> tops;
    for (TVerticalAlignment v : {taAlignTop, taVerticalCenter, taAlignBottom}) {
        panel->SetVerticalAlignment(v);
        TRecordingCanvas canvas;
        panel->PaintTo(&canvas);
        const auto texts = canvas.CallsOf(TCanvasOp::DrawText);
        ASSERT_EQ(texts.size(), 1);
        tops[v] = texts[0].Rect.Top;
        // The font stays the same through the loop, so the height from the last pass fits all
        // three positions.
        lineHeight = texts[0].Block.LineHeight;
    }
    // The outer bevel takes one pixel on each side.
    EXPECT_EQ(tops[taAlignTop], 1 + 2);
    EXPECT_EQ(tops[taAlignBottom], 79 - lineHeight - 2);
    EXPECT_EQ(tops[taVerticalCenter], 1 + (78 - lineHeight) / 2);
}

TEST(ImagePnlEx, FlatCategoryPageKeepsChildrenInsideItsFrame)
{
    TImagePnlEx panel;
    panel.resize(200, 150);
    panel.SetStyle(tpsCategoryPage);
    EXPECT_EQ(panel.BevelOuter(), bvNone);
    EXPECT_EQ(panel.ContentRect(), TRect(0, 0, 200, 150));
    // The flag changes the content rectangle of a panel that already exists. The frame lies 20
    // pixels inside each edge, and the children's area starts one pixel further in, with 3 more
    // pixels kept free at the top.
    ImagePnls_UIX = true;
    EXPECT_EQ(panel.ContentRect(), TRect(21, 24, 179, 129));
    TRecordingCanvas canvas;
    panel.PaintTo(&canvas);
    // The flag is reset before the ASSERT below, because a failing ASSERT leaves the test at once
    // and would otherwise hand the changed flag to later tests.
    ImagePnls_UIX = false;
    const auto frames = canvas.CallsOf(TCanvasOp::FrameRect);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].Rect, TRect(20, 20, 180, 130));
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::Line).size(), 3);
}

TEST(ImagePnl, TilesItsBitmapDownwardsAndCutsTheLastStrip)
{
    TImagePnl panel;
    panel.resize(50, 100);
    panel.SetBevelOuter(bvNone);
    // The bitmap is wider than the panel, 60 against 50, so it is cut at the right. Downwards 100
    // pixels take two full strips of 40 and a last one of 20, which reads just the top 20 rows of
    // the bitmap and is therefore not squeezed.
    panel.SetBitmap(SolidBitmap(60, 40, qRgb(1, 2, 3)));
    TRecordingCanvas canvas;
    panel.PaintTo(&canvas);
    const auto strips = canvas.CallsOf(TCanvasOp::StretchDraw);
    ASSERT_EQ(strips.size(), 3);
    EXPECT_EQ(strips[0].Rect, TRect(0, 0, 50, 40));
    EXPECT_EQ(strips[1].Rect, TRect(0, 40, 50, 80));
    EXPECT_EQ(strips[2].Rect, TRect(0, 80, 50, 100));
    EXPECT_EQ(strips[2].Source, TRect(0, 0, 50, 20));

    // A height that is a multiple of the bitmap's draws no empty strip.
    panel.resize(50, 80);
    canvas.ClearCalls();
    panel.PaintTo(&canvas);
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::StretchDraw).size(), 2);
}

TEST(SmartSplitter, DrawsOnlyTheChosenEdges)
{
    TSmartSplitter splitter(Qt::Horizontal);
    // The left edge takes 2 lines and the right and bottom together take 2, which leaves 2 of the
    // 6 for the top. With no edges the list is empty and the loop over the lines does not run.
    struct Case
    {
        TBevelEdges Edges;
        int Lines;
    };
    for (const Case &c :
         {Case {beLeft | beTop | beRight | beBottom, 6}, Case {beLeft, 2}, Case {beRight | beBottom, 2}, Case {0, 0}}) {
        SCOPED_TRACE(c.Edges);
        splitter.SetBevelEdges(c.Edges);
        TRecordingCanvas canvas;
        splitter.PaintHandle(&canvas, TRect(0, 0, 6, 100));
        const auto lines = canvas.CallsOf(TCanvasOp::Line);
        ASSERT_EQ(lines.size(), c.Lines);
        for (const TCanvasCall &line : lines)
            EXPECT_LT(line.Points[0].X, 5) << "the right edge counts one pixel in";
    }
    // One edge alone shows the order within a pair: the grey line in column 0 first, then the
    // white one beside it.
    splitter.SetBevelEdges(beLeft);
    TRecordingCanvas canvas;
    splitter.PaintHandle(&canvas, TRect(0, 0, 6, 100));
    const auto lines = canvas.CallsOf(TCanvasOp::Line);
    EXPECT_EQ(lines[0].Pen.Color, clGray);
    EXPECT_EQ(lines[0].Points[0].X, 0);
    EXPECT_EQ(lines[1].Pen.Color, clWhite);
    EXPECT_EQ(lines[1].Points[0].X, 1);
}

TEST(PlainPanels, ContainerIsWhiteAndFocusPanelFramesWhenSelected)
{
    TContainerPanel container;
    container.resize(40, 30);
    EXPECT_EQ(container.BevelOuter(), bvNone);
    TRecordingCanvas canvas;
    container.PaintTo(&canvas);
    const auto fills = canvas.CallsOf(TCanvasOp::FillRect);
    ASSERT_FALSE(fills.isEmpty());
    // Later fills cover earlier ones, so the last fill decides what is seen, and it must span the
    // whole panel.
    EXPECT_EQ(fills.last().Rect, TRect(0, 0, 40, 30));
    EXPECT_EQ(fills.last().Brush.Color, clWhite);
    EXPECT_TRUE(canvas.TextLines().isEmpty());

    TKVFocusPanel focus;
    focus.resize(40, 30);
    canvas.ClearCalls();
    focus.PaintTo(&canvas);
    EXPECT_TRUE(canvas.CallsOf(TCanvasOp::FocusRect).isEmpty());
    focus.SetSelected(true);
    canvas.ClearCalls();
    focus.PaintTo(&canvas);
    const auto frames = canvas.CallsOf(TCanvasOp::FocusRect);
    ASSERT_EQ(frames.size(), 4);
    // The four rectangles are nested, each one pixel further in, from (1, 1, 39, 29) to (4, 4, 36,
    // 26).
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frames[i].Rect, TRect(i + 1, i + 1, 40 - i - 1, 30 - i - 1));
}
