/*
 * Draws the decorations at connector ends and lines with rounded corners, and measures how far a
 * point is from such a line. The decorations share one local frame: TDirection turns two points
 * into a tip, a unit vector along the line and one across it, and At converts a pair of distances
 * in that frame back to a canvas point. RoundPolyline goes from corner to corner using the
 * canvas's current position, so the order of its MoveTo, LineTo and Arc calls decides what is
 * joined.
 */
#include "SmartVectorGraphics.h"

#include "SmartVectors.h"

#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <algorithm>

using namespace SmartVectors;

namespace SmartVectorGraphics {

namespace {

// The unit vector from tip towards toward and its perpendicular.
struct TDirection
{
    // Declared before D because members are initialised in declaration order and D is computed
    // from Tip.
    TVector Tip;
    TVector D;
    TVector N;

    TDirection(const TPoint &tip, const TPoint &toward)
        : Tip(PointToVector(tip))
        , D(Subtract(PointToVector(toward), Tip))
    {
        // When both points are equal D stays zero and N with it; At then returns the tip for
        // whatever distances, and the decoration shrinks to a point.
        Normalize(D);
        N = Perpendicular(D);
    }
    // Tip + along·D + across·N, as a point.
    TPoint At(double along, double across) const
    {
        return VectorToPoint(Add(Add(Tip, Mult(D, along)), Mult(N, across)));
    }
};

} // namespace

void DrawArrow(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length, double halfWidth)
{
    const TDirection d(tip, toward);
    canvas->Polygon({tip, d.At(length, halfWidth), d.At(length, -halfWidth), tip});
}

void DrawArrowSimple(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length, double halfWidth)
{
    const TDirection d(tip, toward);
    const TPoint a = d.At(length, halfWidth);
    const TPoint b = d.At(length, -halfWidth);
    canvas->MoveTo(a.X, a.Y);
    canvas->LineTo(tip.X, tip.Y);
    canvas->LineTo(b.X, b.Y);
}

void DrawDiamond(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length, double halfWidth)
{
    const TDirection d(tip, toward);
    canvas->Polygon({tip, d.At(length, halfWidth), d.At(2 * length, 0), d.At(length, -halfWidth), tip});
}

void DrawCut(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length, double halfWidth)
{
    const TDirection d(tip, toward);
    // The ends lie half a length either side of the point one length from the tip: from (0, 0)
    // towards (100, 0), length 8 and half width 3 give (12, 3) and (4, -3).
    const TPoint a = d.At(1.5 * length, halfWidth);
    const TPoint b = d.At(0.5 * length, -halfWidth);
    canvas->MoveTo(a.X, a.Y);
    canvas->LineTo(b.X, b.Y);
}

void RoundPolyline(TCanvas *canvas, const QVector<TPoint> &points, int radius)
{
    if (points.size() <= 2 || radius == 0) {
        canvas->Polyline(points);
        return;
    }
    QVector<TPoint> p;
    p.reserve(points.size());
    TPoint previous(2147483647, 2147483647);
    for (const TPoint &point : points) {
        if (!Equal(point, previous))
            p.append(point);
        previous = point;
    }
    const int count = int(p.size());
    canvas->MoveTo(p[0].X, p[0].Y);
    for (int i = 1; i <= count - 2; ++i) {
        const TVector d1 = Subtract(PointToVector(p[i]), PointToVector(p[i - 1]));
        const TVector d2 = Subtract(PointToVector(p[i + 1]), PointToVector(p[i]));
        if (VLength(d1) == 0 || VLength(d2) == 0)
            continue;
        // A straight run gets no arc, so this line covers the stretch from A to B that the MoveTo
        // below skips.
        if (IsParallel(d1, d2))
            canvas->LineTo(p[i + 1].X, p[i + 1].Y);
        // The last corner of a longer line may use the whole last segment:
        // nothing follows it that needs the other half.
        const double secondLimit = (i == count - 2 && count >= 4) ? VLength(d2) : VLength(d2) / 2;
        // Half of a segment is left to the corner at its other end: radius 20 between segments of
        // 30 and 100 gives 15.
        const double r = std::min({double(radius), VLength(d1) / 2, secondLimit});
        TVector u = d1;
        TVector v = d2;
        Normalize(u);
        Normalize(v);
        const TPoint a = VectorToPoint(Subtract(PointToVector(p[i]), Mult(u, r)));
        const TPoint b = VectorToPoint(Add(PointToVector(p[i]), Mult(v, r)));
        // The signed radius of the circle touching both segments at A and B.
        const int k = u.X != v.X ? int(Round((u.Y + v.Y) * r / (u.X - v.X))) : 0;
        // For a corner at (100, 0) turning from right to down with r 10, A is (90, 0), B is (100,
        // 10), k is 10 and the centre (90, 10). Turning up instead gives k -10 and the centre (90,
        // -10).
        const TPoint c = VectorToPoint(Add(PointToVector(a), Mult(Perpendicular(u), k)));
        canvas->LineTo(a.X, a.Y);
        if (k != 0) {
            // The canvas draws arcs counter-clockwise, so the ends swap with
            // the turn's direction.
            if (k > 0)
                canvas->Arc(c.X - k, c.Y + k, c.X + k, c.Y - k, b.X, b.Y, a.X, a.Y);
            else
                canvas->Arc(c.X - k, c.Y + k, c.X + k, c.Y - k, a.X, a.Y, b.X, b.Y);
        }
        canvas->MoveTo(b.X, b.Y);
    }
    canvas->LineTo(p[count - 1].X, p[count - 1].Y);
}

double DistancePointRoundPolyline(const TPoint &point, const QVector<TPoint> &points, int /*radius*/)
{
    double result = 2147483647;
    for (qsizetype j = 0; j + 1 < points.size(); ++j) {
        // DistancePointLine returns -1 for a segment without length, which would win the minimum,
        // so equal neighbours are measured as a single point.
        const double d = Equal(points[j], points[j + 1]) ? DistancePointPoint(point, points[j])
                                                         : DistancePointLine(point, points[j], points[j + 1]);
        result = std::min(result, d);
    }
    return result;
}

} // namespace SmartVectorGraphics
