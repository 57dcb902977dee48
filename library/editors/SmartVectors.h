#pragma once

#include "PendralGlobal.h"

#include "rtl/Types.h"

// Plain 2-D vector arithmetic for the diagram editor: real vectors and
// integer points, and the distance of a point from a segment on which every
// hit test of a connector rests. Reals become integers by rounding halves to
// the even neighbour.
struct TVector
{
    double X = 0;
    double Y = 0;
};

namespace SmartVectors {

PENDRAL_EXPORT bool Equal(const TPoint &a, const TPoint &b);
PENDRAL_EXPORT double VLength(const TVector &v);
// A vector of length 0 stays as it is.
PENDRAL_EXPORT void Normalize(TVector &v);
// Opposite directions count as parallel: the normalised components are
// compared by their absolute values.
PENDRAL_EXPORT bool IsParallel(TVector a, TVector b);
PENDRAL_EXPORT TVector Add(const TVector &a, const TVector &b);
PENDRAL_EXPORT TVector Subtract(const TVector &a, const TVector &b);
PENDRAL_EXPORT TVector Mult(const TVector &v, double factor);
PENDRAL_EXPORT TPoint VectorToPoint(const TVector &v);
PENDRAL_EXPORT TVector PointToVector(const TPoint &p);
// (X, Y) turned to (-Y, X).
PENDRAL_EXPORT TVector Perpendicular(const TVector &v);
PENDRAL_EXPORT double SqLineMagnitude(double x1, double y1, double x2, double y2);
// The distance of P from the segment (X1, Y1)-(X2, Y2); -1 for a segment
// without length. A projection within a millionth of the start counts as
// outside the segment, so the nearer end decides there.
PENDRAL_EXPORT double DistancePointLine(double px, double py, double x1, double y1, double x2, double y2);
PENDRAL_EXPORT double DistancePointLine(const TPoint &p, const TPoint &lineStart, const TPoint &lineEnd);
PENDRAL_EXPORT double DistancePointPoint(const TPoint &a, const TPoint &b);

} // namespace SmartVectors
