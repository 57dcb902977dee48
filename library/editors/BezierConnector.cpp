/*
 * Works out a connector's line between two anchored shapes and puts it out either on a canvas or
 * as SVG text. Both outputs take their points from CurvePoints and then transform them, so they
 * follow the same path. The number of points, four or two, decides between curve and straight
 * line. The arrow heads are built separately: on the canvas the size is scaled by the helper, in
 * SVG it is fixed.
 */
#include "BezierConnector.h"

#include "SmartVectorGraphics.h"

#include "rtl/Canvas.h"

namespace {

// The initialiser does the work: it registers the class during static initialisation, without any
// call from elsewhere.
const bool BezierConnectorRegistered = [] {
    StreamObjectAdapter().RegisterClass(StreamObjectClass<TBezierConnector>());
    return true;
}();

// The curve in page units: four points for a curve, two for a straight line.
QVector<TPoint> CurvePoints(const TShape *source, TAnchorHandle sa, const TShape *destination, TAnchorHandle da)
{
    using namespace TShapeHelper;
    const TPoint s = source->GetAnchorPoint(sa);
    const TPoint d = destination->GetAnchorPoint(da);
    if (sa != da) {
        // Ends on one vertical or horizontal line are joined directly. This applies only to
        // differing handles; equal ones still bow outwards.
        if (s.X == d.X || s.Y == d.Y)
            return {s, d};
        const TPoint ns = GetAnchorNormVektor(source, sa);
        const TPoint nd = GetAnchorNormVektor(destination, da);
        // Each control point lies half the anchored side's length out from its end. From the right
        // side of a shape 60 high, anchored at (100, 30), it is (130, 30).
        const int hs = GetAnchorSize(source, sa) / 2;
        const int hd = GetAnchorSize(destination, da) / 2;
        return {s, TPoint(s.X + ns.X * hs, s.Y + ns.Y * hs), TPoint(d.X + nd.X * hd, d.Y + nd.Y * hd), d};
    }
    // With equal handles the distance is half the extent across the side instead: for two top
    // anchors, half of each shape's height. A shape 60 high anchored at (50, 100) gets (50, 70).
    const int sw = source->Width() / 2;
    const int sh = source->Height() / 2;
    const int dw = destination->Width() / 2;
    const int dh = destination->Height() / 2;
    switch (sa) {
    case ahTop: return {s, TPoint(s.X, s.Y - sh), TPoint(d.X, d.Y - dh), d};
    case ahRight: return {s, TPoint(s.X + sw, s.Y), TPoint(d.X + dw, d.Y), d};
    case ahBottom: return {s, TPoint(s.X, s.Y + sh), TPoint(d.X, d.Y + dh), d};
    case ahLeft: return {s, TPoint(s.X - sw, s.Y), TPoint(d.X - dw, d.Y), d};
    default: return {s, d}; // both ends on the centre or on no anchor: a straight line
    }
}

QString ColorText(TColor color)
{
    // Resolves system colours to real ones first. Each part is padded to two digits, so red 255,
    // green 128, blue 0 gives #FF8000.
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

namespace TShapeHelper {

TPoint GetAnchorNormVektor(const TShape *, TAnchorHandle anchor)
{
    // Y grows downwards, so the top side points to -1. The shape itself plays no part in the
    // result.
    switch (anchor) {
    case ahTop: return TPoint(0, -1);
    case ahRight: return TPoint(1, 0);
    case ahBottom: return TPoint(0, 1);
    case ahLeft: return TPoint(-1, 0);
    default: return TPoint(0, 0);
    }
}

int GetAnchorSize(const TShape *shape, TAnchorHandle anchor)
{
    switch (anchor) {
    case ahTop:
    case ahBottom: return shape->Width();
    case ahRight:
    case ahLeft: return shape->Height();
    default: return 0;
    }
}

} // namespace TShapeHelper

void TBezierConnector::Draw(TShapeDrawHelper *drawInfo)
{
    if (!Source() || !Destination())
        return;
    QVector<TPoint> points = CurvePoints(Source(), SourceHandle(), Destination(), DestinationHandle());
    // The control points are transformed along with the ends, so the curve keeps its form at any
    // scale.
    for (TPoint &p : points)
        p = drawInfo->TransformPoint(p);
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Pen = Pen;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Pen.Color;
    const int l6 = drawInfo->TransformW(6);
    const int w3 = drawInfo->TransformW(3);
    if (points.size() == 4) {
        canvas->PolyBezier(points);
        // A cubic curve arrives along the line from its third point to its fourth, so these two
        // give the head its direction.
        SmartVectorGraphics::DrawArrow(canvas, points[3], points[2], l6, w3);
    } else {
        canvas->MoveTo(points[0].X, points[0].Y);
        canvas->LineTo(points[1].X, points[1].Y);
        SmartVectorGraphics::DrawArrow(canvas, points[1], points[0], l6, w3);
    }
}

void TBezierConnector::GetSVGPath(TShapeDrawHelper *drawInfo, QStringList &svg)
{
    if (!Source() || !Destination())
        return;
    QVector<TPoint> p = CurvePoints(Source(), SourceHandle(), Destination(), DestinationHandle());
    for (TPoint &point : p)
        point = drawInfo->TransformPoint(point);
    const QString color = ColorText(Pen.Color);
    if (p.size() == 4) {
        svg.append(QString::asprintf("<path d=\"M %d,%d C %d,%d %d,%d %d,%d\" stroke=\"", p[0].X, p[0].Y, p[1].X,
                                     p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y) +
                   color + QStringLiteral("\" fill=\"none\" pointer-events=\"none\" />"));
    } else {
        svg.append(QString::asprintf("<path d=\"M %d,%d L %d,%d\" stroke=\"", p[0].X, p[0].Y, p[1].X, p[1].Y) + color +
                   QStringLiteral("\" fill=\"none\" pointer-events=\"none\"/>"));
    }
    // The head is laid out after the transformation, so its size does not follow the scale. For a
    // top anchor at (300, 160) the tip is (300, 161), one unit past the anchor, and the corners
    // are (297, 153) and (303, 153). Its direction comes from the handle, not from the line.
    const TPoint d = drawInfo->TransformPoint(Destination()->GetAnchorPoint(DestinationHandle()));
    TPoint tip, c1, c2;
    switch (DestinationHandle()) {
    case ahTop: tip = {d.X, d.Y + 1}, c1 = {d.X - 3, d.Y - 7}, c2 = {d.X + 3, d.Y - 7}; break;
    case ahRight: tip = {d.X - 1, d.Y}, c1 = {d.X + 7, d.Y - 3}, c2 = {d.X + 7, d.Y + 3}; break;
    case ahBottom: tip = {d.X, d.Y - 1}, c1 = {d.X + 3, d.Y + 7}, c2 = {d.X - 3, d.Y + 7}; break;
    case ahLeft: tip = {d.X + 1, d.Y}, c1 = {d.X - 7, d.Y + 3}, c2 = {d.X - 7, d.Y - 3}; break;
    // Any other handle gives no direction for a head, so only the line has been appended.
    default: return;
    }
    svg.append(
        QString::asprintf("<path d=\"M %d %d L %d %d L %d %d Z\" stroke= \"", tip.X, tip.Y, c1.X, c1.Y, c2.X, c2.Y) +
        color + QStringLiteral("\" fill=\"") + color + QStringLiteral("\" pointer-events=\"none\"></path>"));
}
