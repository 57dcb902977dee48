/*
 * Checks the values a location context passes to its printing twin and the short date format it
 * derives from a language code. The twin is made on the first request, returned again on later
 * ones, and keeps the values of that moment. The date test formats one fixed day with the settings
 * of each language and compares the finished text.
 */
#include "KV.Utils.LocContext.Types.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

// QString lives in the global namespace, so googletest finds this overload by argument-dependent
// lookup and prints readable text when a comparison fails.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

TEST(LocContext, PrintTwinIsMadeOnceAndKeepsTheScreenContextsValues)
{
    TLocContext printing(3, true, "EN");
    EXPECT_EQ(printing.GetPrintContext(), &printing);

    TLocContext screen(7, false, "FR", "EN;DE", "Eastern Standard Time");
    TLocContext *twin = screen.GetPrintContext();
    ASSERT_NE(twin, &screen);
    EXPECT_EQ(screen.GetPrintContext(), twin);
    EXPECT_TRUE(twin->Printing());
    EXPECT_EQ(twin->DstUserID(), 7);
    EXPECT_EQ(twin->TLD(), "FR");
    EXPECT_EQ(twin->AdditionalTLDs(), "EN;DE");
    EXPECT_EQ(twin->TZKey(), "Eastern Standard Time");
    EXPECT_EQ(twin->GetPrintContext(), twin);

    // The twin exists already, so changes to the screen context no longer reach it.
    screen.ChangeLanguage("IT");
    screen.ChangeTimezone("");
    EXPECT_EQ(twin->TLD(), "FR");
    EXPECT_EQ(twin->TZKey(), "Eastern Standard Time");

    TLocContext *def = DefaultLocContext();
    EXPECT_EQ(def, DefaultLocContext());
    EXPECT_EQ(def->DstUserID(), -1);
    EXPECT_FALSE(def->Printing());
    EXPECT_TRUE(def->TLD().isEmpty());
    EXPECT_TRUE(def->TZKey().isEmpty());
}

TEST(LocContext, ShortDatesHaveFourDigitYearsInEveryLanguage)
{
    // The one-digit day shows which languages pad with a zero, 05.10.2023 for DE against 5.10.2023
    // for SK, and differing day and month show their order.
    const TDate date = EncodeDate(2023, 10, 5);
    const struct
    {
        const char *tld;
        const char *text;
        // clang-format off
    } cases[] = {
        {"DE", "05.10.2023"}, {"EN", "10/5/2023"}, {"EN-US", "10/5/2023"}, {"SE", "2023-10-05"},
        {"FR", "05/10/2023"}, {"NL", "5-10-2023"},  {"HU", "2023.10.05."},   {"ZH", "2023/10/5"},
        {"PL", "05.10.2023"}, {"SK", "5.10.2023"},  {"RU", "05.10.2023"},    {"CS", "05.10.2023"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TLocContext context(-1, true, c.tld);
        const TFormatSettings fs = context.FormatSettings();
        EXPECT_EQ(FormatDateTime(fs.ShortDateFormat, date, fs), c.text) << c.tld;
    }
    // Swedish names, not those of Northern Sami, for the program's "SE".
    EXPECT_EQ(LocContext::LocaleOfTLD("SE").language(), QLocale::Swedish);
    // A language outside the table keeps its order with a four-digit year.
    const TFormatSettings other = LocContext::FormatSettingsOf(QLocale(QLocale::Finnish));
    EXPECT_TRUE(FormatDateTime(other.ShortDateFormat, date, other).contains("2023"));
}
