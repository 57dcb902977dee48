/*
 * Draws lines, shapes, text, pictures and gradients through a QPainter that the canvas either
 * creates for a device or borrows from its caller. The public calls put their arguments in order
 * and hand them to Do methods, which set composition mode, pen and brush from the canvas's own
 * fields just before painting. Text goes through LayoutText first, so that measuring and drawing
 * share one result. Clip and origin are kept in the canvas and pushed to the painter as a whole by
 * ApplyPainterState. Without a painter the drawing methods return at once, while measuring still
 * works.
 */
#include "rtl/Canvas.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

#include <cmath>

namespace {

const QString Ellipsis = QStringLiteral("...");

// Right and Bottom lie just outside the area: Left 2 and Right 5 give a width of 3, the pixels 2,
// 3 and 4.
QRect PixelRect(const TRect &r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The rectangle a one-pixel outline is drawn on so that it covers the pixels
// Left..Right-1 and Top..Bottom-1.
QRect OutlineRect(const TRect &r) { return QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1); }

// Puts swapped edges in order, so that the Do methods can rely on Left <= Right and Top <= Bottom.
// A rectangle given from its bottom-right corner draws like any other.
TRect Normalized(const TRect &r)
{
    return TRect(qMin(r.Left, r.Right), qMin(r.Top, r.Bottom), qMax(r.Left, r.Right), qMax(r.Top, r.Bottom));
}

QPolygon ToPolygon(const QVector<TPoint> &points)
{
    QPolygon poly;
    poly.reserve(points.size());
    for (const TPoint &p : points)
        poly << QPoint(p.X, p.Y);
    return poly;
}

// "&x" marks an accelerator and "&&" is a literal ampersand.
QString StripPrefixes(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the ampersand and takes whatever follows it as it is. "&File" becomes "File",
        // "A&&B" becomes "A&B", and a lone ampersand at the very end is dropped.
        if (text[i] == QLatin1Char('&')) {
            ++i;
            if (i >= text.size())
                break;
        }
        out += text[i];
    }
    return out;
}

// Raster operations exist only on raster devices; elsewhere pens and
// pictures simply paint over.
bool IsRaster(QPainter *painter)
{
    return painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
}

bool IsBreakingSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Cuts spaces and tabs only; a no-break space at the end stays.
QString TrimmedEnd(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && IsBreakingSpace(s[n - 1]))
        --n;
    return s.left(n);
}

} // namespace

// A resolution of zero or less falls back to 96. The font gets the same value, so that its size is
// worked out in the units the canvas draws in.
TCanvas::TCanvas(int logicalDpi) : FLogicalDpi(logicalDpi > 0 ? logicalDpi : 96) { Font.PixelsPerInch = FLogicalDpi; }

TCanvas::TCanvas(QPaintDevice *device, int logicalDpi) : TCanvas(logicalDpi)
{
    if (!device)
        return;
    FOwnedPainter = std::make_unique<QPainter>(device);
    // QPainter cannot start on every device, for example on a null image. The canvas then stays
    // without a painter and its drawing calls do nothing.
    if (!FOwnedPainter->isActive()) {
        FOwnedPainter.reset();
        return;
    }
    // FOwnedPainter stays set beside FPainter; the destructor tells an owned painter from a
    // borrowed one by it.
    FPainter = FOwnedPainter.get();
    InitPainter(true);
}

TCanvas::TCanvas(QPainter *painter, int logicalDpi) : TCanvas(logicalDpi)
{
    if (!painter || !painter->isActive())
        return;
    // The borrowed painter must outlive the canvas, because the destructor still sets its
    // transform and clip.
    FPainter = painter;
    InitPainter(false);
}

TCanvas::~TCanvas()
{
    if (FPainter && !FOwnedPainter) {
        // Hand the borrowed painter back as it came.
        FPainter->setTransform(FBaseTransform);
        // The clip was read under the base transform, and setClipRegion takes its region in the
        // coordinates of the moment, so the transform has to be back in place first.
        if (FHasBaseClip)
            FPainter->setClipRegion(FBaseClip);
        else
            FPainter->setClipping(false);
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// Scales an owned painter so that one canvas unit is 1/FLogicalDpi inch: with 96 units per inch on
// a 1200 dpi page the factor is 12.5. Widgets are left unscaled, and so is a borrowed painter,
// whose own transform is taken as the starting point.
void TCanvas::InitPainter(bool scaleToDevice)
{
    QPaintDevice *device = FPainter->device();
    if (scaleToDevice && device && device->devType() != QInternal::Widget) {
        const int dx = device->logicalDpiX();
        const int dy = device->logicalDpiY();
        if (dx > 0 && dy > 0 && (dx != FLogicalDpi || dy != FLogicalDpi))
            FPainter->scale(qreal(dx) / FLogicalDpi, qreal(dy) / FLogicalDpi);
    }
    // Taken after the scaling, since ApplyPainterState goes back to this transform on each change
    // and would lose the scale otherwise. The clip is read after it too, so that both are in the
    // same units.
    FBaseTransform = FPainter->transform();
    FHasBaseClip = FPainter->hasClipping();
    if (FHasBaseClip)
        FBaseClip = FPainter->clipRegion();
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
}

// ---- fonts and pens -------------------------------------------------------

void TCanvas::UpdateFont()
{
    // Font can be changed directly with no call that reports it, so a change is found by comparing
    // it with the copy the cached objects were built from.
    if (FFontValid && FCachedFont == Font)
        return;
    FCachedFont = Font;
    FQtFont = ToQFont(Font);
    FMetrics = std::make_unique<QFontMetrics>(FQtFont);
    FMetricsF = std::make_unique<QFontMetricsF>(FQtFont);
    FFontValid = true;
}

const QFont &TCanvas::QtFont()
{
    UpdateFont();
    return FQtFont;
}

// The reference points into the cache. Once Font has changed, the next call that needs the font
// replaces the metrics object, so the reference must not be kept across a font change.
const QFontMetrics &TCanvas::FontMetrics()
{
    UpdateFont();
    return *FMetrics;
}

const QFontMetricsF &TCanvas::FontMetricsF()
{
    UpdateFont();
    return *FMetricsF;
}

QPen TCanvas::QtPen() const
{
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return QPen(Qt::NoPen);
    // Black and white pens need no raster operation, only another colour, so these two modes work
    // on every kind of device.
    QColor color = ToQColor(Pen.Color);
    if (Pen.Mode == pmBlack)
        color = Qt::black;
    else if (Pen.Mode == pmWhite)
        color = Qt::white;
    // A width of one scales with the device like any other length, so a
    // hairline on a 1200 dpi page is as thick as on the screen.
    QPen pen(color, qMax(1, Pen.Width));
    if (Pen.Width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        // Square caps draw both end points; the line calls take the last one
        // off themselves, whichever way the line runs.
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    // A style not listed here keeps the solid line QPen starts with; psAlternate is drawn as dots.
    switch (Pen.Style) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot:
    case psAlternate: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    return pen;
}

// A clear style or the colour clNone gives no brush at all. DoFillRect tests for that to skip the
// filling, and shapes then get their outline only.
QBrush TCanvas::QtBrush() const
{
    if (Brush.Style == bsClear || Brush.Color == clNone)
        return QBrush(Qt::NoBrush);
    const QColor color = ToQColor(Brush.Color);
    switch (Brush.Style) {
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    default: return QBrush(color);
    }
}

// Carries the pen and brush fields over to the painter. Each shape method calls it right before
// drawing, because the fields may have changed since and an earlier call may have left another
// composition mode behind. It needs a painter, so callers test for one first.
void TCanvas::ApplyShapeMode()
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool raster = IsRaster(FPainter);
    if (raster) {
        // The operation holds for the whole shape, the filling as well as the outline. Modes not
        // listed paint normally; pmBlack, pmWhite and pmNop have their effect in QtPen instead.
        switch (Pen.Mode) {
        case pmXor: mode = QPainter::RasterOp_SourceXorDestination; break;
        case pmNotXor: mode = QPainter::RasterOp_NotSourceXorDestination; break;
        case pmNot: mode = QPainter::RasterOp_NotDestination; break;
        case pmNotCopy: mode = QPainter::RasterOp_NotSource; break;
        case pmMerge: mode = QPainter::RasterOp_SourceOrDestination; break;
        case pmMask: mode = QPainter::RasterOp_SourceAndDestination; break;
        case pmNotMerge: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
        case pmNotMask: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
        default: break;
        }
    }
    FPainter->setCompositionMode(mode);
    FPainter->setPen(QtPen());
    FPainter->setBrush(QtBrush());
}

// ---- lines and shapes -----------------------------------------------------

void TCanvas::MoveTo(int x, int y) { FPenPos = TPoint(x, y); }

void TCanvas::LineTo(int x, int y)
{
    // The pen position moves on even when nothing gets drawn, as with a clear pen or without a
    // painter, so a chain of LineTo calls keeps its corners.
    const TPoint from = FPenPos;
    FPenPos = TPoint(x, y);
    DoLine(from, FPenPos);
}

void TCanvas::Rectangle(const TRect &r) { DoRectangle(Normalized(r)); }

void TCanvas::FillRect(const TRect &r) { DoFillRect(Normalized(r)); }

void TCanvas::FrameRect(const TRect &r) { DoFrameRect(Normalized(r)); }

void TCanvas::DrawFocusRect(const TRect &r) { DoFocusRect(Normalized(r)); }

void TCanvas::Ellipse(const TRect &r) { DoEllipse(Normalized(r)); }

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    DoRoundRect(Normalized(TRect(x1, y1, x2, y2)), cornerWidth, cornerHeight);
}

namespace {

// Angle in degrees, counter-clockwise from the positive x axis, of the
// radial through p as seen from the centre of r (y grows downwards).
double RadialAngle(const TRect &r, int x, int y)
{
    const double cx = (r.Left + r.Right) / 2.0;
    const double cy = (r.Top + r.Bottom) / 2.0;
    // The centre itself has no direction, so it counts as angle 0.
    if (x == cx && y == cy)
        return 0;
    // Taking cy - y turns the downward y axis round. In a rectangle from 0,0 to 10,10 the point
    // 5,0 gives atan2(5, 0), which is 90 degrees, straight up.
    return qRadiansToDegrees(std::atan2(cy - y, x - cx));
}

// Turns two points into a start angle and a span that runs counter-clockwise from the first radial
// to the second. A start of 90 and an end of 0 differ by -90, which becomes a span of 270.
void ArcAngles(const TRect &r, int x3, int y3, int x4, int y4, double &start, double &span)
{
    start = RadialAngle(r, x3, y3);
    const double end = RadialAngle(r, x4, y4);
    span = end - start;
    while (span <= 0)
        span += 360; // equal radials give the whole ellipse
    while (span > 360)
        span -= 360;
}

} // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const TRect r = Normalized(TRect(x1, y1, x2, y2));
    double start, span;
    ArcAngles(r, x3, y3, x4, y4, start, span);
    DoArc(r, start, span, false);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const TRect r = Normalized(TRect(x1, y1, x2, y2));
    double start, span;
    ArcAngles(r, x3, y3, x4, y4, start, span);
    DoArc(r, start, span, true);
}

void TCanvas::Polyline(const QVector<TPoint> &points)
{
    // DoPolyline reads the last two points without a test of its own and relies on this one.
    if (points.size() >= 2)
        DoPolyline(points);
}

void TCanvas::Polygon(const QVector<TPoint> &points)
{
    if (points.size() >= 2)
        DoPolygon(points);
}

void TCanvas::PolyBezier(const QVector<TPoint> &points)
{
    // One starting point and three more for each curve: 4, 7 or 10 points are accepted, while 5 or
    // 6 draw nothing at all.
    if (points.size() >= 4 && (points.size() - 1) % 3 == 0)
        DoPolyBezier(points);
}

void TCanvas::SetPixel(int x, int y, TColor color) { DoSetPixel(TPoint(x, y), color); }

TColor TCanvas::GetPixel(int x, int y) const
{
    // Only an image can be read back. The device type also has to be tested before the cast below,
    // which checks nothing itself.
    if (!FPainter || !FPainter->device() || FPainter->device()->devType() != QInternal::Image)
        return clNone;
    const QImage *image = static_cast<const QImage *>(FPainter->device());
    // The transform holds both the scale and the origin, so the caller passes the same coordinates
    // as for drawing and the pixel is looked up in those of the image.
    const QPoint p = FPainter->transform().map(QPoint(x, y));
    if (!image->rect().contains(p))
        return clNone;
    // fromRgb leaves out the alpha value, so a half-transparent pixel is reported with its plain
    // colour.
    return FromQColor(QColor::fromRgb(image->pixel(p)));
}

void TCanvas::DoLine(const TPoint &from, const TPoint &to)
{
    // A line without length draws nothing, and leaving here also keeps the divisor below above
    // zero.
    if (!FPainter || from == to)
        return;
    ApplyShapeMode();
    // Wide lines have round caps and run the full way to their end point; only thin ones leave out
    // the last pixel.
    if (Pen.Width > 1) {
        FPainter->drawLine(from.toQPoint(), to.toQPoint());
        return;
    }
    // The end pixel is left out: step back one pixel along the major axis.
    const int dx = to.X - from.X;
    const int dy = to.Y - from.Y;
    const int major = qMax(std::abs(dx), std::abs(dy));
    // From 0,0 to 10,5 the longer axis measures 10, so the line ends at 9,4.5: one whole pixel
    // back along x and in proportion along y.
    const QPointF end(to.X - qreal(dx) / major, to.Y - qreal(dy) / major);
    FPainter->drawLine(QPointF(from.X, from.Y), end);
    // From 3,3 to 4,3 the step back lands on the start again, and the one pixel that remains is
    // drawn as a point.
    if (end == QPointF(from.X, from.Y))
        FPainter->drawPoint(from.toQPoint());
}

void TCanvas::DoRectangle(const TRect &r)
{
    if (!FPainter || r.IsEmpty())
        return;
    ApplyShapeMode();
    FPainter->drawRect(OutlineRect(r));
}

void TCanvas::DoFillRect(const TRect &r)
{
    if (!FPainter || r.IsEmpty())
        return;
    const QBrush brush = QtBrush();
    // QtBrush gives no brush for a clear style or for clNone, and the area then stays as it was.
    if (brush.style() == Qt::NoBrush)
        return;
    // A shape drawn earlier may have left its raster operation on the painter, which would mix the
    // filling with the background.
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(PixelRect(r), brush);
}

void TCanvas::DoFrameRect(const TRect &r)
{
    if (!FPainter || r.IsEmpty())
        return;
    // The frame takes the brush's colour and ignores its style and the whole pen. The four edges
    // are one-pixel fills inside the rectangle, hence Bottom - 1 and Right - 1.
    const QColor c = ToQColor(Brush.Color);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    FPainter->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    FPainter->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    FPainter->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::DoFocusRect(const TRect &r)
{
    if (!FPainter || r.IsEmpty())
        return;
    // On a raster device white is XORed in, so drawing the same rectangle a second time brings the
    // old pixels back. Elsewhere a grey dotted outline is painted, which a second call does not
    // remove.
    const bool raster = IsRaster(FPainter);
    FPainter->setCompositionMode(raster ? QPainter::RasterOp_SourceXorDestination
                                        : QPainter::CompositionMode_SourceOver);
    FPainter->setPen(QPen(raster ? Qt::white : Qt::gray, 1, Qt::DotLine));
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawRect(OutlineRect(r));
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::DoEllipse(const TRect &r)
{
    if (!FPainter || r.IsEmpty())
        return;
    ApplyShapeMode();
    FPainter->drawEllipse(OutlineRect(r));
}

void TCanvas::DoRoundRect(const TRect &r, int cornerWidth, int cornerHeight)
{
    if (!FPainter || r.IsEmpty())
        return;
    ApplyShapeMode();
    // The caller gives the full width and height of the corner ellipse, while Qt expects radii: a
    // corner width of 10 becomes 5. Negative sizes count as 0 and give square corners.
    FPainter->drawRoundedRect(QRectF(OutlineRect(r)), qMax(0, cornerWidth) / 2.0, qMax(0, cornerHeight) / 2.0,
                              Qt::AbsoluteSize);
}

void TCanvas::DoArc(const TRect &r, double startAngle, double spanAngle, bool pie)
{
    if (!FPainter || r.IsEmpty())
        return;
    ApplyShapeMode();
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock like
    // RadialAngle, so 90 degrees become 1440.
    const int a = int(std::lround(startAngle * 16));
    const int s = int(std::lround(spanAngle * 16));
    if (pie)
        FPainter->drawPie(OutlineRect(r), a, s);
    else
        FPainter->drawArc(OutlineRect(r), a, s);
}

void TCanvas::DoPolyline(const QVector<TPoint> &points)
{
    if (!FPainter)
        return;
    ApplyShapeMode();
    QPolygonF poly;
    for (const TPoint &p : points)
        poly << QPointF(p.X, p.Y);
    if (Pen.Width <= 1) {
        // Like LineTo, the last point is not drawn.
        const QPointF last = poly.last();
        const QPointF prev = poly[poly.size() - 2];
        const qreal major = qMax(std::abs(last.x() - prev.x()), std::abs(last.y() - prev.y()));
        // When the last two points are the same there is no direction to step back in, and the
        // division would be by zero.
        if (major > 0)
            poly.last() = last - (last - prev) / major;
    }
    FPainter->drawPolyline(poly);
}

void TCanvas::DoPolygon(const QVector<TPoint> &points)
{
    if (!FPainter)
        return;
    ApplyShapeMode();
    // Odd-even filling leaves areas enclosed twice empty, such as the middle of a five-pointed
    // star drawn in one stroke.
    FPainter->drawPolygon(ToPolygon(points), Qt::OddEvenFill);
}

void TCanvas::DoPolyBezier(const QVector<TPoint> &points)
{
    if (!FPainter)
        return;
    ApplyShapeMode();
    // drawPath would fill the area between the curve and its chord, so the brush ApplyShapeMode
    // has just set is taken off again.
    FPainter->setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(points[0].X, points[0].Y));
    // Each curve starts where the one before ended. With 7 points the loop runs for i = 1 and i =
    // 4, and the points 3 and 6 are the end points.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(QPointF(points[i].X, points[i].Y), QPointF(points[i + 1].X, points[i + 1].Y),
                     QPointF(points[i + 2].X, points[i + 2].Y));
    FPainter->drawPath(path);
}

void TCanvas::DoSetPixel(const TPoint &p, TColor color)
{
    if (!FPainter || color == clNone)
        return;
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A filled square of one canvas unit depends on neither pen width nor pen style, and on a
    // scaled page it grows with everything else.
    FPainter->fillRect(QRect(p.X, p.Y, 1, 1), ToQColor(color));
}

// ---- text -----------------------------------------------------------------

int TCanvas::TextWidth(const QString &text) { return TextExtent(text).cx; }

int TCanvas::TextHeight(const QString &text) { return TextExtent(text).cy; }

TSize TCanvas::TextExtent(const QString &text)
{
    TSize size;
    // Rounded up, so that an area of this size does not cut off the last fraction of a pixel.
    // Empty text is 0 wide but still one line high.
    size.cx = text.isEmpty() ? 0 : int(std::ceil(FontMetricsF().horizontalAdvance(text)));
    size.cy = FontMetrics().height();
    return size;
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    DoTextOut(TPoint(x, y), text, nullptr, Brush.Style != bsClear);
    // The pen position moves to the top right of the text, so that the next output can go on from
    // there.
    FPenPos = TPoint(x + TextWidth(text), y);
}

void TCanvas::TextRect(const TRect &r, int x, int y, const QString &text)
{
    DoTextOut(TPoint(x, y), text, &r, Brush.Style != bsClear);
}

void TCanvas::DoTextOut(const TPoint &p, const QString &text, const TRect *clip, bool opaque)
{
    if (!FPainter)
        return;
    // The clip, font and pen set below are for this text only; restore takes them all back
    // together.
    FPainter->save();
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (clip)
        FPainter->setClipRect(PixelRect(*clip), Qt::IntersectClip);
    const TSize extent = TextExtent(text);
    if (opaque) {
        const QColor bk = ToQColor(Brush.Color);
        // With a clip rectangle the background covers all of it, not just the area behind the
        // text.
        if (clip)
            FPainter->fillRect(PixelRect(*clip), bk);
        else
            FPainter->fillRect(QRect(p.X, p.Y, extent.cx, extent.cy), bk);
    }
    FPainter->setFont(QtFont());
    FPainter->setPen(ToQColor(Font.Color));
    // y is the top of the line, but drawText wants the baseline, which lies one ascent lower.
    FPainter->drawText(QPointF(p.X, p.Y + FontMetrics().ascent()), text);
    FPainter->restore();
}

namespace {

// One unwrapped line with tab stops, at the layout's origin.
QTextLine LayOutTabbedLine(QTextLayout &layout, qreal tabStop)
{
    QTextOption option;
    option.setTabStopDistance(tabStop);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Setting the width is what lays out the line; the value only has to be larger than real text
    // gets. The line returned belongs to the layout, which must live as long as the line is used.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

// Measures and draws single lines the same way, tabs expanded to the
// layout's stops when there are any.
class TLineMeasure
{
public:
    TLineMeasure(const QFont &font, const QFontMetricsF &metrics, qreal tabStop)
        : FFont(font)
        , FMetrics(metrics)
        , FTabStop(tabStop)
    {}

    int Width(const QString &s) const
    {
        if (s.isEmpty())
            return 0;
        // Plain text metrics know nothing of tab stops, so only text that has a tab, with stops in
        // force, pays for a full layout.
        if (FTabStop <= 0 || !s.contains(QLatin1Char('\t')))
            return int(std::ceil(FMetrics.horizontalAdvance(s)));
        QTextLayout layout(s, FFont);
        return int(std::ceil(LayOutTabbedLine(layout, FTabStop).naturalTextWidth()));
    }

    // The longest start of s that fits into width together with "...".
    QString Elide(const QString &s, int width) const
    {
        // The whole text may fit and still need the dots: LayoutText asks for them on the last
        // shown line when further lines were dropped.
        if (Width(s + Ellipsis) <= width)
            return TrimmedEnd(s) + Ellipsis;
        // The places where the text may be cut lie between whole characters as the reader sees
        // them, so that an accent or a surrogate pair is not torn apart. The end of the text is
        // left out, as it was tried above.
        QVector<qsizetype> cuts;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
        for (qsizetype pos = finder.toNextBoundary(); pos > 0 && pos < s.size(); pos = finder.toNextBoundary())
            cuts << pos;
        qsizetype lo = 0, hi = cuts.size(); // the first `lo` cuts are known to fit
        while (lo < hi) {
            // Halves the range, taking it that a longer start is also wider. Rounding up is needed
            // for the loop to end: with lo 2 and hi 3, mid is 3, while rounding down would give 2
            // and lo = mid would change nothing.
            const qsizetype mid = (lo + hi + 1) / 2;
            if (Width(TrimmedEnd(s.left(cuts[mid - 1])) + Ellipsis) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo > 0)
            return TrimmedEnd(s.left(cuts[lo - 1])) + Ellipsis;
        // Not even one character fits: as much of the ellipsis as does.
        QString dots = Ellipsis;
        // Shortens "..." to "..", then "." and at last to nothing, so a width of zero gives an
        // empty line.
        while (!dots.isEmpty() && Width(dots) > width)
            dots.chop(1);
        return dots;
    }

private:
    // Font and metrics are only referred to, not copied, so a measure must not outlive them or a
    // change of the canvas font. LayoutText uses it within one call.
    const QFont &FFont;
    const QFontMetricsF &FMetrics;
    qreal FTabStop;
};

struct TRawLine
{
    QString Text;
    int Width = -1; // known from the layout already; -1 when still to measure
};

} // namespace

TTextBlock TCanvas::LayoutText(const QString &text, const TRect &rect, unsigned format)
{
    // Works in stages: clean the text, split it into paragraphs, break these into raw lines,
    // shorten what is too wide, then place the lines and work out their bounds. Nothing is
    // painted, so it serves DT_CALCRECT and drawing alike and needs no painter.
    const QFont &font = QtFont();
    const QFontMetrics &fm = FontMetrics();
    TTextBlock block;
    // With external leading each line takes the font's height plus its
    // leading, rounded up, which is how Qt's text editors space their lines;
    // so a text measured this way is as high as an editor showing it.
    if (format & DT_EXTERNALLEADING) {
        const QFontMetricsF &fmf = FontMetricsF();
        block.LineHeight = int(std::ceil(fmf.ascent() + fmf.descent() + qMax<qreal>(0, fmf.leading())));
    } else {
        block.LineHeight = fm.height();
    }
    block.Ascent = fm.ascent();
    block.Clip = rect;
    block.NoClip = format & DT_NOCLIP;
    // Stops lie eight average characters apart: with an average width of 7 that is one every 56
    // units.
    if (format & DT_EXPANDTABS)
        block.TabStop = 8 * fm.averageCharWidth();
    const TLineMeasure measure(font, FontMetricsF(), block.TabStop);

    const bool single = format & DT_SINGLELINE;
    // A single line is never wrapped, even when DT_WORDBREAK is given as well.
    const bool wrap = !single && (format & DT_WORDBREAK);
    const bool editControl = format & DT_EDITCONTROL;
    const bool calc = format & DT_CALCRECT;
    const bool endEllipsis = format & DT_END_ELLIPSIS;
    const bool wordEllipsis = format & DT_WORD_ELLIPSIS;
    const int width = rect.Width();

    // The markers go before anything is measured, or they would add to the width of the lines.
    QString s = (format & DT_NOPREFIX) ? text : StripPrefixes(text);
    if (!(format & DT_EXPANDTABS))
        s.replace(QLatin1Char('\t'), QLatin1Char(' '));

    // Paragraphs: hard breaks; a break at the very end adds no empty line.
    QStringList paragraphs;
    if (single) {
        // The pair has to be replaced first; otherwise "\r\n" would turn into two spaces.
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!s.isEmpty())
            paragraphs << s;
    } else {
        // Again the pair first, so that "\r\n" counts as one break and not as two.
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!s.isEmpty()) {
            // "a\n\nb\n" splits into "a", "", "b" and "". The last one goes, which leaves three
            // lines with the blank one in the middle kept.
            paragraphs = s.split(QLatin1Char('\n'));
            if (s.endsWith(QLatin1Char('\n')))
                paragraphs.removeLast();
        }
    }

    QVector<TRawLine> raw;
    for (const QString &para : paragraphs) {
        if (!wrap || para.isEmpty()) {
            // An empty paragraph bypasses the wrapping and still takes up a line of its own.
            raw.push_back({para, -1});
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption option;
        // An edit control breaks a word that is wider than the line; otherwise such a word stays
        // whole and sticks out on the right.
        option.setWrapMode(editControl ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
        if (block.TabStop > 0)
            option.setTabStopDistance(block.TabStop);
        layout.setTextOption(option);
        layout.beginLayout();
        struct TSpan
        {
            int Start, Length;
            qreal Width;
        };
        QVector<TSpan> spans;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // A rectangle with swapped edges has a negative width, which counts as 0 here.
            line.setLineWidth(qMax(0, width));
            spans.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
        }
        layout.endLayout();
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const bool last = i + 1 == spans.size();
            const QString part = para.mid(spans[i].Start, spans[i].Length);
            // The layout's width leaves out the blanks a line ends in; that
            // is the measure of the lines it broke, but a paragraph ending in
            // blanks keeps them and is measured as it stands.
            if (last && !part.isEmpty() && IsBreakingSpace(part.back()))
                raw.push_back({part, -1});
            else if (last)
                raw.push_back({part, int(std::ceil(spans[i].Width))});
            else
                raw.push_back({TrimmedEnd(part), int(std::ceil(spans[i].Width))});
        }
    }

    // An edit control shows no partly visible last line.
    qsizetype visible = raw.size();
    bool cut = false;
    // Measuring skips this, since it has to report the height of the whole text. At height 50 and
    // line height 16 three lines are shown and a fourth, partly visible one is dropped; one line
    // stays in any case.
    if (!calc && !single && editControl && raw.size() > 1 && block.LineHeight > 0) {
        const qsizetype fit = qMax<qsizetype>(1, rect.Height() / block.LineHeight);
        if (fit < raw.size()) {
            visible = fit;
            cut = true;
        }
    }

    for (qsizetype i = 0; i < visible; ++i) {
        TTextLine line;
        line.Text = raw[i].Text;
        const bool lastShown = i + 1 == visible;
        line.Width = raw[i].Width >= 0 ? raw[i].Width : measure.Width(line.Text);
        // After dropped lines the last one shown gets its dots even if it fits, as a sign that the
        // text goes on.
        if (lastShown && cut && (endEllipsis || wordEllipsis)) {
            line.Text = measure.Elide(line.Text, width);
            line.Width = measure.Width(line.Text);
        } else if (line.Width > width && (wordEllipsis || (endEllipsis && lastShown))) {
            // DT_WORD_ELLIPSIS shortens each line that is too wide, DT_END_ELLIPSIS only the last
            // one shown. The width is measured again because the alignment below depends on it.
            line.Text = measure.Elide(line.Text, width);
            line.Width = measure.Width(line.Text);
        }
        block.Lines.push_back(line);
    }

    const int total = int(block.Lines.size()) * block.LineHeight;
    int top = rect.Top;
    if (!calc) {
        // A single line is aligned even when it is higher than the rectangle: a line of 16 in a
        // height of 10 starts 3 above the top. Several lines are aligned only if they fit, so that
        // text too high for its rectangle shows its beginning.
        if (single && !block.Lines.isEmpty()) {
            if (format & DT_VCENTER)
                top = rect.Top + (rect.Height() - block.LineHeight) / 2;
            else if (format & DT_BOTTOM)
                top = rect.Bottom - block.LineHeight;
        } else if (!single && total < rect.Height()) {
            if (format & DT_VCENTER)
                top = rect.Top + (rect.Height() - total) / 2;
            else if (format & DT_BOTTOM)
                top = rect.Bottom - total;
        }
    }

    int minX = rect.Left;
    int maxX = rect.Left;
    for (qsizetype i = 0; i < block.Lines.size(); ++i) {
        TTextLine &line = block.Lines[i];
        line.Y = top + int(i) * block.LineHeight;
        // While measuring, all lines start at the left edge, because the caller is asking for the
        // size and not for a place. If both flags are given, DT_CENTER wins over DT_RIGHT.
        if (calc || !(format & (DT_CENTER | DT_RIGHT)))
            line.X = rect.Left;
        else if (format & DT_CENTER)
            line.X = rect.Left + (width - line.Width) / 2;
        else
            line.X = rect.Right - line.Width;
        // The first line sets both limits afresh, or the rectangle's left edge would count as part
        // of the bounds of centred or right-aligned text.
        if (i == 0) {
            minX = line.X;
            maxX = line.X + line.Width;
        } else {
            minX = qMin(minX, line.X);
            maxX = qMax(maxX, line.X + line.Width);
        }
    }
    if (single && block.Lines.isEmpty()) {
        // An empty single line still has the height of one.
        block.Bounds = TRect(rect.Left, top, rect.Left, top + block.LineHeight);
    } else {
        block.Bounds = TRect(minX, top, qMax(minX, maxX), top + total);
    }
    block.Result = block.Bounds.Height();
    // With vertical alignment the result is the distance from the rectangle's top to the end of
    // the text. For text 20 high centred in a height of 100 the top is 40 and the result 60.
    if (!calc && (format & (DT_VCENTER | DT_BOTTOM)))
        block.Result = block.Bounds.Bottom - rect.Top;
    return block;
}

int TCanvas::DrawText(const QString &text, TRect &rect, unsigned format)
{
    // With DT_CALCRECT nothing is painted; the caller's rectangle is resized to the text instead.
    if (format & DT_CALCRECT)
        return DoCalcTextRect(text, rect, format);
    const TTextBlock block = LayoutText(text, rect, format);
    DoDrawText(text, rect, format, block);
    return block.Result;
}

int TCanvas::DoCalcTextRect(const QString &text, TRect &rect, unsigned format)
{
    const TTextBlock block = LayoutText(text, rect, format);
    // Left and Top stay where they are, only the far edges move. The old width has served as the
    // wrapping width by then.
    rect.Right = rect.Left + block.Bounds.Width();
    rect.Bottom = rect.Top + block.Bounds.Height();
    return block.Result;
}

void TCanvas::DoDrawText(const QString &, const TRect &, unsigned, const TTextBlock &block)
{
    if (!FPainter || block.Lines.isEmpty())
        return;
    FPainter->save();
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!block.NoClip)
        FPainter->setClipRect(PixelRect(block.Clip), Qt::IntersectClip);
    const QFont &font = QtFont();
    FPainter->setFont(font);
    const QColor color = ToQColor(Font.Color);
    const bool opaque = Brush.Style != bsClear && Brush.Color != clNone;
    const QColor bk = ToQColor(Brush.Color);
    // Each turned line starts again from this transform, or the rotations would add up from line
    // to line.
    const QTransform unturned = FPainter->transform();
    for (const TTextLine &line : block.Lines) {
        // A turned line turns about its top-left corner, where the platform
        // anchors a line of text; its place is that of the unturned line.
        if (Font.Orientation != 0) {
            FPainter->setTransform(unturned);
            FPainter->translate(line.X, line.Y);
            // Orientation counts tenths of a degree counter-clockwise, while QPainter turns
            // clockwise for positive angles: 900 becomes -90, text running upwards.
            FPainter->rotate(-Font.Orientation / 10.0);
            FPainter->translate(-line.X, -line.Y);
        }
        if (opaque)
            FPainter->fillRect(QRect(line.X, line.Y, line.Width, block.LineHeight), bk);
        FPainter->setPen(color);
        if (block.TabStop > 0 && line.Text.contains(QLatin1Char('\t'))) {
            QTextLayout layout(line.Text, font);
            const QTextLine l = LayOutTabbedLine(layout, block.TabStop);
            // The layout places its top, not its baseline. Taking its own ascent off the block's
            // puts lines with and without tabs on the same baseline.
            layout.draw(FPainter, QPointF(line.X, line.Y + block.Ascent - l.ascent()));
        } else {
            FPainter->drawText(QPointF(line.X, line.Y + block.Ascent), line.Text);
        }
    }
    FPainter->restore();
}

// ---- pictures and gradients ----------------------------------------------

void TCanvas::StretchDraw(const TRect &dest, const QImage &image, const TRect &source)
{
    // Edges are not put in order here: a rectangle with swapped edges draws nothing rather than a
    // mirrored picture.
    if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0 || image.isNull())
        return;
    DoStretchDraw(dest, image, source);
}

void TCanvas::StretchDraw(const TRect &dest, const QImage &image)
{
    StretchDraw(dest, image, TRect(0, 0, image.width(), image.height()));
}

void TCanvas::Draw(int x, int y, const QImage &image)
{
    StretchDraw(Bounds(x, y, image.width(), image.height()), image);
}

void TCanvas::DoStretchDraw(const TRect &dest, const QImage &image, const TRect &source)
{
    if (!FPainter)
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool raster = IsRaster(FPainter);
    if (raster) {
        // Copy modes not listed, and all of them on devices that are not raster, paint the picture
        // normally.
        switch (CopyMode) {
        case cmSrcAnd: mode = QPainter::RasterOp_SourceAndDestination; break;
        case cmSrcPaint: mode = QPainter::RasterOp_SourceOrDestination; break;
        case cmSrcInvert: mode = QPainter::RasterOp_SourceXorDestination; break;
        case cmNotSrcCopy: mode = QPainter::RasterOp_NotSource; break;
        default: break;
        }
    }
    FPainter->setCompositionMode(mode);
    // Smooth scaling is switched on for this picture alone and off again below, as is the
    // composition mode.
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    FPainter->drawImage(PixelRect(dest), image, PixelRect(source));
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::GradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical)
{
    const TRect n = Normalized(r);
    if (!n.IsEmpty())
        DoGradientFill(n, startColor, endColor, vertical);
}

void TCanvas::DoGradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical)
{
    if (!FPainter)
        return;
    // The gradient runs along one edge only, from the top-left corner down or to the right; across
    // that direction the colour stays the same.
    QLinearGradient gradient(QPointF(r.Left, r.Top), vertical ? QPointF(r.Left, r.Bottom) : QPointF(r.Right, r.Top));
    gradient.setColorAt(0, ToQColor(startColor));
    gradient.setColorAt(1, ToQColor(endColor));
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(PixelRect(r), gradient);
}

// ---- clip, origin and states ---------------------------------------------

QRect TCanvas::FullArea() const
{
    if (FPainter && FPainter->device()) {
        QPaintDevice *d = FPainter->device();
        // Brings the device's size into canvas units: 12000 pixels at a scale of 12.5 are 960
        // units.
        return FBaseTransform.inverted().mapRect(QRect(0, 0, d->width(), d->height()));
    }
    // Without a device the area is practically endless but finite, about 16.7 million units each
    // way, which leaves room to add an origin without overflow.
    return QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
}

// FClip is kept in units that do not include the origin, so a later OffsetOrigin moves the drawing
// but not the clip already set.
QRect TCanvas::ClipInLogical(const TRect &r) const { return PixelRect(Normalized(r)).translated(FOrigin.X, FOrigin.Y); }

TRect TCanvas::ClipRect() const
{
    const QRect area = FClipping ? FClip.boundingRect() : FullArea();
    // Takes the origin off again, so that the caller gets the clip in the coordinates it draws
    // with at the moment.
    return TRect::fromQRect(area.translated(-FOrigin.X, -FOrigin.Y));
}

void TCanvas::SetClipRect(const TRect &r)
{
    // Replaces the former clip and may therefore be larger than it. The clip a borrowed painter
    // came with still limits it in ApplyPainterState.
    FClip = QRegion(ClipInLogical(r));
    FClipping = true;
    ApplyPainterState();
    DoStateChanged();
}

void TCanvas::IntersectClipRect(const TRect &r)
{
    // With no clip set yet, the cut starts from the full area; an empty FClip would leave nothing
    // to cut from.
    FClip = (FClipping ? FClip : QRegion(FullArea())).intersected(ClipInLogical(r));
    FClipping = true;
    ApplyPainterState();
    DoStateChanged();
}

void TCanvas::ExcludeClipRect(const TRect &r)
{
    FClip = (FClipping ? FClip : QRegion(FullArea())).subtracted(ClipInLogical(r));
    FClipping = true;
    ApplyPainterState();
    DoStateChanged();
}

void TCanvas::ResetClip()
{
    // Only the canvas's own clip goes; one that came with the painter is put back in force.
    FClipping = false;
    FClip = QRegion();
    ApplyPainterState();
    DoStateChanged();
}

void TCanvas::OffsetOrigin(int dx, int dy)
{
    FOrigin.X += dx;
    FOrigin.Y += dy;
    ApplyPainterState();
    DoStateChanged();
}

void TCanvas::Save()
{
    // The values are listed in the order of TState's fields, which Restore reads by name, so both
    // places change together with the struct. The painter's own state stack is not used.
    FStates.push_back({Pen, Brush, Font, CopyMode, FPenPos, FOrigin, FClipping, FClip});
    DoStateChanged();
}

void TCanvas::Restore()
{
    // A Restore without a matching Save is ignored and changes nothing.
    if (FStates.isEmpty())
        return;
    const TState s = FStates.takeLast();
    Pen = s.Pen;
    Brush = s.Brush;
    Font = s.Font;
    CopyMode = s.CopyMode;
    FPenPos = s.PenPos;
    FOrigin = s.Origin;
    FClipping = s.Clipping;
    FClip = s.Clip;
    // Clip and origin live in the painter too and have to be set anew. Pen, brush and font need no
    // such step, as the drawing methods read them on each call.
    ApplyPainterState();
    DoStateChanged();
}

void TCanvas::ApplyPainterState()
{
    if (!FPainter)
        return;
    // The order matters: FClip does not include the origin, so it must be set under the bare base
    // transform, and the shift comes last. Starting from the base each time keeps repeated calls
    // from adding up.
    FPainter->setTransform(FBaseTransform);
    if (FClipping)
        FPainter->setClipRegion(FHasBaseClip ? FClip.intersected(FBaseClip) : FClip);
    else if (FHasBaseClip)
        FPainter->setClipRegion(FBaseClip);
    else
        FPainter->setClipping(false);
    FPainter->translate(FOrigin.X, FOrigin.Y);
}

// Does nothing here. The clip, origin, Save and Restore methods call it as their last step, when
// the fields and the painter already agree.
void TCanvas::DoStateChanged() {}
