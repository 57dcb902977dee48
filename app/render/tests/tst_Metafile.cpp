#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

#include "rtl/RecordingCanvas.h"
#include "rtl/SysUtils.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TFont Font8()
{
    TFont f;
    f.Name = QStringLiteral("DejaVu Sans");
    f.Size = 8;
    f.Color = clBlack;
    return f;
}

// Records one call of every kind the recorder keeps.
void DrawSample(TCanvas &c)
{
    c.Font = Font8();
    c.Pen.Color = clRed;
    c.Pen.Width = 3;
    c.MoveTo(10, 10);
    c.LineTo(200, 10);
    c.Brush.Color = clYellow;
    c.Rectangle(20, 20, 120, 80);
    c.FillRect(TRect(300, 300, 400, 400));
    c.RoundRect(500, 20, 600, 80, 10, 10);
    c.TextOut(30, 500, QStringLiteral("Aus"));
    c.TextRect(TRect(30, 600, 300, 700), 35, 605, QStringLiteral("Rand"));
    TRect r(1000, 1000, 1500, 1200);
    c.Brush.Style = bsClear;
    c.DrawText(QStringLiteral("Ein Text, der umbricht"), r, DT_WORDBREAK | DT_NOPREFIX);
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::blue);
    c.Draw(700, 700, img);
    c.StretchDraw(TRect(800, 800, 880, 860), img);
}

std::vector<TCanvasOp> Ops(const TRecordingCanvas &c)
{
    std::vector<TCanvasOp> ops;
    for (const TCanvasCall &call : c.Calls())
        ops.push_back(call.Op);
    return ops;
}

TEST(TKVMetaFile, RecordsEveryCallWithItsAttributesAndReplaysItWithTheFontScaled)
{
    TKVMetaFile rec;
    DrawSample(rec);
    // MoveTo + LineTo, rectangle, fill, round rectangle, text out, text
    // rectangle, formatted text, draw, stretch draw.
    ASSERT_EQ(rec.Count(), 10);
    EXPECT_NE(dynamic_cast<const TKVMetaFileObjectMoveTo *>(rec.Items(0)), nullptr);
    EXPECT_EQ(rec.Items(0)->Pen(), TPen()); // no snapshot: platform defaults
    EXPECT_EQ(rec.Items(1)->Pen().Color, clRed);
    EXPECT_EQ(rec.Items(2)->Brush().Color, clYellow);
    EXPECT_EQ(rec.Items(7)->Brush().Style, bsClear);
    EXPECT_EQ(rec.Items(7)->Font().Size, 8); // stored in points

    TRecordingCanvas target;
    rec.Play(&target);
    EXPECT_EQ(Ops(target),
              (std::vector<TCanvasOp> {TCanvasOp::Line, TCanvasOp::Rectangle, TCanvasOp::FillRect, TCanvasOp::RoundRect,
                                       TCanvasOp::TextOut, TCanvasOp::TextOut, TCanvasOp::DrawText,
                                       TCanvasOp::StretchDraw, TCanvasOp::StretchDraw}));
    const TCanvasCall &line = target.Calls()[0];
    EXPECT_EQ(line.Points, (QVector<TPoint> {TPoint(10, 10), TPoint(200, 10)}));
    EXPECT_EQ(line.Pen.Width, 3);
    const TCanvasCall text = target.CallsOf(TCanvasOp::DrawText)[0];
    EXPECT_EQ(text.Text, QStringLiteral("Ein Text, der umbricht"));
    EXPECT_EQ(text.Rect, TRect(1000, 1000, 1500, 1200));
    EXPECT_EQ(text.Format, unsigned(DT_WORDBREAK | DT_NOPREFIX));
    EXPECT_EQ(text.Font.Size, 21); // 8 × 2.65 = 21.2
    EXPECT_EQ(target.CallsOf(TCanvasOp::StretchDraw)[1].Rect, TRect(800, 800, 880, 860));

    // The recording is not used up: a second replay is the same.
    TRecordingCanvas again;
    rec.Play(&again);
    ASSERT_EQ(again.Calls().size(), target.Calls().size());
    for (qsizetype i = 0; i < again.Calls().size(); ++i) {
        EXPECT_EQ(again.Calls()[i].Rect, target.Calls()[i].Rect);
        EXPECT_EQ(again.Calls()[i].Font, target.Calls()[i].Font);
    }
}

TEST(TKVMetaFile, AClipRectangleSkipsOnlyOperationsWithARectangleOutsideIt)
{
    TKVMetaFile rec;
    DrawSample(rec);
    rec.SetClipRect(TRect(0, 0, 250, 250));
    TRecordingCanvas target;
    rec.Play(&target);
    // Kept: the line, the rectangle at (20, 20), the text out and the draw;
    // the fill, round rectangle, text rectangle, formatted text and stretch
    // draw lie outside.
    EXPECT_EQ(
        Ops(target),
        (std::vector<TCanvasOp> {TCanvasOp::Line, TCanvasOp::Rectangle, TCanvasOp::TextOut, TCanvasOp::StretchDraw}));
    EXPECT_EQ(target.CallsOf(TCanvasOp::StretchDraw)[0].Rect, TRect(700, 700, 704, 703));

    rec.SetClipRect(TRect(0, 0, 0, 250)); // no width: no clipping
    TRecordingCanvas all;
    rec.Play(&all);
    EXPECT_EQ(all.Calls().size(), 9);
}

TEST(TKVMetaFile, MeasuringUsesTheScaledFontAndRecordsNothing)
{
    TKVMetaFile rec;
    rec.Font = Font8();
    TCanvas plain(96);
    plain.Font = Font8();
    plain.Font.Size = 21;
    const QString text = QStringLiteral("Messen ohne Aufzeichnung, über mehrere Zeilen hinweg");
    TRect measured(0, 0, 600, 1);
    rec.MeasureTextRect(measured, text, DT_WORDBREAK | DT_EDITCONTROL);
    TRect expected(0, 0, 600, 1);
    plain.DrawText(text, expected, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_EQ(measured, expected);
    EXPECT_GT(measured.Height(), plain.TextHeight(text)); // it did wrap
    EXPECT_EQ(rec.CustomTextHeight(text), plain.TextHeight(text));
    EXPECT_EQ(rec.CustomTextWidth(text), plain.TextWidth(text));
    // The canvas's own calculate mode measures as the recorder draws, too.
    TRect calc(0, 0, 600, 1);
    EXPECT_EQ(rec.DrawText(text, calc, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), expected.Height());
    EXPECT_EQ(calc, expected);
    TRect single(10, 10, 10, 10);
    rec.TextRect(single, text, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.Width(), plain.TextWidth(text));
    EXPECT_EQ(rec.Count(), 0);
}

TEST(TKVMetaFile, CallsItCannotKeepRaiseInsteadOfVanishing)
{
    TKVMetaFile rec;
    const std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"Ellipse", [&] { rec.Ellipse(0, 0, 10, 10); }},
        {"FrameRect", [&] { rec.FrameRect(TRect(0, 0, 10, 10)); }},
        {"DrawFocusRect", [&] { rec.DrawFocusRect(TRect(0, 0, 10, 10)); }},
        {"Arc", [&] { rec.Arc(0, 0, 10, 10, 0, 0, 10, 10); }},
        {"Pie", [&] { rec.Pie(0, 0, 10, 10, 0, 0, 10, 10); }},
        {"Polyline",
         [&] {
             rec.Polyline({TPoint(0, 0), TPoint(5, 5), TPoint(9, 0)});
         }},
        {"Polygon",
         [&] {
             rec.Polygon({TPoint(0, 0), TPoint(5, 5), TPoint(9, 0)});
         }},
        {"PolyBezier",
         [&] {
             rec.PolyBezier({TPoint(0, 0), TPoint(1, 1), TPoint(2, 2), TPoint(3, 3)});
         }},
    };
    for (const auto &[name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << " was swallowed";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Not implemented")) << name;
        }
    }
    EXPECT_EQ(rec.Count(), 0);

    // A page whose item draws what cannot be kept fails as a whole.
    TRenderer r;
    r.AddItem(
        1, 0, [](int, int, const TRect &rc, TRenderObject, TCanvas *c) { c->Ellipse(rc); },
        [](int, int, int, TRenderObject, TCanvas *) { return 100; }, nullptr);
    r.ReportRender(&rec, TRect(0, 0, 2100, 2970), 96, 96);
    EXPECT_THROW(r.DrawReport(&rec, 0), Exception);
}

// ---------------------------------------------------------------------------
// Page pictures

// The smallest rectangle holding every pixel that is not white.
QRect Ink(const QImage &image)
{
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    }
    return QRect(QPoint(l, t), QPoint(r, b));
}

QImage PaintPage(const TKVPagePicture &page, int dpi)
{
    // A4 at the given resolution: 21 cm × 29.7 cm.
    const int w = int(std::lround(21.0 / 2.54 * dpi)), h = int(std::lround(29.7 / 2.54 * dpi));
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter p(&image);
    page.Draw(&p, QRectF(0, 0, w, h));
    return image;
}

TEST(TKVPagePicture, APageDrawsAlikeAtEveryResolution)
{
    // A page the way the outputs make one: paginate on the recorder, draw a
    // page onto it, take the picture.
    TKVMetaFile rec;
    TRenderer r;
    r.DefaultFont().Name = QStringLiteral("DejaVu Sans");
    r.Margins().SetBounds(200, 200, 200, 200);
    TRenderText *title = r.AddText(QStringLiteral("Protokoll der Sitzung"));
    title->Border().Width = 5;
    for (int i = 0; i < 150; ++i) {
        TRenderRow *row = r.AddRow();
        row->Border().Width = 2;
        row->AddCell(1, QStringLiteral("%1").arg(i + 1));
        row->AddCell(6,
                     QStringLiteral("Ein Eintrag mit etwas mehr Text, der in seiner Zelle umbrechen muss, Nummer %1")
                         .arg(i + 1));
    }
    r.ReportRender(&rec, TRect(0, 0, 2100, 2970), rec.PixelsPerInch(), rec.PixelsPerInch());
    ASSERT_GE(r.PageCount(), 2);
    // Every band stays inside the content area of its page.
    for (int i = 0; i < r.BandCount(); ++i)
        EXPECT_LE(r.Bands(i)->Rect().Bottom, 2770) << "band " << i;

    rec.Clear();
    r.DrawReport(&rec, 0);
    const std::unique_ptr<TKVPagePicture> page = rec.TakePicture(2100, 2970);
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_GT(page->Count(), 100);

    const QRect at96 = Ink(PaintPage(*page, 96));
    const QRect at300 = Ink(PaintPage(*page, 300));
    ASSERT_TRUE(at96.isValid());
    // The ink starts at the margin (2 cm) and ends above the bottom margin.
    EXPECT_NEAR(at96.left(), 2.0 / 2.54 * 96, 2);
    EXPECT_NEAR(at96.top(), 2.0 / 2.54 * 96, 2);
    EXPECT_LE(at96.bottom(), 27.7 / 2.54 * 96 + 1);
    // The same page at 300 dpi is the 96 dpi page scaled, edge for edge.
    const double k = 300.0 / 96.0;
    EXPECT_NEAR(at300.left(), at96.left() * k, k + 1);
    EXPECT_NEAR(at300.top(), at96.top() * k, k + 1);
    EXPECT_NEAR(at300.right(), at96.right() * k, k + 1);
    EXPECT_NEAR(at300.bottom(), at96.bottom() * k, k + 1);
}

TEST(TKVPagePicture, ALongTextIsCutAtLinesMeasuredWithTheRealFont)
{
    TKVMetaFile rec;
    TRenderer r;
    r.DefaultFont().Name = QStringLiteral("DejaVu Sans");
    r.Margins().SetBounds(200, 200, 200, 200);
    QStringList words;
    for (int i = 0; i < 2500; ++i)
        words << QStringLiteral("Wort%1").arg(i);
    r.AddText(QStringLiteral("Kopf"));
    TRenderText *t = r.AddText(words.join(QLatin1Char(' ')));
    t->SetID(5);
    r.ReportRender(&rec, TRect(0, 0, 2100, 2970), 96, 96);
    ASSERT_GE(r.PageCount(), 3);
    QStringList pieces;
    for (int i = 0; i < r.BandCount(); ++i) {
        const TRenderBand *b = r.Bands(i);
        if (b->RenderItem()->ID() != 5)
            continue;
        EXPECT_LE(b->Rect().Bottom, 2770) << "page " << b->PageID();
        pieces << static_cast<const TRenderText *>(b->RenderItem())->Text();
    }
    EXPECT_EQ(pieces.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
    // Each full page is filled to within a line of its bottom.
    for (int i = 0; i + 1 < r.BandCount(); ++i) {
        if (r.Bands(i)->PageID() != r.Bands(i + 1)->PageID()) {
            EXPECT_GT(r.Bands(i)->Rect().Bottom, 2770 - 2 * rec.CustomTextHeight(QStringLiteral("Wort")))
                << "band " << i;
        }
    }
}

TEST(TKVPagePicture, TextKeepsItsPhysicalSize)
{
    // An 8 pt line on a page measured in 1/100 cm comes out about 8 pt high
    // (a line of an 8 pt font is about 1.2 × 8 pt = 3.4 mm).
    TKVMetaFile rec;
    rec.Font = Font8();
    const int lineHeight = rec.CustomTextHeight(QStringLiteral("Hg"));
    EXPECT_NEAR(lineHeight, 8 * 1.17 * 2.54 / 72 * 100, 3);
    TRect r(100, 100, 2000, 1000);
    rec.DrawText(QStringLiteral("Hg"), r, DT_SINGLELINE | DT_NOCLIP);
    auto page = rec.TakePicture(2100, 2970);
    const QRect ink = Ink(PaintPage(*page, 300));
    // The glyphs fill most of the line: between 2 and 3.4 mm at 300 dpi.
    EXPECT_GT(ink.height(), 2.0 / 25.4 * 300);
    EXPECT_LT(ink.height(), 3.4 / 25.4 * 300);
}

} // namespace
