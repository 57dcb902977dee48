/*
 * Checks calendar arithmetic on periods from a day to a decade against fixed dates, mostly through
 * tables of inputs and expected results. Weeks run from Monday to Sunday as in ISO 8601, while
 * quarters, years and decades begin on calendar boundaries. The start of a period is the base the
 * other results can be read from: stepping lands on a start, and the last day is the day before
 * the next one. Days are the exception, since they keep their time of day and are counted as a
 * plain difference.
 */
#include "Pendral.DatePeriods.h"
#include "SmartUtils.h"
#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

using namespace DatePeriods;

namespace {

// Yields midnight of the day. A TDateTime counts days with the time as a fraction, so the tests
// add 0.5 for noon and 0.25 for six in the morning. Binary fractions hold both exactly, which lets
// EXPECT_EQ compare without a tolerance.
TDateTime D(int year, int month, int day) { return EncodeDate(year, month, day); }

struct PeriodCase
{
    TDateTime Date;
    TTimeLineUnit Unit;
    TDateTime Expected;
};

} // namespace

// The rows sit on the edges of periods. 1 January 2025 is a Wednesday, so its week starts on
// Monday, 30 December 2024. May lies in the quarter from April to June, and 2030 opens its own
// decade instead of closing the one from 2020.
TEST(DatePeriods, FirstDayOfEveryUnit)
{
    // clang-format off
    const PeriodCase cases[] = {
        {D(2024, 1, 3),  tlWeek,    D(2024, 1, 1)},
        {D(2024, 1, 7),  tlWeek,    D(2024, 1, 1)},   // Sunday ends the ISO week
        {D(2025, 1, 1),  tlWeek,    D(2024, 12, 30)},
        {D(2024, 5, 15), tlMonth,   D(2024, 5, 1)},
        {D(2024, 5, 15), tlQuartal, D(2024, 4, 1)},
        {D(2024, 12, 31), tlQuartal, D(2024, 10, 1)},
        {D(2024, 5, 15), tlYear,    D(2024, 1, 1)},
        {D(2024, 5, 15), tl10Years, D(2020, 1, 1)},
        {D(2030, 1, 1),  tl10Years, D(2030, 1, 1)},
    };
    // clang-format on
    for (const PeriodCase &c : cases)
        EXPECT_EQ(FirstDayOfPeriod(c.Date, c.Unit), c.Expected) << c.Unit << " " << c.Date;
    // The day unit hands the value back with its time, while a longer unit drops it.
    const TDateTime noon = D(2024, 5, 15) + 0.5;
    EXPECT_EQ(FirstDayOfPeriod(noon, tlDay), noon);
    EXPECT_EQ(FirstDayOfPeriod(noon, tlMonth), D(2024, 5, 1));
}

// A week is identified by its Monday unless it crosses New Year. Then a day inside its ISO year
// stands for it: 1 January for week 1 of 2025, 31 December for week 53 of 2020. The second and
// third checks take two days of that week 53 and must get the same identifier.
TEST(DatePeriods, WeeksAcrossNewYearAreNamedAfterTheirIsoYear)
{
    EXPECT_EQ(DayIDOfPeriod(D(2024, 12, 30), tlWeek), D(2025, 1, 1)); // week 1 of 2025
    EXPECT_EQ(DayIDOfPeriod(D(2021, 1, 3), tlWeek), D(2020, 12, 31)); // week 53 of 2020
    EXPECT_EQ(DayIDOfPeriod(D(2020, 12, 28), tlWeek), D(2020, 12, 31));
    EXPECT_EQ(DayIDOfPeriod(D(2024, 3, 6), tlWeek), D(2024, 3, 4));
    EXPECT_EQ(DayIDOfPeriod(D(2024, 3, 6), tlQuartal), D(2024, 1, 1));
}

TEST(DatePeriods, IncPeriodStepsWholePeriods)
{
    // Steps count from the start of the period, not from the given day. Thus 31 January plus one
    // month is 1 February, with no clipping to the end of February. Nine quarters back from the
    // first quarter of 2024 is the fourth of 2021.
    EXPECT_EQ(IncPeriod(D(2024, 11, 15), tlQuartal, 1), D(2025, 1, 1));
    EXPECT_EQ(IncPeriod(D(2024, 2, 15), tlQuartal, -1), D(2023, 10, 1));
    EXPECT_EQ(IncPeriod(D(2024, 2, 15), tlQuartal, -9), D(2021, 10, 1));
    EXPECT_EQ(IncPeriod(D(2024, 2, 15), tlQuartal, 12), D(2027, 1, 1));
    EXPECT_EQ(IncPeriod(D(2024, 1, 31), tlMonth, 1), D(2024, 2, 1));
    EXPECT_EQ(IncPeriod(D(2024, 1, 31), tlMonth, -13), D(2022, 12, 1));
    EXPECT_EQ(IncPeriod(D(2024, 1, 3), tlWeek, 2), D(2024, 1, 15));
    EXPECT_EQ(IncPeriod(D(2024, 2, 29), tlYear, 1), D(2025, 1, 1));
    EXPECT_EQ(IncPeriod(D(2024, 2, 29), tl10Years, 1), D(2030, 1, 1));
    EXPECT_EQ(IncPeriod(D(2024, 2, 29) + 0.25, tlDay, 3), D(2024, 3, 3) + 0.25);
}

TEST(DatePeriods, LastDayOfPeriod)
{
    EXPECT_EQ(LastDayOfPeriod(D(2024, 2, 10), tlMonth), D(2024, 2, 29));
    EXPECT_EQ(LastDayOfPeriod(D(2023, 2, 10), tlMonth), D(2023, 2, 28));
    EXPECT_EQ(LastDayOfPeriod(D(2024, 2, 10), tlQuartal), D(2024, 3, 31));
    // 31 December 2024 is a Tuesday, so its week ends on Sunday, 5 January 2025.
    EXPECT_EQ(LastDayOfPeriod(D(2024, 12, 31), tlWeek), D(2025, 1, 5));
    EXPECT_EQ(LastDayOfPeriod(D(2024, 2, 10), tl10Years), D(2029, 12, 31));
    EXPECT_EQ(LastDayOfPeriod(D(2024, 2, 10), tlDay), D(2024, 2, 10));
}

TEST(DatePeriods, PeriodBetweenCountsBothEnds)
{
    // The result is the number of periods touched, so two dates in one quarter give 1, and 2019 to
    // 2031 touches the decades of 2010, 2020 and 2030. Days give the distance instead: 1 to 11
    // January is 10, in either order.
    struct Case
    {
        TDateTime First, Second;
        TTimeLineUnit Unit;
        int Expected;
    };
    // clang-format off
    const Case cases[] = {
        {D(2024, 1, 10), D(2024, 3, 20),  tlQuartal, 1},
        {D(2024, 3, 20), D(2024, 4, 1),   tlQuartal, 2},
        {D(2023, 12, 1), D(2024, 1, 1),   tlQuartal, 2},
        {D(2024, 1, 31), D(2024, 2, 1),   tlMonth,   2},
        {D(2023, 11, 5), D(2024, 2, 1),   tlMonth,   4},
        {D(2023, 6, 1),  D(2024, 1, 1),   tlYear,    2},
        {D(2019, 6, 1),  D(2031, 1, 1),   tl10Years, 3},
        {D(2024, 1, 1),  D(2024, 1, 11),  tlDay,     10},
        {D(2024, 1, 11), D(2024, 1, 1),   tlDay,     10},
        {D(2024, 3, 4),  D(2024, 3, 10),  tlWeek,    1},
        {D(2024, 3, 4),  D(2024, 3, 11),  tlWeek,    2},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(PeriodBetween(c.First, c.Second, c.Unit), c.Expected) << c.Unit << " " << c.First;
}

// 2020 has 53 ISO weeks, and 1 to 3 January 2021 still belong to its week 53:
// counting with week numbers against calendar years went wrong there.
TEST(DatePeriods, WeeksBetweenAcrossAYearWith53Weeks)
{
    // The expected values follow from the distance between the two Mondays, divided by 7, plus 1.
    // From 21 December 2020 to 4 January 2021 is 14 days, so 3 weeks. From 4 June 2018 to 6 June
    // 2022 is 1463 days or 209 weeks, so 210.
    struct Case
    {
        TDateTime First, Second;
        int Expected;
    };
    // clang-format off
    const Case cases[] = {
        {D(2020, 12, 21), D(2021, 1, 4),  3},  // week 52, 53, then week 1
        {D(2021, 1, 1),   D(2021, 1, 4),  2},  // week 53 of 2020 in the calendar year 2021
        {D(2021, 1, 2),   D(2021, 1, 3),  1},  // the same week 53
        {D(2020, 12, 28), D(2021, 12, 31), 53}, // week 53 of 2020 to week 52 of 2021
        {D(2019, 12, 30), D(2021, 1, 4),  54}, // week 1 of 2020 counted in 2019
        {D(2018, 6, 4),   D(2022, 6, 6),  210},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(PeriodBetween(c.First, c.Second, tlWeek), c.Expected) << c.First << " " << c.Second;
}

TEST(DatePeriods, PeriodLabelsInGerman)
{
    // The expected labels are German, so the texts are reset first and do not depend on what an
    // earlier test set.
    SmartUtils::ResetLanguageTexts();
    EXPECT_EQ(PeriodToStr(D(2024, 3, 5), tlWeek), QStringLiteral("KW10"));
    EXPECT_EQ(PeriodToStr(D(2024, 3, 5), tlQuartal), QStringLiteral("I"));
    EXPECT_EQ(PeriodToStr(D(2024, 11, 5), tlQuartal), QStringLiteral("IV"));
    EXPECT_EQ(PeriodToStr(D(2024, 3, 5), tlDay), QStringLiteral("05"));
    EXPECT_EQ(PeriodToStr(D(2024, 3, 5), tlYear), QStringLiteral("2024"));
    // The month's label is only required to exist, while a decade has none.
    EXPECT_FALSE(PeriodToStr(D(2024, 3, 5), tlMonth).isEmpty());
    EXPECT_TRUE(PeriodToStr(D(2024, 3, 5), tl10Years).isEmpty());
}
