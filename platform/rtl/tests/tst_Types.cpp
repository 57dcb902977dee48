/*
 * Pins date values, rectangle edges and font heights to known numbers, each case with values of
 * its own.
 */
#include "rtl/DateUtils.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <gtest/gtest.h>

TEST(TDateTime, KnownDaysAndNegativeValuesKeepAPositiveTime)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2023, 10, 3), 45202.0);
    // The whole part counts days and the fraction is added forwards: day -1 is 29 December 1899,
    // and .25 is 6:00 on that day, not six hours before it.
    const QDateTime dt = DateTimeToQDateTime(-1.25);
    EXPECT_EQ(dt.date(), QDate(1899, 12, 29));
    EXPECT_EQ(dt.time(), QTime(6, 0));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(dt), -1.25);
    EXPECT_THROW(EncodeDate(2023, 2, 30), EConvertError);
    EXPECT_EQ(DayOfWeek(EncodeDate(2023, 10, 1)), 1); // a Sunday
}

TEST(TDateTime, TimeOfDayRoundTripsToTheMillisecond)
{
    const TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999);
    int h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    EXPECT_EQ(h * 10000000 + m * 100000 + s * 1000 + ms, 235959999);
}

TEST(TRect, EdgesAreExclusive)
{
    const TRect r = Bounds(10, 20, 5, 5);
    EXPECT_TRUE(r.Contains(Point(10, 20)));
    EXPECT_FALSE(r.Contains(Point(15, 20)));
    TRect out;
    // The first rectangle ends at x = 15, where the other begins, so they share no point.
    EXPECT_FALSE(IntersectRect(out, r, Bounds(15, 20, 5, 5)));
    EXPECT_TRUE(IntersectRect(out, r, Bounds(12, 22, 10, 10)));
    EXPECT_EQ(out, Rect(12, 22, 15, 25));
}

TEST(TFont, HeightFollowsPointsAndResolution)
{
    TFont f;
    f.Size = 9;
    // The height is -points * resolution / 72: 9 * 96 / 72 = 12, and at 144 per inch 18.
    EXPECT_EQ(f.Height(), -12);
    f.PixelsPerInch = 144;
    EXPECT_EQ(f.Height(), -18);
    f.SetHeight(-24);
    EXPECT_EQ(f.Size, 12);
}
