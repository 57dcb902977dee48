/*
 * Checks a circular gauge's value limits, the arc it paints and the angles its animations pass
 * through. The tests replace the gauge's clock with a counter they advance by hand, so an angle
 * can be checked at an exact millisecond without waiting. Painting tests render into an image and
 * sample single points on the ring. Animation tests follow a fixed order: set the maximum and
 * value, prepare, start, then move the clock and read the angle.
 */
#include "Pendral.VCL.CircularGauges.h"

#include "rtl/Canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A gauge on a clock the test moves.
struct TGaugeOnClock
{
    // The clock callback captures this, so the object must stay where it was built and not be
    // copied or moved.
    TGaugeOnClock()
    {
        Gauge.TickCount = [this] { return Now; };
        // The shorter side, 150, sets the ring's diameter and is what the tests pass to RingAt.
        Gauge.resize(161, 150);
    }
    QImage Paint()
    {
        // The image is not filled beforehand, so the gauge has to paint its whole area, corners
        // included.
        QImage image(Gauge.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        TCanvas canvas(&painter);
        Gauge.PaintTo(canvas);
        return image;
    }
    // In milliseconds. Declared before the gauge so that it is destroyed after it, as the gauge's
    // callback reads it.
    quint64 Now = 100000;
    TSmartCircularGauge Gauge;
};

// The colour on the ring at the angle, clockwise from twelve o'clock.
QColor RingAt(const QImage &image, double degrees, int side, int penWidth)
{
    // The middle of the stroke: side 150 and pen 12 give 69, with the ring covering 63 to 75.
    const double radius = (side - penWidth) / 2.0;
    const double angle = degrees * M_PI / 180;
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    // The cosine is negated because image rows count downwards. At 45 degrees the offset is about
    // 49 right and 49 up.
    return image.pixelColor((centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle))).toPoint());
}

} // namespace

TEST(SmartCircularGauge, StartsAtThreeQuartersOfAHundred)
{
    TSmartCircularGauge gauge;
    EXPECT_EQ(gauge.Value(), 75);
    EXPECT_EQ(gauge.ValueMax(), 100);
    EXPECT_EQ(gauge.AnimationMode(), caAbsolute);
    EXPECT_EQ(gauge.AnimationDuration(), 1000);
    EXPECT_EQ(gauge.ValueFont().Name, QStringLiteral("Arial"));
    EXPECT_EQ(gauge.ValueFont().Size, 40);
    EXPECT_EQ(gauge.ValuePen().Width, 10);
    // 75 of 100 is three quarters of 360 degrees.
    EXPECT_EQ(gauge.CurrentAngle(), 270);
}

TEST(SmartCircularGauge, AValueAboveTheMaximumIsIgnoredAndAZeroMaximumIsOne)
{
    TSmartCircularGauge gauge;
    gauge.SetValue(101);
    EXPECT_EQ(gauge.Value(), 75);
    // Lowering the maximum pulls the value of 75 down with it, whereas setting too high a value
    // leaves the old one.
    gauge.SetValueMax(40);
    EXPECT_EQ(gauge.Value(), 40);
    gauge.SetValueMax(0);
    EXPECT_EQ(gauge.ValueMax(), 1);
    // The value follows the requested maximum of 0, not the 1 that is stored instead.
    EXPECT_EQ(gauge.Value(), 0);
    gauge.SetValue(1);
    EXPECT_EQ(gauge.CurrentAngle(), 360);
}

TEST(SmartCircularGauge, DrawsTheValueArcClockwiseFromTwelveOClock)
{
    TGaugeOnClock g;
    TPen value;
    value.Color = RGB(255, 0, 0);
    value.Width = 12;
    g.Gauge.SetValuePen(value);
    TPen ring;
    ring.Color = RGB(0, 0, 255);
    ring.Width = 12;
    g.Gauge.SetCircularPen(ring);
    // One of four fills 0 to 90 degrees, so the sample at 45 has the value's colour and those at
    // 135 and 315 the ring's.
    g.Gauge.SetValueMax(4);
    g.Gauge.SetValue(1);
    QImage image = g.Paint();
    EXPECT_EQ(RingAt(image, 45, 150, 12), QColor(Qt::red));
    EXPECT_EQ(RingAt(image, 135, 150, 12), QColor(Qt::blue));
    EXPECT_EQ(RingAt(image, 315, 150, 12), QColor(Qt::blue));
    // At the maximum the whole ring is the value's.
    g.Gauge.SetValue(4);
    image = g.Paint();
    for (double degrees : {10.0, 100.0, 190.0, 280.0, 350.0})
        EXPECT_EQ(RingAt(image, degrees, 150, 12), QColor(Qt::red)) << degrees;
    // The corners stay in the gauge's colour.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

TEST(SmartCircularGauge, AnAbsoluteAnimationGrowsTwoHundredDegreesASecond)
{
    TGaugeOnClock g;
    g.Gauge.SetValueMax(10);
    g.Gauge.SetValue(10);
    g.Gauge.PrepareAnimation(0);
    g.Gauge.StartAnimation();
    EXPECT_EQ(g.Gauge.CurrentAngle(), 0);
    // 900 ms at 200 degrees a second is 180 degrees; 1795 ms gives 359 and 1800 ms the full 360.
    // The default duration of 1000 ms does not cut this mode short.
    g.Now += 900;
    EXPECT_EQ(g.Gauge.CurrentAngle(), 180);
    g.Now += 895;
    EXPECT_EQ(g.Gauge.CurrentAngle(), 359);
    EXPECT_TRUE(g.Gauge.AnimationIsRunning());
    g.Now += 5;
    EXPECT_EQ(g.Gauge.CurrentAngle(), 360);
    EXPECT_FALSE(g.Gauge.AnimationIsRunning());
}

TEST(SmartCircularGauge, EasedAnimationsReachTheTargetAfterTheirDuration)
{
    for (TCircularAnimation mode : {caRelative, caCubic, caSmart, caSmarter, caEaseOut}) {
        SCOPED_TRACE(int(mode));
        // A new gauge for each mode, so no animation state carries over.
        TGaugeOnClock g;
        g.Gauge.SetAnimationMode(mode);
        g.Gauge.SetValueMax(4);
        g.Gauge.SetValue(4);
        g.Gauge.PrepareAnimation(0);
        g.Gauge.StartAnimation();
        g.Now += 500;
        // For caCubic the curve gives 0.25 at half time, so 90 degrees are expected. The tolerance
        // of 1 allows for rounding.
        const int expected = int(std::lround(360 * CircularGauges::Ease(mode, 0.5)));
        EXPECT_NEAR(g.Gauge.CurrentAngle(), expected, 1);
        g.Now += 500;
        // At exactly 1000 ms the animation still counts as running; it ends one millisecond later.
        EXPECT_TRUE(g.Gauge.AnimationIsRunning());
        g.Now += 1;
        EXPECT_EQ(g.Gauge.CurrentAngle(), 360);
        EXPECT_FALSE(g.Gauge.AnimationIsRunning());
    }
}

TEST(SmartCircularGauge, TheEasingCurvesStartAtZeroAndEndAtOne)
{
    // The expected numbers fit t squared, the square root and the fourth root, at points where the
    // results are exact binary fractions.
    EXPECT_DOUBLE_EQ(CircularGauges::Ease(caCubic, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(CircularGauges::Ease(caSmart, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(CircularGauges::Ease(caSmarter, 0.0625), 0.5);
    EXPECT_EQ(CircularGauges::Ease(caEaseOut, 0), 0);
    EXPECT_EQ(CircularGauges::Ease(caEaseOut, 1), 1);
    // The elastic curve overshoots before it settles.
    double highest = 0;
    for (double t = 0; t < 1; t += 0.01)
        highest = std::max(highest, CircularGauges::Ease(caEaseOut, t));
    EXPECT_GT(highest, 1.0);
}

TEST(SmartCircularGauge, APreparedAnimationStartsAtTheValueItWasPreparedWith)
{
    TGaugeOnClock g;
    g.Gauge.SetValueMax(4);
    g.Gauge.SetValue(2);
    // With -1 the start is the value held now, 2 of 4, which is why the angle is still 180 after
    // the value becomes 4.
    g.Gauge.PrepareAnimation(-1);
    g.Gauge.SetValue(4);
    g.Gauge.StartAnimation();
    EXPECT_EQ(g.Gauge.CurrentAngle(), 180);
    // While it runs, preparing again changes nothing.
    g.Gauge.PrepareAnimation(0);
    EXPECT_EQ(g.Gauge.CurrentAngle(), 180);
    // Stopping jumps straight to the target, 4 of 4, rather than freezing at the angle reached.
    g.Gauge.StopAnimation();
    EXPECT_EQ(g.Gauge.CurrentAngle(), 360);
}
