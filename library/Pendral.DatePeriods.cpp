#include "Pendral.DatePeriods.h"

#include "SmartUtils.h"
#include "rtl/DateUtils.h"

#include <QDate>

#include <cmath>

namespace DatePeriods {

namespace {

QDate DayOf(TDateTime date) { return DateTimeToQDate(date); }

TDateTime FirstOfMonth(int year, int month) { return EncodeDate(year, month, 1); }

int QuarterIndex(const QDate &day) { return (day.month() - 1) / 3; }

// The Monday of the ISO week that holds the day.
QDate MondayOf(const QDate &day) { return day.addDays(1 - day.dayOfWeek()); }

// A decade starts in a year divisible by ten; years before 0 do not occur
// in a TDateTime the calendar helpers accept.
int DecadeOf(int year) { return year - year % 10; }

} // namespace

TDateTime FirstDayOfPeriod(TDateTime date, TTimeLineUnit unit)
{
    const QDate day = DayOf(date);
    switch (unit) {
    case tlDay: return date;
    case tlWeek: return QDateToDateTime(MondayOf(day));
    case tlMonth: return FirstOfMonth(day.year(), day.month());
    case tlQuartal: return FirstOfMonth(day.year(), QuarterIndex(day) * 3 + 1);
    case tlYear: return FirstOfMonth(day.year(), 1);
    case tl10Years: return FirstOfMonth(DecadeOf(day.year()), 1);
    }
    return date;
}

TDateTime DayIDOfPeriod(TDateTime date, TTimeLineUnit unit)
{
    if (unit == tlWeek) {
        const int week = DayOf(date).weekNumber();
        if (week == 1)
            return EncodeDate(DayOf(date + 6).year(), 1, 1);
        if (week == 53)
            return EncodeDate(DayOf(date - 6).year(), 12, 31);
    }
    return FirstDayOfPeriod(date, unit);
}

TDateTime LastDayOfPeriod(TDateTime date, TTimeLineUnit unit) { return IncPeriod(date, unit, 1) - 1; }

TDateTime IncPeriod(TDateTime date, TTimeLineUnit unit, int count)
{
    const QDate day = DayOf(date);
    switch (unit) {
    case tlDay: return date + count;
    case tlWeek: return QDateToDateTime(MondayOf(day).addDays(qint64(count) * 7));
    case tlMonth: return QDateToDateTime(QDate(day.year(), day.month(), 1).addMonths(count));
    case tlQuartal: {
        // Months counted from January of year 0 keep the year's carry exact
        // also for steps backwards.
        const qint64 months = qint64(day.year()) * 12 + (QuarterIndex(day) + qint64(count)) * 3;
        const qint64 year = months >= 0 ? months / 12 : (months - 11) / 12;
        return FirstOfMonth(int(year), int(months - year * 12) + 1);
    }
    case tlYear: return QDateToDateTime(QDate(day.year(), 1, 1).addYears(count));
    case tl10Years: return QDateToDateTime(QDate(DecadeOf(day.year()), 1, 1).addYears(count * 10));
    }
    return date;
}

int PeriodBetween(TDateTime first, TDateTime second, TTimeLineUnit unit)
{
    const QDate a = DayOf(first);
    const QDate b = DayOf(second);
    switch (unit) {
    case tlDay: return int(std::trunc(std::fabs(second - first)));
    case tlWeek:
        // Counting from the Mondays needs no week numbers, which belong to
        // the ISO year and not to the calendar year around New Year.
        return int(MondayOf(a).daysTo(MondayOf(b)) / 7) + 1;
    case tlMonth: return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month()) + 1;
    case tlQuartal: return (b.year() * 4 + QuarterIndex(b)) - (a.year() * 4 + QuarterIndex(a)) + 1;
    case tlYear: return b.year() - a.year() + 1;
    case tl10Years: return (DecadeOf(b.year()) - DecadeOf(a.year())) / 10 + 1;
    }
    return 0;
}

QString PeriodToStr(TDateTime date, TTimeLineUnit unit)
{
    switch (unit) {
    case tlDay: return SmartUtils::FormatDateTimeEx(QStringLiteral("dd"), date);
    case tlWeek: return SmartUtils::FormatDateTimeEx(QStringLiteral("KK"), date);
    case tlMonth: return SmartUtils::FormatDateTimeEx(QStringLiteral("mmm"), date);
    case tlQuartal: return SmartUtils::FormatDateTimeEx(QStringLiteral("q"), date);
    case tlYear: return SmartUtils::FormatDateTimeEx(QStringLiteral("yyyy"), date);
    case tl10Years: return QString();
    }
    return QString();
}

} // namespace DatePeriods
