/*
 * Checks how dates, times and printf-like placeholders are turned into text. Most calls get a
 * TFormatSettings of their own, built from the invariant or the German locale with chosen
 * separators, so the expected text does not hang on the machine's locale. The process-wide default
 * is changed in one test only, which puts the saved value back before it ends. Formatting errors
 * are expected as EConvertError.
 */
#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// The separators are set by hand, so that tests using these settings rely on the locale only for
// its names and patterns.
TFormatSettings German()
{
    TFormatSettings s = TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    s.DateSeparator = QStringLiteral(".");
    s.TimeSeparator = QStringLiteral(":");
    return s;
}
} // namespace

TEST(FormatDateTime, PatternLettersOfThePlatform)
{
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 45); // a Tuesday
    TFormatSettings s = TFormatSettings::Invariant();
    s.DateSeparator = QStringLiteral("-");
    // A letter as time separator shows where ":" was replaced: "h:mm am/pm" gives "9h07 am",
    // whereas a "." in a pattern is copied as it is.
    s.TimeSeparator = QStringLiteral("h");
    const struct
    {
        const char *pattern;
        const char *expected;
        // clang-format off
    } cases[] = {
        {"d.m.yyyy", "5.3.2024"},
        {"dd.mm.yy", "05.03.24"},
        {"h:MM \"Uhr\"", "9h07 Uhr"},        // m after an hour is minutes, ":" the time separator
        {"hh:nn:ss.zzz", "09h07h03.045"},
        {"h \"x\" m", "9 x 7"},              // quoted text does not end the hour context
        {"d/m/yyyy", "5-3-2024"},            // "/" prints the date separator
        {"d\"/\"m", "5/3"},                  // a quoted slash is literal
        {"mmm mmmm ddd dddd", "Mar March Tue Tuesday"},
        {"'d' d", "d 5"},
        {"D.M.YYYY H:NN", "5.3.2024 9h07"},  // letters are not case-sensitive
        {"h:mm am/pm", "9h07 am"},
        {"hh AMPM", "09 AM"},
        {"x y", "x 24"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), v, s), QString::fromUtf8(c.expected)) << c.pattern;

    // The marker turns the hour to the 12-hour clock though it comes after the "h", so the whole
    // pattern counts: 21 becomes 9 with it and stays 21 without.
    const TDateTime evening = EncodeDate(2024, 3, 5) + EncodeTime(21, 0, 0, 0);
    EXPECT_EQ(FormatDateTime(QStringLiteral("h a/p"), evening, s), QStringLiteral("9 p"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h"), evening, s), QStringLiteral("21"));
}

TEST(FormatDateTime, NestedFormatsAndLocaleNames)
{
    const TFormatSettings de = German();
    TFormatSettings s = de;
    s.ShortDateFormat = QStringLiteral("d/m/yyyy");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    const TDateTime day = EncodeDate(2023, 12, 1);
    // At midnight "c" prints the short date alone; with a time of day the long time follows after
    // a space.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), day, s), QStringLiteral("1.12.2023"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), day + EncodeTime(8, 0, 0, 0), s),
              QStringLiteral("1.12.2023 08:00:00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), day, s), QStringLiteral("1.12.2023"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d. mmmm"), day, de), QStringLiteral("Freitag, 1. Dezember"));
    // The locale's own patterns come over in the platform's letters.
    const TFormatSettings fromLocale = TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(fromLocale.DateSeparator, QStringLiteral("."));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd t"), day + EncodeTime(9, 7, 0, 0), fromLocale),
              QStringLiteral("01.12.23 09:07"));
    // The long time of a locale whose pattern ends in its time zone shows
    // the time once.
    EXPECT_EQ(FormatDateTime(fromLocale.LongTimeFormat, EncodeTime(19, 40, 28, 0), fromLocale),
              QStringLiteral("19:40:28"));
}

TEST(FormatSettings, DefaultIsReplacedWholeAndReadableFromOtherThreads)
{
    const TFormatSettings saved = FormatSettings();
    TFormatSettings s = saved;
    s.DateSeparator = QStringLiteral("#");
    SetFormatSettings(s);
    QString seen;
    std::thread worker([&] { seen = FormatDateTime(QStringLiteral("d/m"), EncodeDate(2024, 1, 2)); });
    // The join must come before the saved settings return: until then the worker may still be
    // formatting, and only afterwards may seen be read here.
    worker.join();
    SetFormatSettings(saved);
    EXPECT_EQ(seen, QStringLiteral("2#1"));
}

TEST(Format, PlatformPlaceholders)
{
    try {
        TFormatSettings s = TFormatSettings::Invariant();
        s.DecimalSeparator = QStringLiteral(",");
        s.ThousandSeparator = QStringLiteral(".");
        s.CurrencyString = QStringLiteral("EUR");
        EXPECT_EQ(FormatWith(s, QStringLiteral("Unknown LanguageCode %s"), QStringLiteral("XX")),
                  QStringLiteral("Unknown LanguageCode XX"));
        // "%%" takes no argument, so four values serve five placeholders. Width 5 pads with
        // blanks, on the right after a minus, while precision 3 pads with zeros.
        EXPECT_EQ(FormatWith(s, QStringLiteral("%d|%5d|%-5d|%.3d|%%"), 42, 42, 42, 7),
                  QStringLiteral("42|   42|42   |007|%"));
        // Hexadecimal shows the 32-bit two's complement: 4294967296 - 2147467259 = 2147500037,
        // which is 80004005.
        EXPECT_EQ(FormatWith(s, QStringLiteral("Error Code: %d [%.8X]"), -2147467259, -2147467259),
                  QStringLiteral("Error Code: -2147467259 [80004005]"));
        EXPECT_EQ(FormatWith(s, QStringLiteral("%.2f %n %m"), 3.14159, 1234567.891, 1234.5),
                  QStringLiteral("3,14 1.234.567,89 1.234,50 EUR"));
        EXPECT_EQ(FormatWith(s, QStringLiteral("%1:s-%0:s"), QStringLiteral("a"), QStringLiteral("b")),
                  QStringLiteral("b-a"));
        // The star takes its width from the arguments first, so 4 is the width and 7 the value.
        EXPECT_EQ(FormatWith(s, QStringLiteral("%*d"), 4, 7), QStringLiteral("   7"));
        EXPECT_EQ(FormatWith(s, QStringLiteral("%.2s"), QStringLiteral("abc")), QStringLiteral("ab"));
        // -0.04 rounds to zero at one decimal, and the minus sign must go with it.
        EXPECT_EQ(FormatWith(s, QStringLiteral("%.1f"), -0.04), QStringLiteral("0,0"));
    } catch (const Exception &e) {
        FAIL() << e.what();
    }
}

TEST(Format, PlaceholderWithoutFittingArgumentRaises)
{
    // In turn: an argument of the wrong type, one argument too few, a percent sign with nothing
    // after it, and an unknown letter.
    EXPECT_THROW(Format(QStringLiteral("%d"), QStringLiteral("x")), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%s %s"), QStringLiteral("x")), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%"), 1), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%q"), 1), EConvertError);
}
