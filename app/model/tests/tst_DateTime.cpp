/*
 * Checks the UTC functions that turn UTC moments into local dates, day words, ranges and zone
 * texts. The fixture holds the clock, the computer's zone, the display settings and the default
 * locale at known values, since all of them are shared by the whole program, and TearDown replaces
 * or restores them. Expected moments are built with At as day numbers with a fraction for the
 * time; expected texts are German unless a context or the interface language says otherwise.
 * Within a test, changes to DateTimeDisplaySettings() stay in force for the lines after them, so
 * the order of the checks matters.
 */
#include "KV.Utils.DateTime.h"

#include "KV.Utils.Datetime.Timezones.h"
#include "KV.Utils.LocContext.Types.h"
#include "LocUtils.h"
#include "SmartTypes.h"
#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <ctime>

// gtest finds this by the argument's type, and QString lives in the global namespace: inside the
// unnamed namespace below it would not be found, and failures would not show the text in quotes.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A day number plus a fraction of a day: At(2023, 10, 5, 12) lies 0.5 above At(2023, 10, 5). It
// carries no zone, so each check decides whether the value means UTC or local time.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

// A fixed moment, 5 October 2023 10:00 UTC, seen from Berlin (12:00 local).
class DateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetNow(QDateTime(QDate(2023, 10, 5), QTime(10, 0), Qt::UTC));
        UTC::SetLocalTimeZone(QTimeZone("Europe/Berlin"));
        FSaved = DateTimeDisplaySettings();
        // Starts from default settings, so that a test depends only on the switches it sets
        // itself; seconds are then turned on for screen and print.
        DateTimeDisplaySettings() = TDateTimeDisplaySettings();
        DateTimeDisplaySettings().ScreenSeconds = true;
        DateTimeDisplaySettings().PrintSeconds = true;
        // A default-constructed QLocale is the current default, so it has to be read before
        // setDefault replaces it.
        FSavedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // SetUp does not save the interface language. It is set to German outright, which the
        // German day words in the next test rely on.
        SetUILanguage("DE");
        UTC::SetClock({});
        // An invalid zone ends the override: local time follows the system's zone again.
        UTC::SetLocalTimeZone(QTimeZone());
        DateTimeDisplaySettings() = FSaved;
        QLocale::setDefault(FSavedLocale);
    }
    void SetNow(const QDateTime &utc)
    {
        // The moment is captured by value because the clock is asked long after the argument is
        // gone. Time stands still until the next SetNow.
        UTC::SetClock([utc] { return utc; });
    }

    TDateTimeDisplaySettings FSaved;
    QLocale FSavedLocale;
};

} // namespace

TEST_F(DateTimeTest, ClockGivesUTCAndTodayIsTheLocalDate)
{
    EXPECT_DOUBLE_EQ(UTC::Now(), At(2023, 10, 5, 10));
    // Today is a whole day number without a time part, unlike Now, which keeps the 10 hours.
    EXPECT_DOUBLE_EQ(UTC::Today(), At(2023, 10, 5));
    SetNow(QDateTime(QDate(2023, 10, 5), QTime(23, 30), Qt::UTC));
    EXPECT_DOUBLE_EQ(UTC::Today(), At(2023, 10, 6)); // already after midnight in Berlin

    // The offset belongs to the converted date, not to the fixed October clock: one hour in
    // January (8 to 9), two in July (9 back to 7).
    EXPECT_DOUBLE_EQ(UTC::TzUTCToSpecificLocalDateTime(At(2023, 1, 10, 8)), At(2023, 1, 10, 9));
    EXPECT_NEAR(UTC::TzSpecificLocalDateTimeToUTC(At(2023, 7, 10, 9)), At(2023, 7, 10, 7), 1e-9);
    // 0.5 is a bare time of day on day zero. It passes through unchanged in both directions, as no
    // date says which offset would apply.
    EXPECT_DOUBLE_EQ(UTC::TzUTCToSpecificLocalDateTime(0.5), 0.5);
    EXPECT_DOUBLE_EQ(UTC::TzSpecificLocalDateTimeToUTC(0.5), 0.5);
    EXPECT_DOUBLE_EQ(UTC::TzUTCToCustomDateTime(nullptr, 0), 0);
}

TEST_F(DateTimeTest, WithoutAFixedZoneTheSystemsZoneConvertsBothWays)
{
    // Takes away the Berlin override from SetUp; otherwise the TZ variable set below would have no
    // effect.
    UTC::SetLocalTimeZone(QTimeZone());
    const QByteArray savedTZ = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset and for an empty variable, so this flag
    // decides at the end whether TZ is put back or removed.
    const bool hadTZ = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Kolkata"); // a zone the machine is unlikely to be in, half an hour off
    tzset();
    // 08:00 plus 5:30 is 13:30, which a conversion in whole hours would miss.
    EXPECT_DOUBLE_EQ(UTC::TzUTCToSpecificLocalDateTime(At(2023, 1, 10, 8)), At(2023, 1, 10, 13, 30));
    EXPECT_NEAR(UTC::TzSpecificLocalDateTimeToUTC(At(2023, 1, 10, 13, 30)), At(2023, 1, 10, 8), 1e-9);
    // A zone with summer time, the zone changed while the program runs, a
    // moment's seconds and milliseconds kept, and a local date a day back.
    qputenv("TZ", "Europe/Berlin");
    // One second as a fraction of a day; 30.25 of them are 30 seconds and 250 milliseconds. The
    // zone changes around here come without tzset, so the conversion itself has to notice the new
    // TZ.
    const double second = 1.0 / 86400;
    EXPECT_NEAR(UTC::TzUTCToSpecificLocalDateTime(At(2023, 1, 10, 8) + 30.25 * second),
                At(2023, 1, 10, 9) + 30.25 * second, 1e-9);
    EXPECT_NEAR(UTC::TzUTCToSpecificLocalDateTime(At(2023, 7, 10, 8) + 30.25 * second),
                At(2023, 7, 10, 10) + 30.25 * second, 1e-9);
    qputenv("TZ", "America/New_York");
    // 03:00 less five hours is 22:00 on the day before, so the date changes along with the time.
    EXPECT_DOUBLE_EQ(UTC::TzUTCToSpecificLocalDateTime(At(2023, 1, 10, 3)), At(2023, 1, 9, 22));
    qputenv("TZ", "Asia/Kolkata");
    SetNow(QDateTime(QDate(2023, 10, 5), QTime(19, 0), Qt::UTC));
    // 19:00 UTC is 00:30 on the 6th in Kolkata.
    EXPECT_DOUBLE_EQ(UTC::Today(), At(2023, 10, 6));
    if (hadTZ)
        qputenv("TZ", savedTZ);
    else
        qunsetenv("TZ");
    // Makes the C library read the restored TZ, so that later tests do not run in Kolkata's time.
    tzset();
}

TEST_F(DateTimeTest, SmartDateTimeTextsOnScreenAndInPrint)
{
    // The screen context uses day words, its print context always writes the date, since a printed
    // "heute" would be wrong tomorrow. The third context has a zone of its own, which takes
    // precedence over Berlin: 08:15:30 UTC becomes 04:15:30.
    TLocContext screen(-1, false, "DE");
    TLocContext *print = screen.GetPrintContext();
    TLocContext newYork(-1, true, "DE", "", "Eastern Standard Time");
    // Day words follow the local calendar day: 21:59 UTC on the 4th is 23:59 in Berlin and still
    // "gestern", one minute later it is "heute". Only the neighbouring days have words, and a zero
    // moment gives an empty text.
    const struct
    {
        TLocContext *context;
        TDateTime utc;
        const char *text;
        // clang-format off
    } cases[] = {
        {&screen, 0, ""},
        {&screen, At(2023, 10, 5, 8, 15, 30), "heute 10:15:30"},
        {&screen, At(2023, 10, 4, 21, 59, 0), "gestern 23:59:00"},
        {&screen, At(2023, 10, 4, 22, 0, 0), "heute 00:00:00"}, // the local day counts
        {&screen, At(2023, 10, 6, 9, 0, 0), "morgen 11:00:00"},
        {&screen, At(2023, 10, 2, 9, 0, 0), "02.10.2023 11:00:00"},
        {&screen, At(2023, 1, 2, 9, 0, 0), "02.01.2023 10:00:00"},
        {print, At(2023, 10, 5, 8, 15, 30), "05.10.2023 10:15:30"},
        {&newYork, At(2023, 10, 5, 8, 15, 30), "05.10.2023 04:15:30"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(UTC::FormatSmartDateTime(c.context, c.utc), c.text) << c.text;

    // The seconds are cut off, not rounded: 11:00:30 becomes 11:00. The switch is for the screen
    // only, so the print text below keeps its :30.
    DateTimeDisplaySettings().ScreenSeconds = false;
    EXPECT_EQ(UTC::FormatSmartDateTime(&screen, At(2023, 10, 2, 9, 0, 30)), "02.10.2023 11:00");
    DateTimeDisplaySettings().PrintISO = true;
    EXPECT_EQ(UTC::FormatSmartDateTime(print, At(2023, 10, 2, 9, 0, 30)), "2023-10-02 11:00:30");
}

TEST_F(DateTimeTest, ZoneSuffixesForConvertedAndLocalValues)
{
    TLocContext print(-1, true, "DE", "", "Eastern Standard Time");
    const TDateTime moment = At(2023, 10, 2, 9);
    // The modes give no suffix, the offset or the zone's key. The offset is the one valid at the
    // moment itself: early October is still summer time in New York, hence -04:00 and 09:00 shown
    // as 05:00.
    const struct
    {
        int mode;
        const char *suffix;
    } converted[] = {{0, ""}, {1, " (UTC-04:00)"}, {2, " (Eastern Standard Time)"}};
    for (const auto &c : converted) {
        DateTimeDisplaySettings().PrintTimeZoneSuffix = c.mode;
        EXPECT_EQ(UTC::FormatSmartDateTime(&print, moment), QString("02.10.2023 05:00:00") + c.suffix);
    }
    // Mode 3 shows the display name, which the expected text takes from the same zone list instead
    // of spelling it out.
    DateTimeDisplaySettings().PrintTimeZoneSuffix = 3;
    EXPECT_EQ(UTC::FormatSmartDateTime(&print, moment),
              "02.10.2023 05:00:00 (" + TimeZones()->GetByKey("Eastern Standard Time")->DisplayName() + ")");

    // Values up to the cut-over are local already: not converted, marked.
    DateTimeDisplaySettings().LocalTimeCutOver = At(2023, 10, 3);
    // The moment, 2 October, lies before the cut-over of 3 October, so 09:00 stays 09:00. The
    // suffix then names local time, short in mode 1 and written out in mode 3.
    DateTimeDisplaySettings().PrintTimeZoneSuffix = 1;
    EXPECT_EQ(UTC::FormatSmartDateTime(&print, moment), "02.10.2023 09:00:00 (LT)");
    DateTimeDisplaySettings().PrintTimeZoneSuffix = 3;
    EXPECT_EQ(UTC::FormatSmartDateTime(&print, moment), "02.10.2023 09:00:00 (Lokale Zeit)");
    // After the cut-over the value is converted again, 09:00 to 05:00. The first 19 characters are
    // the date and time; the suffix was checked above.
    EXPECT_EQ(UTC::FormatSmartDateTime(&print, At(2023, 10, 4, 9)).left(19), "04.10.2023 05:00:00");
}

TEST_F(DateTimeTest, SmartDatesAndTimesAreNotConverted)
{
    TLocContext screen(-1, false, "DE");
    TLocContext *print = screen.GetPrintContext();
    EXPECT_EQ(UTC::FormatSmartDate(&screen, 0), "");
    // Converted to Berlin, 23:59 would be 01:59 on the 6th and read "morgen"; "heute" proves that
    // the value is taken as local.
    EXPECT_EQ(UTC::FormatSmartDate(&screen, At(2023, 10, 5, 23, 59)), "heute");
    EXPECT_EQ(UTC::FormatSmartDate(&screen, At(2023, 10, 4)), "gestern");
    EXPECT_EQ(UTC::FormatSmartDate(&screen, At(2023, 10, 6)), "morgen");
    EXPECT_EQ(UTC::FormatSmartDate(&screen, At(2023, 10, 7)), "07.10.2023");
    EXPECT_EQ(UTC::FormatSmartDate(print, At(2023, 10, 4)), "04.10.2023");
    EXPECT_EQ(UTC::FormatSmartTime(print, At(2023, 10, 4, 14, 5, 9)), "14:05:09");
    DateTimeDisplaySettings().PrintSeconds = false;
    // A bare fraction works as a time: 0.75 of a day is 18:00.
    EXPECT_EQ(UTC::FormatSmartTime(print, 0.75), "18:00");
    DateTimeDisplaySettings().ScreenISO = true;
    EXPECT_EQ(UTC::FormatSmartDate(&screen, At(2023, 10, 9)), "2023-10-09");
}

TEST_F(DateTimeTest, DateRanges)
{
    TLocContext deScreen(-1, false, "DE");
    TLocContext dePrint(-1, true, "DE");
    TLocContext enPrint(-1, true, "EN");
    TLocContext nonePrint(-1, true, "");
    // The first date drops what it shares with the second: month and year, or only the year.
    // Across a year boundary both are written in full, and two times on one day give a single
    // date. English dates are never shortened here. On screen a day word replaces a date, but 3
    // October is two days back and gets none.
    const struct
    {
        TLocContext *context;
        TDate first, second;
        const char *text;
        // clang-format off
    } cases[] = {
        {&dePrint, At(2023, 10, 3, 9), At(2023, 10, 3, 17), "03.10.2023"},
        {&dePrint, At(2023, 10, 3), At(2023, 10, 5), "3. - 05.10.2023"},
        {&nonePrint, At(2023, 10, 3), At(2023, 10, 5), "3. - 05.10.2023"},
        {&dePrint, At(2023, 9, 3), At(2023, 10, 5), "3.9. - 05.10.2023"},
        {&dePrint, At(2022, 12, 30), At(2023, 1, 2), "30.12.2022 - 02.01.2023"},
        {&enPrint, At(2023, 10, 3), At(2023, 10, 5), "10/3/2023 - 10/5/2023"},
        {&deScreen, At(2023, 10, 5), At(2023, 10, 9), "heute - 09.10.2023"},
        {&deScreen, At(2023, 10, 1), At(2023, 10, 3), "1. - 03.10.2023"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(UTC::FormatSmartDateRange(c.first, c.second, c.context, "-"), c.text) << c.text;
    // ISO dates are not shortened either. The separator is passed bare; the spaces around it come
    // from the function.
    DateTimeDisplaySettings().PrintISO = true;
    EXPECT_EQ(UTC::FormatSmartDateRange(At(2023, 10, 3), At(2023, 10, 5), &dePrint, "bis"),
              "2023-10-03 bis 2023-10-05");
}

TEST_F(DateTimeTest, RangeRecords)
{
    TLocContext print(-1, true, "DE");
    // Sets every field the checks vary; an end of 0 stands for a range with no end.
    const auto range = [](TDateTime start, TDateTime end, TDateTimeRangeOptions options) {
        TDateTimeRangeEx r;
        r.StartDateTime = start;
        r.EndDateTime = end;
        r.Options = options;
        return r;
    };
    EXPECT_EQ(UTC::FormatSmartDateRange(range(At(2023, 10, 3), At(2023, 10, 5), dtrDateTimeRange), &print),
              "3. - 05.10.2023");
    EXPECT_EQ(UTC::FormatSmartDateRange(range(At(2023, 10, 3, 7), 0, 0), &print), "03.10.2023");
    // With dtrUseTime the start is a UTC moment and is converted: 07:00 becomes 09:00 in Berlin.
    EXPECT_EQ(UTC::FormatSmartDateRange(range(At(2023, 10, 3, 7), 0, dtrUseTime), &print), "03.10.2023 09:00:00");
    // With times, both ends are written in full even on the same day, as the dates alone would not
    // tell them apart.
    EXPECT_EQ(
        UTC::FormatSmartDateRange(range(At(2023, 10, 3, 7), At(2023, 10, 3, 9), dtrUseTime | dtrDateTimeRange), &print),
        "03.10.2023 09:00:00 - 03.10.2023 11:00:00");
    EXPECT_EQ(UTC::FormatSmartDateRange(range(0, 0, 0), &print), "");
}

TEST_F(DateTimeTest, BiasTextsAndZoneNamesBelongToTheMoment)
{
    const TDateTime winter = At(2023, 1, 15, 12);
    const TDateTime summer = At(2023, 7, 15, 12);
    const struct
    {
        const char *key;
        TDateTime utc;
        const char *text;
        // clang-format off
    } cases[] = {
        {"Eastern Standard Time", winter, "-05:00"},
        {"Eastern Standard Time", summer, "-04:00"},
        {"India Standard Time", winter, "+05:30"},
        {"", winter, "+01:00"}, // the computer's zone: Berlin
        {"", summer, "+02:00"},
        {"UTC", summer, "+00:00"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TLocContext context(-1, false, "", "", c.key);
        EXPECT_EQ(UTC::GetTimeZoneBiasText(&context, c.utc), c.text) << c.key;
    }
    const TLocContext eastern(-1, false, "", "", "Eastern Standard Time");
    // The bias has the opposite sign of the text: "-05:00" is plus 300 minutes, given as a
    // fraction of a day, the amount to add to local time to reach UTC.
    EXPECT_DOUBLE_EQ(UTC::GetTimezoneBias(&eastern, winter), 300 / 1440.0);

    const TLocContext local;
    // The fixture's zone is set as "Europe/Berlin", but it is reported under its Windows key, the
    // kind of name the zone list is searched by.
    EXPECT_EQ(UTC::GetTimezoneShortName(&local), "W. Europe Standard Time");
    EXPECT_EQ(UTC::GetTimezoneShortName(&eastern), "Eastern Standard Time");
    EXPECT_EQ(UTC::GetTimezoneLongName(&local), TimeZones()->GetByKey("W. Europe Standard Time")->DisplayName());
    // A key the list does not hold falls back to the computer's zone.
    const TLocContext unknown(-1, false, "", "", "Nowhere Standard Time");
    EXPECT_EQ(UTC::GetTimezoneShortName(&unknown), "W. Europe Standard Time");
    EXPECT_EQ(UTC::GetTimeZoneBiasText(&unknown, summer), "+02:00");
}

TEST_F(DateTimeTest, DaylightSavingOfTheComputersZoneAndOfListedZones)
{
    // A null zone means the computer's zone, here Berlin.
    EXPECT_FALSE(UTC::IsDaylightSavingTime(nullptr, At(2023, 1, 15)));
    EXPECT_TRUE(UTC::IsDaylightSavingTime(nullptr, At(2023, 7, 15)));
    const TTimeZone *india = TimeZones()->GetByKey("India Standard Time");
    const TTimeZone *sydney = TimeZones()->GetByKey("AUS Eastern Standard Time");
    // Stops the test before a zone missing from the list would be dereferenced.
    ASSERT_TRUE(india && sydney);
    for (int month = 1; month <= 12; ++month)
        EXPECT_FALSE(UTC::IsDaylightSavingTime(india, At(2023, month, 15))) << month;
    // On the southern half of the globe summer time covers January and not July, so a rule tied to
    // the northern months would fail here.
    EXPECT_TRUE(UTC::IsDaylightSavingTime(sydney, At(2023, 1, 15)));
    EXPECT_FALSE(UTC::IsDaylightSavingTime(sydney, At(2023, 7, 15)));
}

TEST_F(DateTimeTest, VersionTextCarriesTheReleaseDateInTheUsersFormat)
{
    // Version and release date are spelled out, so a new release needs this text changed, and the
    // "6.0.0" in the next test too.
    EXPECT_EQ(UTC::GetVersionText(), "6.0.0 vom 01.09.2023");
}

TEST_F(DateTimeTest, DayWordsComeFromTheCatalogOfTheirLanguage)
{
    // Dates are spoken in the context's language, moments in the interface's.
    TLocContext english(-1, false, "EN");
    // The interface is still German here, so "yesterday" can only come from the context's
    // language.
    EXPECT_EQ(UTC::FormatSmartDate(&english, At(2023, 10, 4)), "yesterday");
    EXPECT_EQ(UTC::FormatSmartDate(&english, At(2023, 10, 6)), "tomorrow");
    EXPECT_EQ(UTC::FormatSmartDate(english.GetPrintContext(), At(2023, 10, 4)), "10/4/2023");
    EXPECT_EQ(UTC::FormatSmartDateTime(&english, At(2023, 10, 5, 8)).left(5), "heute");

    // Now the other way round: an English interface with a German context gives "today" for a
    // moment and "heute" for a date.
    SetUILanguage("EN");
    TLocContext german(-1, false, "DE");
    EXPECT_EQ(UTC::FormatSmartDateTime(&german, At(2023, 10, 5, 8)), "today 10:00:00");
    EXPECT_EQ(UTC::FormatSmartDate(&german, At(2023, 10, 5)), "heute");
    EXPECT_TRUE(UTC::GetVersionText().startsWith("6.0.0 of "));
    SetUILanguage("DE");
}
