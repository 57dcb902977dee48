/*
 * Checks the SmartUtils text functions: language selection, plural forms, durations, date ranges,
 * week and quarter patterns, and relative dates. The current language is shared state: SetLanguage
 * replaces the set that LanguageTexts returns, and functions called without a language code follow
 * it, which is why the fixture resets it around each test. The relative date tests pass in their
 * own "today", so their results don't depend on the day they run. The last test reads the texts on
 * a second thread while the main thread keeps switching them.
 */
#include "SmartUtils.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace SmartUtils;

namespace {
// Decodes as UTF-8 explicitly because the expected texts hold umlauts, Cyrillic, Chinese and Thai;
// read as Latin-1, each such letter would become several.
const QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// Every test starts and ends with the German texts.
class LanguageTables : public ::testing::Test
{
protected:
    void SetUp() override { ResetLanguageTexts(); }
    // Runs even when a test leaves early through FAIL(), so the next test never inherits its
    // language.
    void TearDown() override { ResetLanguageTexts(); }
};

// Built on the invariant settings to keep the machine's locale out of the results. A bare "/" in a
// date pattern stands for the separator set here and prints as a dot.
TFormatSettings Dots()
{
    TFormatSettings s = TFormatSettings::Invariant();
    s.DateSeparator = S(".");
    return s;
}
} // namespace

TEST_F(LanguageTables, SetLanguageSelectsRowsIgnoringCase)
{
    SetLanguage(S("de"));
    EXPECT_EQ(LanguageTexts()->CurrentLanguageCode, S("DE"));
    EXPECT_EQ(SConfirmation(), S("Bestätigung"));
    SetLanguage(S("en"));
    EXPECT_EQ(sJahrEzMz(), S("year|years"));
    EXPECT_EQ(BoolToStr(true), S("yes"));
    // The slashes are quoted in the English row, so they stay slashes whatever DateSeparator says.
    EXPECT_EQ(SDateShort(), S("d\"/\"m\"/\"yyyy"));
    SetLanguage(S(""));
    EXPECT_EQ(LanguageTexts()->CurrentLanguageCode, S(""));
    EXPECT_EQ(BoolToStr(false), S("Nein"));
    EXPECT_EQ(CountToStr(2, S("Tag|Tage")), S("2 Tage")); // empty code counts as German
}

TEST_F(LanguageTables, EveryLanguageRowIsComplete)
{
    // The order matters: "seen" gets one entry per code, and the checks after the loop pick PL by
    // index 6 and TH by index 17. Add new codes at the end.
    const char *codes[] = {"DE", "EN", "IT", "FR", "ZH", "CS", "PL", "ES", "SE",
                           "PT", "NL", "HU", "RO", "SK", "RU", "HR", "BG", "TH"};
    QStringList seen;
    for (const char *code : codes) {
        SetLanguage(S(code));
        const auto t = LanguageTexts();
        // Listed by hand, so a new text field is only checked once it is added here.
        const QString all[] = {t->sJahrEzMz,  t->sTagEzMz,   t->sStundeEzMz,   t->sMinuteEzMz,   t->sSekundeEzMz,
                               t->sWocheEzMz, t->sMonatEzMz, t->sDateCa,       t->SYes,          t->SNo,
                               t->SQuarter1,  t->SQuarter2,  t->SQuarter3,     t->SQuarter4,     t->SCalendarWeek,
                               t->SToday,     t->SYesterday, t->STomorrow,     t->SConfirmation, t->SInformation,
                               t->SWarning,   t->SError,     t->SDateTimeLong, t->STimeShort,    t->SDateShort};
        for (const QString &text : all)
            EXPECT_FALSE(text.isEmpty()) << code;
        // Each word list has its plural form for the language's rule.
        EXPECT_FALSE(CountToStr(5, t->sWocheEzMz, true).isEmpty()) << code;
        // The date format prints a real date.
        EXPECT_TRUE(FormatDateTime(t->SDateShort, EncodeDate(2024, 3, 5), Dots()).contains(S("2024"))) << code;
        seen << t->SConfirmation;
    }
    EXPECT_EQ(seen.at(6), S("Potwierdzenie"));
    EXPECT_EQ(seen.at(17), S("การยืนยัน"));
}

TEST_F(LanguageTables, UnknownCodeRaisesAndKeepsTheTexts)
{
    SetLanguage(S("fr"));
    try {
        SetLanguage(S("xx"));
        // FAIL() returns from the test at once, so the checks after the catch block run only if
        // the exception came.
        FAIL() << "expected ELocalizationException";
    } catch (const ELocalizationException &e) {
        // SetLanguage reports the code in upper case, while CountToStr further down reports it as
        // it was passed.
        EXPECT_EQ(e.Message(), S("Unknown LanguageCode XX"));
    }
    // The failed switch must leave the French set whole, both its code and its texts.
    EXPECT_EQ(LanguageTexts()->CurrentLanguageCode, S("FR"));
    EXPECT_EQ(SError(), S("Défaut"));
    try {
        CountToStr(1, S("a|b"), false, S("xx"));
        FAIL() << "expected ELocalizationException";
    } catch (const ELocalizationException &e) {
        EXPECT_EQ(e.Message(), S("Unknown LanguageCode xx"));
    }
}

TEST_F(LanguageTables, UnifiedFormatsOnlyForTheExactMode)
{
    // The mode is case-sensitive, unlike the language codes: in lower case it leaves the German
    // row's formats in place.
    SetLanguageDateTime(S("unified"));
    EXPECT_EQ(SDateShort(), S("d.m.yyyy"));
    SetLanguageDateTime(S("UNIFIED"));
    EXPECT_EQ(FormatDateTime(SDateTimeLong(), EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 0, 0), Dots()),
              S("2024-03-05, 09:07"));
    SetLanguage(S("EN"));
    EXPECT_EQ(STimeShort(), S("h:MM")); // the row's formats replace the ISO ones
    // The flag outlives the language switch even though the formats do not, so it doesn't tell
    // which formats are current.
    EXPECT_TRUE(LanguageTexts()->UnifiedDateTimeFormats);
}

TEST_F(LanguageTables, CountToStrFollowsThePluralGroups)
{
    // Each row passes its own code, so the current language plays no part. With two forms, German
    // takes the singular for 1 alone, hence "0 Aufgaben" and "-1 Aufgaben", while French also
    // takes it for 0. With three forms, Polish gives 22 the middle one and 5 the last.
    const struct
    {
        int count;
        const char *list;
        const char *code;
        const char *expected;
        // clang-format off
    } cases[] = {
        {1, "Aufgabe|Aufgaben", "DE", "1 Aufgabe"},
        {0, "Aufgabe|Aufgaben", "DE", "0 Aufgaben"},
        {-1, "Aufgabe|Aufgaben", "de", "-1 Aufgaben"},
        {5, "godzina#godziny#godzin", "PL", "5 godzin"},
        {22, "godzina#godziny#godzin", "PL", "22 godziny"},
        {21, "godzina#godziny#godzin", "PL", "21 godzin"},
        {12, "godzina#godziny#godzin", "PL", "12 godziny"},
        {0, "godzina#godziny#godzin", "RU", "0 godzin"},
        {1, "godzina#godziny#godzin", "BG", "1 godzina"},
        {5, "rok#lata#", "PL", "5 lata"},            // empty third form is the second
        {3, "one|other", "PL", "3 other"},           // no "#": split at "|"
        {0, "an|ans", "FR", "0 an"},
        {2, "an|ans", "FR", "2 ans"},
        {7, "年|年", "ZH", "7 年"},
        {2, "den|dnů", "CS", "2 dnů"},
        {2, "Týždeň | Týždne", "SK", "2  Týždne"},   // blanks around the separator belong to the forms
        {3, "Tag", "EN", "3 Tag"},                   // a missing second form is the first
        {4, "", "DE", "4 "},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(CountToStr(c.count, S(c.list), false, S(c.code)), S(c.expected)) << c.count << " " << c.list;
    // The third argument drops the number and returns the word alone; the count still chooses the
    // form.
    EXPECT_EQ(CountToStr(0, S("Aufgabe|Aufgaben"), true), S("Aufgaben"));
    EXPECT_EQ(CountToStr(-3, S("a#b#c"), true, S("RU")), S(""));
    // This overload takes the forms as separate arguments. English picks the second for 2, not the
    // last.
    EXPECT_EQ(CountToStr(2, S("one"), S("few"), S("many"), S("other"), false, S("EN")), S("2 few"));

    SetLanguage(S("PL"));
    EXPECT_EQ(CountToStr(5, S("godzina#godziny#godzin")), S("5 godzin")); // the current language
    // PluralToStr takes no count: it returns the third form for Polish and the second for English.
    EXPECT_EQ(PluralToStr(S("a#b#c"), S("pl")), S("c"));
    EXPECT_EQ(PluralToStr(S("a#b#c"), S("")), S("b"));
    EXPECT_EQ(PluralToStr(S("a|b"), S("EN")), S("b"));
}

TEST_F(LanguageTables, DurationTexts)
{
    // Milliseconds are rounded to whole seconds before they are split, so 499 gives 0 seconds, 500
    // gives 1, and 59999 becomes 60 seconds and thus "1 Minute". Units that are zero are left out
    // unless nothing else remains. A year counts as 365 days here, so 400 days are 1 year and 35
    // days.
    const struct
    {
        qint64 ms;
        const char *expected;
        // clang-format off
    } cases[] = {
        {0, "0 Sekunden"},
        {499, "0 Sekunden"},
        {500, "1 Sekunde"},
        {59999, "1 Minute"},
        {3600000, "1 Stunde"},
        {90061000, "1 Tag, 1 Stunde, 1 Minute, 1 Sekunde"},
        {(400LL * 86400 + 5) * 1000, "1 Jahr, 35 Tage, 5 Sekunden"},
        {-5000, "-4 Sekunden"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(DurationToStr(c.ms), S(c.expected)) << c.ms;
    // A TDateTime counts days, so 1.5 is one day and twelve hours.
    EXPECT_EQ(DateTimeDurationToStr(1.5), S("1 Tag, 12 Stunden"));
    SetLanguage(S("RU"));
    // Five takes the third Russian form, so durations go through the same plural rules as
    // CountToStr.
    EXPECT_EQ(DurationToStr(5 * 60000), S("5 минут"));
}

TEST_F(LanguageTables, DateRangeCountsCalendarYearsAndMonths)
{
    const TDateTime jan1 = EncodeDate(2023, 1, 1);
    // Both ends of a range count: 1 January to 31 December is a full year, and one day less is
    // none.
    EXPECT_EQ(DateRangeToYearCountStr(jan1, EncodeDate(2023, 12, 31)), S("1 Jahr"));
    EXPECT_EQ(DateRangeToYearCountStr(jan1, EncodeDate(2023, 12, 30)), S("0 Jahre"));
    EXPECT_EQ(DateRangeToYearCountStr(EncodeDate(2020, 3, 1), EncodeDate(2024, 2, 29)), S("4 Jahre"));
    // A zero date means no date and gives an empty text rather than a count of 0.
    EXPECT_EQ(DateRangeToYearCountStr(0, EncodeDate(2023, 12, 31)), S(""));

    EXPECT_EQ(DateRangeToDayCountStr(jan1, EncodeDate(2023, 12, 31), false), S("1 Jahr"));
    EXPECT_EQ(DateRangeToDayCountStr(jan1, EncodeDate(2023, 1, 31), false), S("1 Monat"));
    EXPECT_EQ(DateRangeToDayCountStr(jan1, EncodeDate(2023, 1, 1), false), S("1 Tag"));
    // The largest units are taken off first: the year runs to 31 December 2023, the two months to
    // 29 February 2024, and 10 March is the tenth day left.
    EXPECT_EQ(DateRangeToDayCountStr(jan1, EncodeDate(2024, 3, 10), false), S("1 Jahr, 2 Monate, 10 Tage"));
    // With true as the last argument only the largest unit remains, marked as approximate.
    EXPECT_EQ(DateRangeToDayCountStr(jan1, EncodeDate(2024, 3, 10), true), S("ca. 1 Jahr"));
    EXPECT_EQ(DateRangeToDayCountStr(jan1, EncodeDate(2023, 2, 10), true), S("ca. 1 Monat"));
    // An end before the start gives zero days, not a negative count.
    EXPECT_EQ(DateRangeToDayCountStr(EncodeDate(2023, 5, 1), jan1, false), S("0 Tage"));
    EXPECT_EQ(DateRangeToDayCountStr(jan1, 0.5, false), S(""));
    // February: the month is whole when the start's day is clamped.
    EXPECT_EQ(DateRangeToDayCountStr(EncodeDate(2023, 2, 1), EncodeDate(2023, 2, 28), false), S("1 Monat"));
}

TEST_F(LanguageTables, FormatDateTimeExTokens)
{
    TFormatSettings s = Dots();
    // With "/" as separator, the bare slash in "kk/yyyy" prints unchanged.
    s.DateSeparator = S("/");
    const TDateTime jan3 = EncodeDate(2024, 1, 3);
    // A week token makes the year tokens follow the ISO week: 30 December 2024 is the Monday of
    // week 1 of 2025, and 2 January 2021 still lies in week 53 of 2020. Seven "d" give the weekday
    // as a number with Sunday as 1 and Saturday as 0.
    const struct
    {
        const char *pattern;
        TDateTime value;
        const char *expected;
        // clang-format off
    } cases[] = {
        {"KK", jan3, "KW01"},
        {"K", jan3, "KW1"},
        {"K KK", jan3, "K KW01"},                          // with KK present a lone K stays
        {"kk/yyyy", EncodeDate(2024, 12, 30), "01/2025"},  // the ISO week-year
        {"k.yy", EncodeDate(2021, 1, 2), "53.2020"},
        {"d.m.yyyy", EncodeDate(2024, 12, 30), "30.12.2024"}, // no week token: the calendar year
        {"ddddddd", EncodeDate(2024, 1, 6), "0"},          // Saturday
        {"ddddddd", EncodeDate(2024, 1, 7), "1"},          // Sunday
        {"ddddddd", EncodeDate(2024, 1, 8), "2"},          // Monday
        {"mmmmmmm", EncodeDate(2024, 3, 8), "03"},
        {"qq q", EncodeDate(2024, 11, 8), "04 IV"},
        {"Q yyyy", EncodeDate(2024, 5, 8), "2. Quartal 2024"},
        {"\"Quartal kk\" q", EncodeDate(2024, 5, 8), "Quartal kk II"}, // quoted text is left alone
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTimeEx(S(c.pattern), c.value, s), S(c.expected)) << c.pattern;
    EXPECT_EQ(FormatDateTimeEx(S("d.m.yyyy"), 1.0, s), S(""));
    EXPECT_EQ(FormatDateTimeEx(S("d.m.yyyy"), -5.0, s), S(""));
}

TEST_F(LanguageTables, FormatDateTimeExKeepsInsertedNamesIntact)
{
    // The inserted "kwartał" and "saptămână calendaristică" contain letters that are format tokens
    // themselves, such as k, d and m. They must come out as plain text and not be formatted again.
    SetLanguage(S("PL"));
    const TDateTime may = EncodeDate(2024, 5, 8);
    EXPECT_EQ(FormatDateTimeEx(S("Q, kk"), may, Dots()), S("2. kwartał, 19"));
    SetLanguage(S("RO"));
    EXPECT_EQ(FormatDateTimeEx(S("K"), may, Dots()), S("saptămână calendaristică19"));
}

TEST_F(LanguageTables, RelativeDateTexts)
{
    const TDateTime today = EncodeDate(2024, 1, 10);
    // The second argument allows words such as "heute". Without it, or when the day has no word,
    // the date is printed.
    EXPECT_EQ(Relative::SmartDate(today + EncodeTime(9, 5, 0, 0), true, today), S("heute, 9:05 Uhr"));
    EXPECT_EQ(Relative::SmartDate(today - 1 + 0.75, true, today), S("gestern, 18:00 Uhr"));
    EXPECT_EQ(Relative::SmartDate(today + 2 + 0.75, true, today), S("12.1.2024, 18:00 Uhr"));
    EXPECT_EQ(Relative::SmartDate(today + 0.75, false, today), S("10.1.2024, 18:00 Uhr"));
    EXPECT_EQ(Relative::SmartShortDate(today + 1, true, today), S("morgen"));
    EXPECT_EQ(Relative::SmartShortDate(0, true, today), S(""));

    // The start drops what it shares with the end: month and year within one month, the year alone
    // within one year. Two times on the same day shrink to a single date.
    const struct
    {
        TDateTime from, to;
        const char *expected;
    } ranges[] = {
        {EncodeDate(2024, 1, 3), EncodeDate(2024, 1, 5), "3. bis 5.1.2024"},
        {EncodeDate(2024, 1, 3), EncodeDate(2024, 2, 5), "3.1. bis 5.2.2024"},
        {EncodeDate(2023, 12, 3), EncodeDate(2024, 2, 5), "3.12.2023 bis 5.2.2024"},
        {EncodeDate(2024, 1, 3) + 0.2, EncodeDate(2024, 1, 3) + 0.9, "3.1.2024"},
    };
    for (const auto &r : ranges)
        EXPECT_EQ(Relative::SmartShortDateRange(r.from, r.to, false, S("bis"), today), S(r.expected));
    SetLanguage(S("EN"));
    // English prints both dates in full, even within one month.
    EXPECT_EQ(Relative::SmartShortDateRange(EncodeDate(2024, 1, 3), EncodeDate(2024, 1, 5), false, S("-"), today),
              S("3/1/2024 - 5/1/2024"));
}

TEST_F(LanguageTables, DeprecatedTextsWorkWithoutDebugger)
{
    EXPECT_NO_THROW(RaiseExceptionDeprecatedDateFunction(S("FormatSmartTime")));
    EXPECT_EQ(FormatSmartTime(EncodeDate(2024, 1, 1) + EncodeTime(7, 30, 0, 0)), S("7:30 Uhr"));
    EXPECT_EQ(FormatSmartShortDate(0, true), S(""));
}

TEST_F(LanguageTables, WorkerReadsConsistentTextsWhileTheMainThreadSwitches)
{
    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    std::thread worker([&] {
        while (!stop) {
            // Holds one set for the whole pass. A second call to LanguageTexts could return the
            // other language and make the comparison below fail for no reason.
            const auto t = LanguageTexts();
            // German and English rows must never be mixed within one set.
            const bool german = t->SYes == u"Ja";
            if (german != (t->sTagEzMz == u"Tag|Tage"))
                ++torn;
            // Passes the code of the held set, because the current language may have changed since
            // it was fetched.
            const QString text = CountToStr(2, t->sTagEzMz, false, t->CurrentLanguageCode);
            if (text != u"2 Tage" && text != u"2 days")
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i)
        SetLanguage(i % 2 ? S("EN") : S("DE"));
    // Must come before join(), as the worker loops until it sees this flag.
    stop = true;
    worker.join();
    EXPECT_EQ(torn, 0);
}
