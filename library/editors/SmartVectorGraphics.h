#pragma once

#include "PendralGlobal.h"

#include "rtl/Types.h"

#include <QVector>

class TCanvas;

// The decorations of connector lines and the polyline with rounded corners
// they are drawn on. Tip and Toward give the direction (the decoration lies
// from Tip towards Toward); lengths are canvas pixels.
namespace SmartVectorGraphics {

// A filled triangle in the canvas pen and brush.
PENDRAL_EXPORT void DrawArrow(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length,
                              double halfWidth);
// An open V of two lines.
PENDRAL_EXPORT void DrawArrowSimple(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length,
                                    double halfWidth);
// A filled diamond twice the length long.
PENDRAL_EXPORT void DrawDiamond(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length,
                                double halfWidth);
// One slanted line across the direction.
PENDRAL_EXPORT void DrawCut(TCanvas *canvas, const TPoint &tip, const TPoint &toward, double length, double halfWidth);
// The polyline with every corner rounded by an arc of at most the radius;
// repeated points are dropped first.
PENDRAL_EXPORT void RoundPolyline(TCanvas *canvas, const QVector<TPoint> &points, int radius);
// The distance of the point from the polyline's straight segments (the
// rounding is left out); 2147483647 for fewer than two points.
PENDRAL_EXPORT double DistancePointRoundPolyline(const TPoint &point, const QVector<TPoint> &points, int radius);

} // namespace SmartVectorGraphics
