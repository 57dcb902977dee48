/*
 * Converts between TDateTime, a double of days since 30 December 1899 with the time as a day
 * fraction, and Qt or plain calendar values. Decoding goes through Split, which rounds to whole
 * milliseconds; encoding counts days from kEpoch and divides milliseconds by kMsPerDay. The Encode
 * functions wrap their Try twins and turn a false into EConvertError.
 */
#include "rtl/DateUtils.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Negative values count days backwards but keep a positive time fraction,
// as the platform defines them (-1.25 is 29 December 1899, 06:00).
void Split(TDateTime value, qint64 &days, qint64 &ms)
{
    const double whole = std::trunc(value);
    const double frac = std::fabs(value - whole);
    days = qint64(whole);
    ms = qint64(std::llround(frac * kMsPerDay));
    // Rounding can reach a full day: 1.999999999999 gives 86400000 ms, which no QTime can hold, so
    // it becomes day 2 with 0 ms.
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        days += value < 0 ? -1 : 1;
    }
}
} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    const QDate d(year, month, day);
    // A refused date leaves result untouched.
    if (!d.isValid() || year < 1 || year > 9999)
        return false;
    result = double(kEpoch.daysTo(d));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // 06:00 is 21600000 ms of 86400000, so 0.25.
    result = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime r = 0;
    if (!TryEncodeTime(hour, minute, second, msec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    DateTimeToQDate(value).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec)
{
    const QTime t = DateTimeToQTime(value);
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

// Qt counts Monday 1 to Sunday 7; the remainder makes Sunday 0, so adding 1 gives Sunday 1 and
// Saturday 7.
int DayOfWeek(TDateTime value) { return DateTimeToQDate(value).dayOfWeek() % 7 + 1; }

QDate DateTimeToQDate(TDateTime value)
{
    qint64 days, ms;
    Split(value, days, ms);
    return kEpoch.addDays(days);
}

QTime DateTimeToQTime(TDateTime value)
{
    qint64 days, ms;
    Split(value, days, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec timeSpec)
{
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value), timeSpec);
}

TDateTime QDateToDateTime(const QDate &date) { return double(kEpoch.daysTo(date)); }

TDateTime QTimeToDateTime(const QTime &time) { return time.msecsSinceStartOfDay() / kMsPerDay; }

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    const double days = QDateToDateTime(value.date());
    const double t = QTimeToDateTime(value.time());
    // Mirrors Split: before the epoch the time is subtracted, so 29 December 1899, 06:00 is -1 -
    // 0.25 = -1.25. Adding would give -0.75, which reads back as 30 December, 18:00.
    return days < 0 ? days - t : days + t;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }
