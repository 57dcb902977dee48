/*
 * Pins down how TCanvas paints, measures and records, using two kinds of evidence. Pixel tests
 * draw on a small white image, usually let the canvas go out of scope, and then read single pixels
 * or the InkBounds of a crop. Layout tests look at the lines and rectangles that LayoutText,
 * DrawText and TRecordingCanvas report. UseTestFont sets a known font where text is measured, and
 * expected positions are mostly derived from TextWidth and TextHeight rather than written as fixed
 * numbers.
 */
#include "rtl/Canvas.h"
#include "rtl/RecordingCanvas.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsWhite(const QImage &image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

// The smallest rectangle (exclusive edges) holding every non-white pixel.
TRect InkBounds(const QImage &image)
{
    // Starts inside out, so the first inked pixel sets all four edges. A lone pixel at (3, 4)
    // gives (3, 4, 4, 5); an all-white image of 12 by 12 gives (12, 12, 0, 0), which counts as
    // empty.
    TRect r(image.width(), image.height(), 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsWhite(image, x, y)) {
                r.Left = qMin(r.Left, x);
                r.Top = qMin(r.Top, y);
                r.Right = qMax(r.Right, x + 1);
                r.Bottom = qMax(r.Bottom, y + 1);
            }
    return r;
}

// Fixes family, size and colour, so that measurements do not hang on the canvas defaults and black
// glyphs count as ink on the white images.
void UseTestFont(TCanvas &canvas, int size = 10)
{
    canvas.Font.Name = QStringLiteral("DejaVu Sans");
    canvas.Font.Size = size;
    canvas.Font.Color = clBlack;
}

const QString LongText =
    QStringLiteral("Die Sitzung beginnt pünktlich um neun Uhr, alle Teilnehmer haben die Unterlagen vorab erhalten "
                   "und werden gebeten, ihre Anmerkungen bis Freitag einzureichen.");

} // namespace

// ---- edge rules ------------------------------------------------------------

TEST(TCanvasEdges, LinesLeaveOutTheirEndPixel)
{
    // The first two cases draw the same row in opposite directions: from 2 to 8 the pixels 2 to 7
    // are inked, from 8 to 2 the pixels 8 to 3. The missing pixel thus follows the direction of
    // drawing, not the right or bottom side.
    struct Case
    {
        TPoint from, to, lastDrawn, notDrawn;
    };
    // clang-format off
    const Case cases[] = {
        {{2, 5}, {8, 5}, {7, 5}, {8, 5}},
        {{8, 5}, {2, 5}, {3, 5}, {2, 5}},
        {{5, 2}, {5, 9}, {5, 8}, {5, 9}},
        {{2, 2}, {7, 7}, {6, 6}, {7, 7}},
    };
    // clang-format on
    for (const Case &c : cases) {
        QImage image = WhiteImage(12, 12);
        {
            // The canvas lives in its own block, so it is gone before the pixels are read.
            TCanvas canvas(&image);
            canvas.MoveTo(c.from.X, c.from.Y);
            canvas.LineTo(c.to.X, c.to.Y);
            // The pen moves to the end point although that pixel is not drawn, so a following line
            // starts there and fills it.
            EXPECT_EQ(canvas.PenPos(), c.to);
        }
        EXPECT_FALSE(IsWhite(image, c.from.X, c.from.Y)) << c.from.X << "," << c.from.Y;
        EXPECT_FALSE(IsWhite(image, c.lastDrawn.X, c.lastDrawn.Y)) << c.to.X << "," << c.to.Y;
        EXPECT_TRUE(IsWhite(image, c.notDrawn.X, c.notDrawn.Y)) << c.to.X << "," << c.to.Y;
    }
}

TEST(TCanvasEdges, ShapesExcludeTheirRightAndBottomEdge)
{
    QImage image = WhiteImage(20, 20);
    {
        TCanvas canvas(&image);
        canvas.Brush.Color = clRed;
        canvas.Rectangle(2, 2, 8, 8);
        canvas.FillRect(TRect(10, 2, 16, 8));
        canvas.Pen.Style = psClear;
        // With a pen this rectangle would cover x 2 to 7 and y 10 to 15. Without one the fill
        // covers only x 2 to 6 and y 10 to 14, so column 7 and row 15 are expected to stay white.
        canvas.Rectangle(2, 10, 8, 16);
    }
    // Outline on the first and last covered pixel, fill inside.
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, 8, 5));
    EXPECT_TRUE(IsWhite(image, 5, 8));
    // The crop ends at 8, before the other two shapes begin at 10, but still holds column 8 and
    // row 8, where an edge drawn one pixel too far would show.
    EXPECT_EQ(InkBounds(image.copy(0, 0, 9, 9)), TRect(2, 2, 8, 8));
    // FillRect covers the whole exclusive rectangle.
    EXPECT_EQ(image.pixel(15, 7), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, 16, 7));
    // Without a pen the fill stops one pixel short, as on the platform.
    EXPECT_EQ(image.pixel(6, 15 - 1), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, 7, 12));
    EXPECT_TRUE(IsWhite(image, 4, 15));
}

TEST(TCanvasEdges, EllipseAndPolylineStayInsideTheirBounds)
{
    QImage image = WhiteImage(30, 30);
    {
        TCanvas canvas(&image);
        canvas.Brush.Style = bsClear;
        canvas.Ellipse(2, 2, 12, 12);
        // The corner (25, 2) ends one segment and starts the next. Only the end of the whole line,
        // (25, 12), stays white, while (25, 11) is inked.
        canvas.Polyline({{15, 2}, {25, 2}, {25, 12}});
    }
    EXPECT_EQ(InkBounds(image.copy(0, 0, 14, 14)), TRect(2, 2, 12, 12));
    EXPECT_FALSE(IsWhite(image, 24, 2));
    EXPECT_FALSE(IsWhite(image, 25, 11));
    EXPECT_TRUE(IsWhite(image, 25, 12));
}

TEST(TCanvasEdges, ArcAnglesRunCounterClockwiseBetweenTheRadials)
{
    TRecordingCanvas canvas;
    // The first four numbers bound the ellipse, whose centre is (50, 50); the other two pairs are
    // points that set the start and end radials. (100, 50) lies at 0 degrees and (50, 0) at 90,
    // since y grows downwards but angles run counter-clockwise. Going from 90 round to 0 therefore
    // spans 270 degrees, not 90.
    canvas.Arc(0, 0, 100, 100, 100, 50, 50, 0); // from the right to the top
    canvas.Arc(0, 0, 100, 100, 50, 0, 100, 50); // from the top round to the right
    canvas.Arc(0, 0, 100, 100, 10, 50, 10, 50); // equal radials: the whole ellipse
    const auto arcs = canvas.CallsOf(TCanvasOp::Arc);
    ASSERT_EQ(arcs.size(), 3);
    EXPECT_DOUBLE_EQ(arcs[0].StartAngle, 0);
    EXPECT_DOUBLE_EQ(arcs[0].SpanAngle, 90);
    EXPECT_DOUBLE_EQ(arcs[1].StartAngle, 90);
    EXPECT_DOUBLE_EQ(arcs[1].SpanAngle, 270);
    EXPECT_DOUBLE_EQ(arcs[2].SpanAngle, 360);
}

// ---- clipping, origin, states and scaling ----------------------------------

TEST(TCanvasState, ClipOriginAndSavedStates)
{
    QImage image = WhiteImage(40, 40);
    {
        TCanvas canvas(&image);
        canvas.Brush.Color = clBlue;
        canvas.Save();
        canvas.OffsetOrigin(10, 10);
        // The clip is given and reported relative to the moved origin: (0, 0, 5, 5) with the
        // origin at (10, 10) is (10, 10, 15, 15) on the image, which is the ink expected below.
        canvas.SetClipRect(TRect(0, 0, 5, 5));
        EXPECT_EQ(canvas.ClipRect(), TRect(0, 0, 5, 5));
        canvas.Brush.Color = clRed;
        // Reaches far beyond the clip on every side, so the ink shows the clip's edges and not the
        // fill's.
        canvas.FillRect(TRect(-10, -10, 30, 30));
        canvas.Restore();
        EXPECT_EQ(canvas.Brush.Color, clBlue);
        EXPECT_FALSE(canvas.Clipping());
        EXPECT_EQ(canvas.Origin(), TPoint(0, 0));
        // Restore has dropped clip and origin as well, otherwise this square would be cut off or
        // land elsewhere.
        canvas.FillRect(TRect(30, 30, 32, 32));
        canvas.Restore(); // unmatched: nothing happens
        canvas.IntersectClipRect(TRect(0, 0, 20, 40));
        // The intersection leaves columns 0 to 19, and the exclusion then removes rows 0 to 34.
        // What remains is (0, 35, 20, 40): (5, 37) is painted, while (5, 30) and (25, 37) stay
        // white.
        canvas.ExcludeClipRect(TRect(0, 0, 20, 35));
        canvas.FillRect(TRect(0, 0, 40, 40));
    }
    // The crop to 30 by 30 keeps out both blue fills, which begin at (30, 30) and at row 35.
    EXPECT_EQ(InkBounds(image.copy(0, 0, 30, 30)), TRect(10, 10, 15, 15));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 37), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(image, 5, 30));
    EXPECT_TRUE(IsWhite(image, 25, 37));
}

TEST(TCanvasState, DeviceOfAnotherResolutionIsScaledFontsKeepTheirSize)
{
    QImage image = WhiteImage(40, 40);
    // 7559 dots per metre times 0.0254 are about 192 dots per inch, twice the 96 given to the
    // canvas. The 10 by 10 fill must therefore cover 20 by 20 device pixels.
    image.setDotsPerMeterX(7559); // 192 dpi
    image.setDotsPerMeterY(7559);
    int heightAtDevice;
    {
        TCanvas canvas(&image, 96);
        UseTestFont(canvas);
        canvas.Brush.Color = clBlack;
        canvas.FillRect(TRect(0, 0, 10, 10));
        heightAtDevice = canvas.TextHeight(QStringLiteral("Xg"));
    }
    EXPECT_EQ(InkBounds(image), TRect(0, 0, 20, 20));
    // A canvas without a device serves as the yardstick: text heights are in logical pixels, so
    // the doubled device resolution must not show in them.
    TCanvas plain;
    UseTestFont(plain);
    EXPECT_EQ(heightAtDevice, plain.TextHeight(QStringLiteral("Xg")));
}

TEST(TCanvasState, PdfPagesAreDrawnInLogicalPixels)
{
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("page.pdf")));
    writer.setResolution(1200);
    {
        TCanvas canvas(&writer, 96);
        ASSERT_TRUE(canvas.HasDevice());
        // 1200 device dots per inch over 96 logical ones give a scale of 12.5.
        EXPECT_DOUBLE_EQ(canvas.Painter()->transform().m11(), 12.5);
        // One logical inch is the whole inch of the page; the clip covers the page.
        EXPECT_NEAR(canvas.ClipRect().Width(), writer.width() / 12.5, 1);
        UseTestFont(canvas);
        canvas.Pen.Mode = pmXor; // no raster operations on a PDF: the pen simply paints
        canvas.Rectangle(10, 10, 106, 106);
        canvas.TextOut(10, 120, QStringLiteral("Protokoll"));
    }
    // Only the file's size is tested, not what the page shows.
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("page.pdf"))).size(), 500);
}

TEST(TCanvasState, PaintsOnAPictureAndReplaysIt)
{
    QPicture picture;
    {
        TCanvas canvas(&picture);
        canvas.Brush.Color = clGreen;
        canvas.FillRect(TRect(0, 0, 4, 4));
    }
    QImage image = WhiteImage(8, 8);
    {
        QPainter p(&image);
        picture.play(&p);
    }
    // clGreen is the half-bright green with 0x80, not Qt::green with 255.
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0x80, 0));
    EXPECT_TRUE(IsWhite(image, 4, 4));
}

// ---- pictures and gradients ------------------------------------------------

TEST(TCanvasPictures, StretchDrawCopiesOnlyTheSourcePart)
{
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 255, 0));
    source.setPixel(0, 1, qRgb(0, 0, 255));
    source.setPixel(1, 1, qRgb(0, 0, 0));
    QImage image = WhiteImage(20, 20);
    {
        TCanvas canvas(&image);
        // The source part (1, 0, 2, 1) is the single green pixel at the top right. Pure green in
        // both far corners of the target shows that stretching mixed in none of the red, blue or
        // black neighbours.
        canvas.StretchDraw(TRect(2, 2, 12, 12), source, TRect(1, 0, 2, 1));
        // The target has no width, as Left and Right are both 15. InkBounds over the whole image
        // would reveal a stray column.
        canvas.StretchDraw(TRect(15, 15, 15, 20), source, TRect(0, 0, 1, 1)); // empty: nothing
    }
    EXPECT_EQ(InkBounds(image), TRect(2, 2, 12, 12));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(11, 11), qRgb(0, 255, 0));
}

TEST(TCanvasPictures, GradientRunsFromStartToEndColour)
{
    QImage image = WhiteImage(100, 100);
    {
        TCanvas canvas(&image);
        // The last argument picks the direction: false runs from left to right, true from top to
        // bottom.
        canvas.GradientFill(TRect(0, 0, 100, 50), clBlack, clWhite, false);
        canvas.GradientFill(TRect(0, 50, 100, 100), clRed, clBlue, true);
    }
    // Ten steps of tolerance at the ends, since the first and last pixel need not hit the end
    // colours exactly.
    EXPECT_LT(qRed(image.pixel(0, 10)), 10);
    EXPECT_GT(qRed(image.pixel(99, 10)), 245);
    EXPECT_LT(qRed(image.pixel(10, 10)), qRed(image.pixel(60, 10)));
    EXPECT_EQ(image.pixel(0, 10), image.pixel(0, 40)); // horizontal: constant down a column
    EXPECT_GT(qRed(image.pixel(50, 50)), 245);
    EXPECT_GT(qBlue(image.pixel(50, 99)), 245);
}

// ---- colours and fonts -----------------------------------------------------

TEST(TCanvasColours, SystemColoursComeFromThePaletteAndClNoneIsTransparent)
{
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    // TColor keeps red in the low byte, the reverse of QRgb, so the comparison goes through RGB
    // and also catches swapped channels.
    EXPECT_EQ(ColorToRGB(clWindow), RGB(base.red(), base.green(), base.blue()));
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RGB(10, 20, 30));
}

TEST(TCanvasFonts, AskedFamiliesResolveToInstalledSubstitutes)
{
    struct Case
    {
        const char *asked;
        const char *resolved;
    };
    // clang-format off
    const Case cases[] = {
        {"Segoe UI", "Liberation Sans"}, {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Calibri", "Carlito"},
    };
    // clang-format on
    for (const Case &c : cases) {
        TFont font;
        font.Name = QString::fromLatin1(c.asked);
        // QFontInfo describes the font that was matched, whereas QFont::family would just repeat
        // the name that was set. The test therefore needs the Liberation and Carlito families
        // installed.
        EXPECT_EQ(QFontInfo(ToQFont(font)).family(), QString::fromLatin1(c.resolved)) << c.asked;
    }
    TFont font;
    font.Size = 9;
    font.Style = fsBold | fsItalic;
    const QFont q = ToQFont(font);
    // Points become pixels through the font's resolution: 9 * 96 / 72 = 12, and 9 * 144 / 72 = 18
    // below.
    EXPECT_EQ(q.pixelSize(), 12);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    font.PixelsPerInch = 144;
    EXPECT_EQ(ToQFont(font).pixelSize(), 18);
}

// ---- text ------------------------------------------------------------------

TEST(TCanvasText, TextOutMovesThePenAndFillsTheBackgroundUnlessClear)
{
    QImage image = WhiteImage(200, 40);
    int width;
    {
        TCanvas canvas(&image);
        UseTestFont(canvas);
        canvas.Brush.Color = clYellow;
        canvas.TextOut(5, 5, QStringLiteral("Protokoll"));
        width = canvas.TextWidth(QStringLiteral("Protokoll"));
        // The pen advances by the text's width and stays at its top, not at the baseline.
        EXPECT_EQ(canvas.PenPos(), TPoint(5 + width, 5));
        EXPECT_GT(width, canvas.TextWidth(QStringLiteral("Prot")));
        EXPECT_EQ(canvas.TextWidth(QString()), 0);
        canvas.Brush.Style = bsClear;
        canvas.TextOut(5, 25, QStringLiteral("Protokoll"));
    }
    // The corner of the text cell holds no glyph ink, so it shows the background: yellow with the
    // solid brush, untouched white at (5, 25) with bsClear.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 0));
    EXPECT_TRUE(IsWhite(image, 5, 25));
    // The crop from row 20 isolates the second text. It starts at column 0, so its Left and Right
    // are still canvas coordinates and comparable with the drawing position 5.
    const TRect ink = InkBounds(image.copy(0, 20, 200, 20));
    EXPECT_GE(ink.Left, 5);
    EXPECT_LE(ink.Right, 5 + width + 1);
}

TEST(TCanvasText, MeasuredHeightIsTheDrawnHeight)
{
    // clang-format off
    const unsigned flagSets[] = {
        DT_WORDBREAK,
        DT_WORDBREAK | DT_EDITCONTROL,
        DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS,
        DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER | DT_VCENTER,
        DT_SINGLELINE | DT_END_ELLIPSIS,
    };
    // clang-format on
    const QString texts[] = {LongText, QStringLiteral("kurz"), QStringLiteral("zwei\r\nZeilen\n"),
                             QStringLiteral("Tab\tgetrennt und Donaudampfschifffahrtsgesellschaftskapitän")};
    const int widths[] = {60, 150, 400};
    // Five flag sets, four texts and three widths give 60 combinations. Each is measured first and
    // then drawn into a rectangle of exactly the measured height, so a layout that differs between
    // the two passes shows up as another height or as an ellipsis.
    for (unsigned flags : flagSets)
        for (const QString &text : texts)
            for (int width : widths) {
                TRecordingCanvas canvas;
                UseTestFont(canvas);
                // Begins with no height; DT_CALCRECT fills in the bottom edge and leaves the top
                // at 20.
                TRect measured(10, 20, 10 + width, 20);
                const int h = canvas.DrawText(text, measured, flags | DT_CALCRECT);
                EXPECT_EQ(h, measured.Height());
                EXPECT_EQ(measured.Top, 20);
                TRect target(10, 20, 10 + width, 20 + h);
                canvas.DrawText(text, target, flags);
                const auto calls = canvas.CallsOf(TCanvasOp::DrawText);
                // One call, not two, because the measuring pass is not recorded.
                ASSERT_EQ(calls.size(), 1);
                const TTextBlock &drawn = calls[0].Block;
                EXPECT_EQ(drawn.Bounds.Height(), h) << text.toStdString() << " " << width << " " << flags;
                EXPECT_EQ(drawn.Bounds.Top, 20);
                // Fails only for a line that was really shortened: it ends in dots, has more than
                // the dots, and the source text has none. Single-line sets are exempt, because
                // there the width alone may force an ellipsis.
                for (const TTextLine &line : drawn.Lines)
                    EXPECT_FALSE(line.Text.endsWith(QLatin1String("...")) && line.Text.size() > 3 &&
                                 !text.contains(QLatin1String("...")) && !(flags & DT_SINGLELINE))
                        << "a measured text needs no ellipsis: " << line.Text.toStdString();
            }
}

TEST(TCanvasText, DrawnInkStaysInsideTheMeasuredRectangle)
{
    QImage image = WhiteImage(300, 300);
    TRect measured(10, 10, 150, 10);
    {
        TCanvas canvas(&image);
        UseTestFont(canvas);
        canvas.Brush.Style = bsClear;
        const unsigned flags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
        canvas.DrawText(LongText, measured, flags | DT_CALCRECT);
        TRect target = measured;
        // Without clipping, ink outside the measured rectangle stays visible to the checks below;
        // a clip would hide the very error they look for.
        canvas.DrawText(LongText, target, flags | DT_NOCLIP);
    }
    const TRect ink = InkBounds(image);
    EXPECT_GE(ink.Left, measured.Left);
    EXPECT_LE(ink.Right, measured.Right + 1);
    EXPECT_GE(ink.Top, measured.Top);
    EXPECT_LE(ink.Bottom, measured.Bottom);
    // The ink must reach into the lowest quarter of the rectangle, or a layout that dropped its
    // last lines would pass the upper bounds alone.
    EXPECT_GT(ink.Bottom, measured.Bottom - measured.Height() / 4); // the last line is drawn
}

TEST(TCanvasText, EditControlAlsoBreaksAWordLongerThanTheLine)
{
    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaft");
    TCanvas canvas;
    UseTestFont(canvas);
    const int lh = canvas.TextHeight(word);
    const TTextBlock broken = canvas.LayoutText(word, TRect(0, 0, 60, 0), DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    ASSERT_GT(broken.Lines.size(), 2);
    QString joined;
    for (const TTextLine &line : broken.Lines) {
        EXPECT_LE(line.Width, 60);
        joined += line.Text;
    }
    // Joining the pieces gives back the word, so breaking neither loses a character nor adds a
    // hyphen.
    EXPECT_EQ(joined, word);
    EXPECT_EQ(broken.Bounds.Height(), lh * int(broken.Lines.size()));

    // Without the edit-control flag the word stays whole and widens the rectangle.
    TRect r(0, 0, 60, 0);
    // One line height, although the word is wider than the 60 pixels given. The rectangle starts
    // at 0, so its new right edge equals the text width.
    EXPECT_EQ(canvas.DrawText(word, r, DT_WORDBREAK | DT_CALCRECT), lh);
    EXPECT_EQ(r.Right, canvas.TextWidth(word));
}

TEST(TCanvasText, EllipsisCutsWhatDoesNotFit)
{
    TCanvas canvas;
    UseTestFont(canvas);
    const TTextBlock single = canvas.LayoutText(LongText, TRect(0, 0, 120, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(single.Lines.size(), 1);
    EXPECT_TRUE(single.Lines[0].Text.endsWith(QLatin1String("...")));
    // Taking off the three dots must leave a true beginning of the text.
    EXPECT_TRUE(LongText.startsWith(single.Lines[0].Text.chopped(3)));
    EXPECT_LE(single.Lines[0].Width, 120);
    // The lower bound catches a cut made much earlier than the 120 pixels require.
    EXPECT_GT(single.Lines[0].Width, 80);

    const TTextBlock fits =
        canvas.LayoutText(QStringLiteral("kurz"), TRect(0, 0, 120, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(fits.Lines[0].Text, QStringLiteral("kurz"));

    // Two lines of room: the second shown line ends in the ellipsis.
    const int lh = canvas.TextHeight(LongText);
    // The height holds two and a half lines. DT_EDITCONTROL drops the half line, so the ellipsis
    // falls on the second line and the first stays whole.
    const TTextBlock cut =
        canvas.LayoutText(LongText, TRect(0, 0, 150, 2 * lh + lh / 2), DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
    ASSERT_EQ(cut.Lines.size(), 2);
    EXPECT_FALSE(cut.Lines[0].Text.endsWith(QLatin1String("...")));
    EXPECT_TRUE(cut.Lines[1].Text.endsWith(QLatin1String("...")));
    EXPECT_LE(cut.Lines[1].Width, 150);

    // Without the edit-control flag the partly visible line is kept, clipped.
    const TTextBlock clipped = canvas.LayoutText(LongText, TRect(0, 0, 150, 2 * lh + lh / 2), DT_WORDBREAK);
    EXPECT_GT(clipped.Lines.size(), 2);

    // Nothing fits: as much of the ellipsis as does.
    const TTextBlock tiny = canvas.LayoutText(LongText, TRect(0, 0, 1, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    // Even the dots are cut down to what one pixel of width can take, so the result may have no
    // visible text.
    EXPECT_LE(tiny.Lines[0].Width, 1);
}

TEST(TCanvasText, PrefixesTabsAndLineBreaks)
{
    // A single & disappears, a double one gives one &, and a trailing one is dropped, so "A&&B&"
    // becomes "A&B". A \r\n pair is one break, as are a lone \r and a lone \n. A break at the very
    // end opens no further line, but two in a row leave an empty one between.
    struct Case
    {
        const char *text;
        unsigned flags;
        QStringList lines;
    };
    // clang-format off
    const Case cases[] = {
        {"&Datei", 0, {"Datei"}},
        {"&Datei", DT_NOPREFIX, {"&Datei"}},
        {"A&&B&", 0, {"A&B"}},
        {"eins\r\nzwei\rdrei\nvier", 0, {"eins", "zwei", "drei", "vier"}},
        {"eins\n", 0, {"eins"}},
        {"eins\n\nzwei", 0, {"eins", "", "zwei"}},
        {"eins\r\nzwei", DT_SINGLELINE, {"eins zwei"}},
        {"", 0, {}},
        {"", DT_SINGLELINE, {}},
    };
    // clang-format on
    for (const Case &c : cases) {
        TCanvas canvas;
        UseTestFont(canvas);
        const TTextBlock block = canvas.LayoutText(QString::fromUtf8(c.text), TRect(0, 0, 500, 100), c.flags);
        QStringList lines;
        for (const TTextLine &l : block.Lines)
            lines << l.Text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    TCanvas canvas;
    UseTestFont(canvas);
    const int lh = canvas.TextHeight(QStringLiteral("x"));
    TRect empty(0, 0, 100, 0);
    canvas.DrawText(QString(), empty, DT_CALCRECT);
    EXPECT_EQ(empty.Height(), 0);
    TRect emptySingle(0, 0, 100, 0);
    // Empty text has no lines in either mode, yet with DT_SINGLELINE the measured height is one
    // full line instead of 0.
    canvas.DrawText(QString(), emptySingle, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(emptySingle.Height(), lh);

    // Expanded tabs reach the next stop of eight average characters.
    const TTextBlock tabbed =
        canvas.LayoutText(QStringLiteral("a\tb"), TRect(0, 0, 500, 20), DT_EXPANDTABS | DT_SINGLELINE);
    // The b starts no earlier than the first stop, so the width is at least eight average
    // characters. Without DT_EXPANDTABS the tab below turns into one space.
    EXPECT_GE(tabbed.Lines[0].Width, 8 * canvas.FontMetrics().averageCharWidth());
    const TTextBlock plain = canvas.LayoutText(QStringLiteral("a\tb"), TRect(0, 0, 500, 20), DT_SINGLELINE);
    EXPECT_EQ(plain.Lines[0].Text, QStringLiteral("a b"));
}

TEST(TCanvasText, AlignmentPlacesTheLines)
{
    TCanvas canvas;
    UseTestFont(canvas);
    const QString t = QStringLiteral("Mitte");
    const int w = canvas.TextWidth(t);
    const int lh = canvas.TextHeight(t);
    const TRect r(10, 10, 210, 110);
    // The rectangle is 200 wide and 100 high. Right and bottom alignment subtract the text size
    // from the far edges 210 and 110; centring adds half of the room left, 200 - w and 100 - lh.
    // The last case centres wrapped text vertically too, which the Win32 call does only with
    // DT_SINGLELINE.
    struct Case
    {
        unsigned flags;
        int x;
        int y;
    };
    // clang-format off
    const Case cases[] = {
        {DT_SINGLELINE, 10, 10},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 210 - w, 110 - lh},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (200 - w) / 2, 10 + (100 - lh) / 2},
        {DT_WORDBREAK | DT_VCENTER, 10, 10 + (100 - lh) / 2},
    };
    // clang-format on
    for (const Case &c : cases) {
        const TTextBlock block = canvas.LayoutText(t, r, c.flags);
        ASSERT_EQ(block.Lines.size(), 1);
        EXPECT_EQ(block.Lines[0].X, c.x) << c.flags;
        EXPECT_EQ(block.Lines[0].Y, c.y) << c.flags;
    }
    // External leading spaces the lines by the font's line gap as well
    // (Carlito, the "Calibri" substitute, has one).
    TCanvas gapped;
    gapped.Font.Name = QStringLiteral("Calibri");
    gapped.Font.Size = 10;
    const int plainStep = gapped.TextHeight(QStringLiteral("a"));
    const TTextBlock two = gapped.LayoutText(QStringLiteral("a\nb"), r, DT_EXTERNALLEADING);
    EXPECT_GT(two.Lines[1].Y - two.Lines[0].Y, plainStep);
    // One pixel is allowed for rounding the line gap.
    EXPECT_LE(two.Lines[1].Y - two.Lines[0].Y, plainStep + gapped.FontMetrics().leading() + 1);
    const TTextBlock tight = gapped.LayoutText(QStringLiteral("a\nb"), r, 0);
    EXPECT_EQ(tight.Lines[1].Y - tight.Lines[0].Y, plainStep);
    // Vertically centred text taller than its rectangle starts at the top.
    const TTextBlock tall = canvas.LayoutText(LongText, TRect(0, 50, 60, 60), DT_WORDBREAK | DT_VCENTER);
    // The rectangle is only 10 high, so half of the room left is negative and would put the first
    // line above 50.
    EXPECT_EQ(tall.Lines[0].Y, 50);
    // DT_VCENTER makes the result the distance from the top to the text's bottom.
    TRect centred = r;
    // With a line height of 15, for example, the offset is (100 - 15) / 2 = 42 and the result 57,
    // where without centring it would be 15.
    EXPECT_EQ(canvas.DrawText(t, centred, DT_SINGLELINE | DT_VCENTER), (100 - lh) / 2 + lh);
}

TEST(TCanvasText, ClippingUnlessNoClip)
{
    for (bool noClip : {false, true}) {
        QImage image = WhiteImage(200, 60);
        {
            TCanvas canvas(&image);
            UseTestFont(canvas, 14);
            canvas.Brush.Style = bsClear;
            // Ten pixels square, far narrower than six letters W at 14 points. Ink past 40 shows
            // that nothing was clipped, ink ending by 20 that the clip held.
            TRect r(10, 10, 20, 20);
            canvas.DrawText(QStringLiteral("WWWWWW"), r, DT_SINGLELINE | (noClip ? DT_NOCLIP : 0u));
        }
        const TRect ink = InkBounds(image);
        if (noClip)
            EXPECT_GT(ink.Right, 40);
        else
            EXPECT_LE(ink.Right, 20);
    }
}

// ---- recording ---------------------------------------------------------------

TEST(TRecordingCanvas, RecordsEveryCallWithItsPenBrushAndFont)
{
    TRecordingCanvas canvas;
    UseTestFont(canvas);
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 3;
    canvas.MoveTo(1, 2);
    canvas.LineTo(30, 2);
    canvas.Brush.Color = clBlue;
    canvas.Rectangle(10, 10, 5, 5); // normalised
    canvas.Font.Style = fsBold;
    // Set after the line and the rectangle, so among the calls checked below it belongs to the
    // DrawText record: a record holds the state at the time of its call.
    canvas.SetClipRect(TRect(0, 0, 50, 50));
    TRect r(0, 0, 80, 0);
    canvas.DrawText(LongText, r, DT_WORDBREAK | DT_CALCRECT); // measuring draws nothing
    canvas.DrawText(QStringLiteral("eins\nzwei"), r, DT_LEFT);
    canvas.TextOut(3, 4, QStringLiteral("drei"));
    // A Bezier line takes a start point and three more for each curve, so 4, 7 or 10 points would
    // count.
    canvas.PolyBezier({{0, 0}, {1, 1}, {2, 2}}); // not 1 + 3n points: ignored

    const auto &calls = canvas.Calls();
    // MoveTo, the measuring DrawText and the rejected PolyBezier leave no record, which makes
    // Line, Rectangle, DrawText and TextOut the four.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].Op, TCanvasOp::Line);
    EXPECT_EQ(calls[0].Points, (QVector<TPoint> {{1, 2}, {30, 2}}));
    EXPECT_EQ(calls[0].Pen.Color, clRed);
    EXPECT_EQ(calls[0].Pen.Width, 3);
    EXPECT_EQ(calls[1].Op, TCanvasOp::Rectangle);
    // The corners (10, 10) and (5, 5) were given in reverse and are stored sorted.
    EXPECT_EQ(calls[1].Rect, TRect(5, 5, 10, 10));
    EXPECT_EQ(calls[1].Brush.Color, clBlue);
    EXPECT_EQ(calls[2].Op, TCanvasOp::DrawText);
    EXPECT_EQ(calls[2].Font.Style, fsBold);
    EXPECT_TRUE(calls[2].Clipping);
    EXPECT_EQ(calls[2].ClipRect, TRect(0, 0, 50, 50));
    EXPECT_EQ(calls[3].Op, TCanvasOp::TextOut);
    // Collects the text in drawing order, with the two lines of the one DrawText call as separate
    // entries.
    EXPECT_EQ(canvas.TextLines(), (QStringList {"eins", "zwei", "drei"}));
}

TEST(TCanvasText, ATurnedLineTurnsAboutItsTopLeftCorner)
{
    // Draws the same word at the given turn and returns its ink. When line is not null, it also
    // receives the measured rectangle of the text.
    auto inkOf = [](int orientation, TRect *line = nullptr) {
        QImage image = WhiteImage(300, 300);
        TCanvas canvas(&image);
        UseTestFont(canvas, 14);
        // Orientation counts tenths of a degree, so 900 below is a quarter turn.
        canvas.Font.Orientation = orientation;
        canvas.Brush.Style = bsClear;
        TRect r(100, 200, 300, 300);
        // DT_NOCLIP is needed because the turned word leaves the rectangle: it runs upwards from y
        // 200, which is the rectangle's top.
        canvas.DrawText(QStringLiteral("WASSERZEICHEN"), r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        if (line) {
            *line = r;
            canvas.DrawText(QStringLiteral("WASSERZEICHEN"), *line, DT_SINGLELINE | DT_CALCRECT);
        }
        return InkBounds(image);
    };
    TRect line;
    const TRect flat = inkOf(0, &line);
    const TRect upright = inkOf(900);
    // The flat word is much wider than high and the turned one much higher than wide, so text that
    // was not turned fails before the exact position matters.
    EXPECT_GT(flat.Width(), 3 * flat.Height());
    EXPECT_GT(upright.Height(), 3 * upright.Width());
    // Turned a quarter counter-clockwise about (100, 200): the line runs
    // upwards from there, its body to the right of the corner.
    EXPECT_NEAR(upright.Bottom, 200, 3);
    // The flat width becomes the height: a word with 150 pixels of ink would reach up to about y
    // 50. The few pixels of tolerance allow for side bearings and the different rasterising of
    // turned glyphs.
    EXPECT_NEAR(upright.Top, 200 - flat.Width(), 4);
    EXPECT_GE(upright.Left, 99);
    // The line height now lies along x, so the ink must fit between the corner at 100 and 100 plus
    // that height.
    EXPECT_LE(upright.Right, 100 + line.Height() + 1);
}
