#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.DueDate.Parser.h"
#include "rtl/DateUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

namespace {

TDateTime D(int y, int m, int d) { return QDateToDateTime(QDate(y, m, d)); }
// 23:59:59.999 of the day.
TDateTime E(int y, int m, int d) { return D(y, m, d) + EncodeTime(23, 59, 59, 999); }

struct TDueDateCase
{
    const char16_t *Text;
    TDateTime Today;
    TDateTime Reference;
    std::optional<TDateTime> Expected; // none: not recognised
};

// A Wednesday; today two days later in the same year, or in the next year
// where the current year must be told from the reference's.
const TDateTime R = D(2026, 3, 18);
const TDateTime T = D(2026, 3, 20);
const TDateTime TNextYear = D(2027, 1, 10);
const std::nullopt_t None = std::nullopt;

// clang-format off
const TDueDateCase kCases[] = {
    // Fixed phrases, only A to Z lowered, nothing trimmed.
    {u"heute",               T, R, R},
    {u"HeUtE",               T, R, R},
    {u"heute ",              T, R, None},
    {u"asap",                T, R, R},
    {u"sofort",              T, R, R},
    {u"morgen",              T, R, D(2026, 3, 19)},
    {u"übermorgen",          T, R, D(2026, 3, 20)},
    {u"Übermorgen",          T, R, None},
    {u"ÜBERMORGEN",          T, R, None},
    {u"gestern",             T, R, D(2026, 3, 17)},
    {u"vorgestern",          T, R, D(2026, 3, 16)},
    {u"Nächste Woche",       T, R, D(2026, 3, 23)},
    {u"letzte woche",        T, R, D(2026, 3, 9)},
    {u"nächsten monat",      T, R, D(2026, 4, 1)},
    {u"nächsten monat",      T, D(2026, 12, 31), D(2027, 1, 1)},
    {u"letzten monat",       T, R, D(2026, 2, 1)},
    {u"letzten monat",       T, D(2026, 1, 15), D(2025, 12, 1)},
    {u"nächstes jahr",       T, R, D(2027, 1, 1)},
    {u"letztes jahr",        T, R, D(2025, 1, 1)},
    {u"ende der woche",      T, R, E(2026, 3, 22)},
    {u"diese woche",         T, D(2026, 3, 22), E(2026, 3, 22)},
    {u"ende des monats",     T, D(2024, 2, 3), E(2024, 2, 29)},
    {u"ende des jahres",     T, R, E(2026, 12, 31)},
    // A reference before day 1 stands for today.
    {u"morgen",              T, 0, D(2026, 3, 21)},
    {u"",                    T, R, None},
    // Dates in digits: the short-date reading, the current year being today's.
    {u"12.3",                TNextYear, R, D(2027, 3, 12)},
    {u"12.03.2025",          T, R, D(2025, 3, 12)},
    {u"12.03.25",            T, R, D(2025, 3, 12)},
    {u"1.1.80",              T, R, D(1980, 1, 1)},
    {u"11/12/2025",          T, R, D(2025, 11, 12)},
    {u"2025-11-12",          T, R, D(2025, 11, 12)},
    {u"5.2025",              T, R, D(2025, 5, 1)},
    {u"2025",                T, R, D(2025, 1, 1)},
    {u"1800",                T, R, None},        // before day 1
    {u"12.03.202",           T, R, D(202, 3, 12)}, // a date in digits may be
    {u"0000",                T, R, None},
    {u"31.02.2025",          T, R, None},
    // Day and month that the short-date reading does not take, as in the
    // current year, or the next when the reference is past them.
    {u"12.03.",              T, D(2026, 3, 1), D(2026, 3, 12)},
    {u"12.03.",              T, R, D(2027, 3, 12)},
    // Offsets from the reference.
    {u"in 3 tagen",          T, R, D(2026, 3, 21)},
    {u"in 1 tag",            T, R, None},
    {u"in tagen",            T, R, R},
    {u"vor 2 wochen",        T, R, D(2026, 3, 4)},
    {u"in 2 monaten",        T, R, D(2026, 5, 18)},
    {u"in 1 monat",          T, D(2026, 1, 31), D(2026, 2, 28)},
    {u"in 1 jahr",           T, D(2024, 2, 29), D(2025, 2, 28)},
    {u"in 3 stunden",        T, R, None},
    // Calendar weeks, Monday of the ISO week.
    {u"kw 12",               T, R, D(2026, 3, 16)},
    {u"KW12",                T, R, D(2026, 3, 16)},
    {u"kw 12/2025",          T, R, D(2025, 3, 17)},
    {u"kw 53/2026",          T, R, D(2026, 12, 28)},
    {u"kw 1/2027",           T, R, D(2027, 1, 4)},
    {u"kw 53/2025",          T, R, None},        // 2025 has 52 weeks
    {u"kw 0",                T, R, None},
    {u"kw 12/0",             T, R, None},
    {u"kw",                  T, R, None},
    // Quarters of the reference's year; "1" is looked for first.
    {u"anfang quartal 3",    TNextYear, R, D(2026, 7, 1)},
    {u"ende quartal 2",      T, R, E(2026, 6, 30)},
    {u"ende quartal 2 2021", T, R, E(2026, 3, 31)},
    {u"quartal 3",           T, R, None},
    // Month names, in the current year or the next one.
    {u"dezember",            T, R, D(2026, 12, 1)},
    {u"januar",              T, R, D(2027, 1, 1)},
    {u"März",                T, R, D(2026, 3, 1)},
    {u"märz 2027",           T, R, D(2027, 3, 1)},
    {u"märz 27",             T, R, D(2027, 3, 1)},
    {u"mai 0",               T, R, None},
    // Leading words.
    {u"ende märz",           T, R, D(2026, 3, 31)},
    {u"bis Ende März",       T, R, D(2026, 3, 31)},
    {u"ende februar 2028",   T, R, D(2028, 2, 29)},
    {u"mitte april",         T, R, D(2026, 4, 15)},
    {u"im mai",              T, R, D(2026, 5, 1)},
    {u"bis 12.03.2027",      T, R, D(2027, 3, 12)},
    {u"am 3.4.2026",         T, R, D(2026, 4, 3)},
    {u"ende irgendwann",     T, R, None},
    {u"mitte irgendwann",    T, R, None},
    {u"ende",                T, R, None},
    {u"irgendwann",          T, R, None},
    // Runs of digits that would overflow an integer read saturating and
    // give no date; years beyond 9999 and weeks beyond the year's none.
    {u"in 99999999999999999999 tagen",   T, R, None},
    {u"vor 99999999999999999999 wochen", T, R, None},
    {u"in 4294967297 monaten",           T, R, None},
    {u"in 99999 jahren",                 T, R, None},
    {u"kw 4294967308",                   T, R, None},
    {u"kw 12/4294967297",                T, R, None},
    {u"kw 12/10000",                     T, R, None},
    {u"4294967308.3.2026",               T, R, None},
    {u"12.3.4294967297",                 T, R, None},
    {u"12.4294967299",                   T, R, None},
    {u"märz 4294967297",                 T, R, None},
    {u"märz 10000",                      T, R, None},
    {u"mitte dezember 9999",             T, R, D(9999, 12, 15)},
    {u"ende dezember 9999",              T, R, D(9999, 12, 31)},
    {u"in 3 tagen",                      T, D(9999, 12, 30), None},
};
// clang-format on

std::string Describe(TDateTime value)
{
    return value == 0 ? "no date" : DateTimeToQDateTime(value).toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

TEST(ParseDueDate, EveryPhraseFormGivesItsDate)
{
    for (const TDueDateCase &c : kCases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        TDateTime date = -1;
        const bool recognised = ParseDueDate(text, date, c.Reference, c.Today);
        EXPECT_EQ(recognised, c.Expected.has_value());
        EXPECT_EQ(Describe(date), Describe(c.Expected.value_or(0)));
    }
}

TEST(ParseDueDate, WithoutTodayGivenTakesTheClocksLocalDate)
{
    UTC::SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    // 23:30 UTC is already the next day in Berlin.
    UTC::SetClock([] { return QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC); });
    TDateTime date = 0;
    EXPECT_TRUE(ParseDueDate(QStringLiteral("heute"), date, 0));
    EXPECT_EQ(Describe(date), Describe(D(2027, 1, 1)));
    EXPECT_TRUE(ParseDueDate(QStringLiteral("12.3"), date, R));
    EXPECT_EQ(Describe(date), Describe(D(2027, 3, 12)));
    UTC::SetClock({});
    UTC::SetLocalTimeZone(QTimeZone());
}
