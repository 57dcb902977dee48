/*
 * Computes with real vectors and integer points; values stay real in between, and only
 * VectorToPoint rounds. The point form of DistancePointLine hands its coordinates to the real
 * form, which projects the point onto the segment and falls back to the nearer end.
 */
#include "SmartVectors.h"

#include "rtl/KVMath.h"

#include <algorithm>
#include <cmath>

namespace SmartVectors {

bool Equal(const TPoint &a, const TPoint &b) { return a.X == b.X && a.Y == b.Y; }

double VLength(const TVector &v) { return std::sqrt(v.X * v.X + v.Y * v.Y); }

void Normalize(TVector &v)
{
    const double length = VLength(v);
    // Dividing by a length of 0 would give NaN and spoil the arithmetic that follows.
    if (length == 0)
        return;
    v.X /= length;
    v.Y /= length;
}

bool IsParallel(TVector a, TVector b)
{
    Normalize(a);
    Normalize(b);
    return std::abs(a.X) == std::abs(b.X) && std::abs(a.Y) == std::abs(b.Y);
}

TVector Add(const TVector &a, const TVector &b) { return {a.X + b.X, a.Y + b.Y}; }

TVector Subtract(const TVector &a, const TVector &b) { return {a.X - b.X, a.Y - b.Y}; }

TVector Mult(const TVector &v, double factor) { return {v.X * factor, v.Y * factor}; }

TPoint VectorToPoint(const TVector &v) { return TPoint(int(Round(v.X)), int(Round(v.Y))); }

TVector PointToVector(const TPoint &p) { return {double(p.X), double(p.Y)}; }

TVector Perpendicular(const TVector &v) { return {-v.Y, v.X}; }

double SqLineMagnitude(double x1, double y1, double x2, double y2)
{
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

double DistancePointLine(double px, double py, double x1, double y1, double x2, double y2)
{
    const double magnitude = SqLineMagnitude(x1, y1, x2, y2);
    if (magnitude < 1e-12)
        return -1;
    // The foot of the perpendicular as a fraction of the segment. For (3, 4) and the segment (0,
    // 0)-(10, 0) it is 30 / 100 = 0.3, so the foot is (3, 0) and the distance 4. For (13, 4) it is
    // 1.3, and the end (10, 0) decides with 5.
    const double u = ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / magnitude;
    if (u < 1e-6 || u > 1)
        return std::sqrt(std::min(SqLineMagnitude(px, py, x1, y1), SqLineMagnitude(px, py, x2, y2)));
    return std::sqrt(SqLineMagnitude(px, py, x1 + u * (x2 - x1), y1 + u * (y2 - y1)));
}

double DistancePointLine(const TPoint &p, const TPoint &lineStart, const TPoint &lineEnd)
{
    return DistancePointLine(p.X, p.Y, lineStart.X, lineStart.Y, lineEnd.X, lineEnd.Y);
}

double DistancePointPoint(const TPoint &a, const TPoint &b) { return std::sqrt(SqLineMagnitude(a.X, a.Y, b.X, b.Y)); }

} // namespace SmartVectors
