/*
 * Checks the time zone list and the rules derived for each zone against zones with known
 * behaviour. A zone is looked up by its Windows key and is then asked either for the rules of a
 * whole year or for its offset at one UTC moment. Biases are minutes in the Windows sense, UTC =
 * local time + bias, so places east of Greenwich have negative values. The year rules keep the
 * daylight part apart, while the offset at a moment already contains it.
 */
#include "KV.Utils.Datetime.Timezones.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

namespace {

const QString kCentralEurope = QStringLiteral("W. Europe Standard Time");

TDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0, 0); }

} // namespace

TEST(TimeZones, ListRunsFromWestToEastAndIsFoundByExactKey)
{
    TTimeZones *zones = TimeZones();
    ASSERT_GT(zones->Count(), 50);
    // Several zones share an offset, so equal neighbours are allowed; only a step back to the west
    // fails.
    for (int i = 1; i < zones->Count(); ++i)
        ASSERT_GE(zones->Items(i - 1)->TZI().Bias, zones->Items(i)->TZI().Bias) << i;
    EXPECT_EQ(zones->Items(0)->TZI().Bias, 720); // UTC-12:00
    EXPECT_LE(zones->Items(zones->Count() - 1)->TZI().Bias, -720); // UTC+12:00 or further east

    const int index = zones->GetIDByKey(kCentralEurope);
    ASSERT_GE(index, 0);
    EXPECT_EQ(zones->GetByKey(kCentralEurope), zones->Items(index));
    EXPECT_EQ(zones->GetByKey(kCentralEurope)->Key(), kCentralEurope);
    EXPECT_TRUE(zones->GetByKey(kCentralEurope)->DisplayName().startsWith("(UTC+01:00) "));
    EXPECT_NE(zones->GetByKey("India Standard Time"), nullptr); // known to Qt only by an old alias
    EXPECT_EQ(zones->GetByKey(kCentralEurope.toLower()), nullptr);
    EXPECT_EQ(zones->GetIDByKey("No Such Standard Time"), -1);
    EXPECT_EQ(zones->WindowsTimeZone(), nullptr);
}

TEST(TimeZones, RulesOfAYearComeFromTheZonesTransitions)
{
    struct Case
    {
        const char *key;
        int bias, daylightBias;
        // Week and hour follow the Windows form of a transition date: week 5 means the last such
        // weekday of the month, and the hour is the wall clock time before the switch. Berlin
        // leaves summer time at 01:00 UTC, which its clocks show as 3. A month of 0 means the zone
        // has no daylight time that year.
        int dstMonth, dstWeek, dstHour;
        int stdMonth, stdWeek, stdHour;
    };
    // clang-format off
    const Case cases[] = {
        {"W. Europe Standard Time", -60, -60, 3, 5, 2, 10, 5, 3},
        {"Eastern Standard Time", 300, -60, 3, 2, 2, 11, 1, 2},
        {"AUS Eastern Standard Time", -600, -60, 10, 1, 2, 4, 1, 3},
        {"India Standard Time", -330, 0, 0, 0, 0, 0, 0, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const TDynamicTimeZoneInformation tzi = TimeZoneInfo::Information(TimeZoneInfo::ZoneOfKey(c.key), 2023);
        EXPECT_EQ(tzi.Bias, c.bias);
        EXPECT_EQ(tzi.StandardBias, 0);
        EXPECT_EQ(tzi.DaylightBias, c.daylightBias);
        EXPECT_EQ(tzi.DaylightDate.wMonth, c.dstMonth);
        EXPECT_EQ(tzi.DaylightDate.wDay, c.dstWeek);
        EXPECT_EQ(tzi.DaylightDate.wHour, c.dstHour);
        EXPECT_EQ(tzi.StandardDate.wMonth, c.stdMonth);
        EXPECT_EQ(tzi.StandardDate.wDay, c.stdWeek);
        EXPECT_EQ(tzi.StandardDate.wHour, c.stdHour);
        if (c.dstMonth != 0) {
            EXPECT_EQ(tzi.DaylightDate.wDayOfWeek, 0); // Sunday
            EXPECT_EQ(tzi.StandardDate.wDayOfWeek, 0);
        }
    }
}

TEST(TimeZones, OffsetAndDaylightBelongToTheMomentAskedFor)
{
    const TTimeZone *berlin = TimeZones()->GetByKey(kCentralEurope);
    const TTimeZone *sydney = TimeZones()->GetByKey("AUS Eastern Standard Time");
    ASSERT_TRUE(berlin && sydney);
    struct Case
    {
        const TTimeZone *zone;
        TDateTime utc;
        // Standard and daylight bias together: Berlin in July is -60 + -60 = -120.
        int bias;
        bool daylight;
    };
    // clang-format off
    const Case cases[] = {
        {berlin, Utc(2023, 1, 15, 12), -60, false},
        {berlin, Utc(2023, 7, 1, 12), -120, true},
        // The switch happens at 01:00 UTC (02:00 local standard time); a UTC
        // moment must not be compared with the local-time rule.
        {berlin, Utc(2023, 3, 26, 0, 59), -60, false},
        {berlin, Utc(2023, 3, 26, 1, 30), -120, true},
        {berlin, Utc(2023, 10, 29, 0, 30), -120, true},
        {berlin, Utc(2023, 10, 29, 1, 30), -60, false},
        // Germany kept standard time all summer in 1975: this year's rules
        // do not hold for every year.
        {berlin, Utc(1975, 7, 1, 12), -60, false},
        {sydney, Utc(2023, 1, 15, 12), -660, true},
        {sydney, Utc(2023, 7, 15, 12), -600, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone->Key().toStdString() + " " + DateTimeToQDateTime(c.utc).toString().toStdString());
        EXPECT_EQ(c.zone->BiasAt(c.utc), c.bias);
        EXPECT_EQ(c.zone->IsDaylightAt(c.utc), c.daylight);
        // A TDateTime counts days, so the bias in minutes is divided by 1440: -120 moves the clock
        // forward by 2 hours. The tolerance of 1e-9 days is less than a tenth of a millisecond.
        EXPECT_NEAR(c.zone->UTCToLocal(c.utc), c.utc - c.bias / 1440.0, 1e-9);
    }
}
