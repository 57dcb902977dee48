/*
 * Checks the arithmetic on points and vectors and the drawing built on it: polylines with rounded
 * corners, arrow heads and other decorations, and distances from lines. Drawing goes to a
 * recording canvas, and the tests compare the recorded calls with points worked out by hand.
 * Heights grow downwards, while arc angles are in degrees, start in the east and grow
 * counter-clockwise.
 */
#include "SmartVectorGraphics.h"
#include "SmartVectors.h"

#include "rtl/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace SmartVectors;
using namespace SmartVectorGraphics;

namespace {

// The parentheses of the call hold the commas of a braced list together, which a test macro would
// otherwise take for separate arguments.
QVector<TPoint> Pts(std::initializer_list<TPoint> points) { return QVector<TPoint>(points); }

} // namespace

TEST(SmartVectors, DistanceOfAPointFromASegment)
{
    struct Case
    {
        TPoint P, A, B;
        // The expected -1 marks a segment whose ends coincide. It is smaller than any real
        // distance, so code that looks for the nearest segment has to leave it out.
        double Distance;
    };
    // clang-format off
    const Case cases[] = {
        {{5, 5},  {0, 0}, {10, 0}, 5},   // above the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5},   // beyond the start: the nearer end
        {{13, 4}, {0, 0}, {10, 0}, 5},   // beyond the end
        {{5, 5},  {0, 0}, {0, 0},  -1},  // a segment without length
        {{0, 7},  {0, 0}, {10, 0}, 7},   // at the start itself the end counts
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(DistancePointLine(c.P, c.A, c.B), c.Distance) << c.P.X << "," << c.P.Y;
    EXPECT_DOUBLE_EQ(DistancePointPoint({0, 0}, {3, 4}), 5);
}

TEST(SmartVectors, ArithmeticRoundsHalvesToEven)
{
    // Rounding halves away from zero would give 1, 3 and -3 where 0, 2 and -2 are expected here
    // and below.
    EXPECT_EQ(VectorToPoint({0.5, 1.5}), TPoint(0, 2));
    EXPECT_EQ(VectorToPoint({2.5, -2.5}), TPoint(2, -2));
    // The vector (x, y) becomes (-y, x), which keeps its length.
    EXPECT_EQ(VectorToPoint(Perpendicular({3, 4})), TPoint(-4, 3));
    TVector zero {0, 0};
    // A vector of length 0 has no direction and stays as it is instead of being divided by its
    // length.
    Normalize(zero);
    EXPECT_EQ(VectorToPoint(zero), TPoint(0, 0));
    TVector v {3, 4};
    Normalize(v);
    EXPECT_DOUBLE_EQ(VLength(v), 1);
    // Step by step: (1, 2) + (3, 4) = (4, 6), less (1, 1) = (3, 5), times 2 = (6, 10).
    EXPECT_EQ(VectorToPoint(Mult(Subtract(Add({1, 2}, {3, 4}), {1, 1}), 2)), TPoint(6, 10));
    EXPECT_TRUE(IsParallel({1, 0}, {-2, 0}));
    EXPECT_TRUE(IsParallel({1, 1}, {1, -1})); // the components are compared by size
    EXPECT_FALSE(IsParallel({1, 0}, {1, 1}));
}

TEST(SmartVectorGraphics, RoundsACornerWithAQuarterArc)
{
    TRecordingCanvas canvas;
    // The radius of 10 cuts both segments 10 short of the corner at (100, 0), so the circle's
    // centre is (90, 10).
    RoundPolyline(&canvas, Pts({{0, 0}, {100, 0}, {100, 100}}), 10);
    const auto &calls = canvas.Calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].Op, TCanvasOp::Line);
    EXPECT_EQ(calls[0].Points, Pts({{0, 0}, {90, 0}}));
    EXPECT_EQ(calls[1].Op, TCanvasOp::Arc);
    // The rectangle encloses the whole circle, 20 each way, though just a quarter of it is drawn.
    EXPECT_EQ(calls[1].Rect, TRect(80, 0, 100, 20));
    EXPECT_DOUBLE_EQ(calls[1].StartAngle, 0); // from (100, 10), east of the centre
    EXPECT_DOUBLE_EQ(calls[1].SpanAngle, 90); // up to (90, 0)
    EXPECT_EQ(calls[2].Op, TCanvasOp::Line);
    EXPECT_EQ(calls[2].Points, Pts({{100, 10}, {100, 100}}));
}

TEST(SmartVectorGraphics, DrawsAPlainPolylineWithoutCornersToRound)
{
    // A radius of 0 and a line with no inner point both leave nothing to round, so all points go
    // out in a single call.
    for (const auto &[points, radius] :
         {std::pair {Pts({{0, 0}, {100, 0}, {100, 100}}), 0}, std::pair {Pts({{0, 0}, {100, 0}}), 10}}) {
        TRecordingCanvas canvas;
        RoundPolyline(&canvas, points, radius);
        ASSERT_EQ(canvas.Calls().size(), 1);
        EXPECT_EQ(canvas.Calls()[0].Op, TCanvasOp::Polyline);
        EXPECT_EQ(canvas.Calls()[0].Points, points);
    }
    // A repeated point is dropped: one straight line remains.
    TRecordingCanvas canvas;
    RoundPolyline(&canvas, Pts({{0, 0}, {0, 0}, {50, 0}}), 10);
    ASSERT_EQ(canvas.Calls().size(), 1);
    EXPECT_EQ(canvas.Calls()[0].Points, Pts({{0, 0}, {50, 0}}));
}

TEST(SmartVectorGraphics, TurningTheOtherWaySwapsTheArcEnds)
{
    TRecordingCanvas canvas;
    // The span stays positive whichever way the path turns. Here the arc starts where the path
    // enters the corner; in the right turn above it starts where the path leaves it.
    RoundPolyline(&canvas, Pts({{0, 100}, {100, 100}, {100, 0}}), 10);
    const auto arcs = canvas.CallsOf(TCanvasOp::Arc);
    ASSERT_EQ(arcs.size(), 1);
    EXPECT_EQ(arcs[0].Rect, TRect(80, 80, 100, 100));
    EXPECT_DOUBLE_EQ(arcs[0].StartAngle, -90); // from (90, 100), below the centre
    EXPECT_DOUBLE_EQ(arcs[0].SpanAngle, 90); // round to (100, 90)
}

TEST(SmartVectorGraphics, DecorationsLieAlongTheDirection)
{
    TRecordingCanvas canvas;
    // The second point gives the direction alone: the head is 6 long and 3 to each side, although
    // that point is 10 away.
    DrawArrow(&canvas, {0, 0}, {10, 0}, 6, 3);
    DrawDiamond(&canvas, {0, 0}, {0, 10}, 6, 3);
    DrawArrowSimple(&canvas, {0, 0}, {10, 0}, 6, 3);
    DrawCut(&canvas, {0, 0}, {10, 0}, 6, 3);
    const auto &c = canvas.Calls();
    // The simple arrow takes two calls, one for each side; the other three shapes take one each.
    ASSERT_EQ(c.size(), 5);
    EXPECT_EQ(c[0].Points, Pts({{0, 0}, {6, 3}, {6, -3}, {0, 0}}));
    EXPECT_EQ(c[1].Points, Pts({{0, 0}, {-3, 6}, {0, 12}, {3, 6}, {0, 0}}));
    EXPECT_EQ(c[2].Points, Pts({{6, 3}, {0, 0}}));
    EXPECT_EQ(c[3].Points, Pts({{0, 0}, {6, -3}}));
    // The cut is a slanted stroke whose middle lies 6 along the line, at (6, 0).
    EXPECT_EQ(c[4].Points, Pts({{9, 3}, {3, -3}}));
}

TEST(SmartVectorGraphics, DistanceFromAPolylineIsToItsStraightSegments)
{
    // The repeated point makes a segment without length, and its -1 must not pass for the smallest
    // distance.
    const QVector<TPoint> line = Pts({{0, 0}, {100, 0}, {100, 0}, {100, 100}});
    EXPECT_DOUBLE_EQ(DistancePointRoundPolyline({50, 4}, line, 10), 4);
    EXPECT_DOUBLE_EQ(DistancePointRoundPolyline({103, 50}, line, 10), 3);
    // One point forms no segment, so the largest 32-bit integer comes back in place of a distance.
    EXPECT_DOUBLE_EQ(DistancePointRoundPolyline({5, 5}, Pts({{1, 1}}), 10), 2147483647);
}
