#pragma once

#include "PendralGlobal.h"

#include "rtl/Types.h"

#include <QString>

// Time-line units, from the shortest; stored and compared by their order.
enum TTimeLineUnit { tlDay, tlWeek, tlMonth, tlQuartal, tlYear, tl10Years };

// Calendar arithmetic over the periods of a time line, for statistics and
// time-line views. Weeks are ISO weeks (Monday first, week 1 holds the
// year's first Thursday); a quarter's index is (month - 1) div 3. Results are
// midnight of their day, except that a day keeps the time it was given.
namespace DatePeriods {

// The period's first day: the day itself, the Monday of its week, the 1st of
// its month or quarter, 1 January of its year or of its decade.
PENDRAL_EXPORT TDateTime FirstDayOfPeriod(TDateTime date, TTimeLineUnit unit);
// A day that names the period. A week that starts in one year and ends in
// the next is named after the year it is counted in: 1 January for week 1,
// 31 December for week 53.
PENDRAL_EXPORT TDateTime DayIDOfPeriod(TDateTime date, TTimeLineUnit unit);
// The period's last day, the day before the next period starts.
PENDRAL_EXPORT TDateTime LastDayOfPeriod(TDateTime date, TTimeLineUnit unit);
// The first day of the period count periods away (a day keeps its time).
PENDRAL_EXPORT TDateTime IncPeriod(TDateTime date, TTimeLineUnit unit, int count);
// The periods from the first date's to the second date's, both counted;
// for days the whole days between the two.
PENDRAL_EXPORT int PeriodBetween(TDateTime first, TDateTime second, TTimeLineUnit unit);
// The period's label in the current language: day of the month, calendar
// week, short month name, quarter as a Roman numeral, year; none for a decade.
PENDRAL_EXPORT QString PeriodToStr(TDateTime date, TTimeLineUnit unit);

} // namespace DatePeriods
