#pragma once

#include "rtl/Types.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>

class TLocContext;
struct TDateTimeRangeEx;
class TTimeZone;

// How dates and times are shown on screen and in print. One program-wide
// record, all zero at start.
struct TDateTimeDisplaySettings
{
    // Suffix after date-times: 0 none, 1 UTC offset, 2 zone key, 3 zone name.
    int ScreenTimeZoneSuffix = 0;
    int PrintTimeZoneSuffix = 0;
    // Values up to and including it are local already; 0 converts every value.
    TDateTime LocalTimeCutOver = 0;
    bool ScreenSeconds = false;
    bool ScreenISO = false;
    bool PrintSeconds = false;
    bool PrintISO = false;
};

TDateTimeDisplaySettings &DateTimeDisplaySettings();

// The current time and the texts of dates and times for a language context.
// Moments from the clock are UTC; dates and times a user entered are local
// and are formatted as they are. A date-time below 1 counts as not set.
namespace UTC {

// The clock gives the current moment in UTC; tests fix it. An empty clock
// restores the system clock.
using TClock = std::function<QDateTime()>;
void SetClock(TClock clock);
// The computer's own time zone; tests fix it. An invalid zone restores the
// system's.
void SetLocalTimeZone(const QTimeZone &zone);
QTimeZone LocalTimeZone();

TDateTime Now();
TDate Today();

TDateTime TzUTCToSpecificLocalDateTime(TDateTime utc);
TDateTime TzUTCToCustomDateTime(const TTimeZone *zone, TDateTime utc);
TDateTime TzSpecificLocalDateTimeToUTC(TDateTime local);
TDateTime ConvertToLocalDate(const TLocContext *context, TDateTime utc);

QString DatePattern(const TLocContext *context);
QString TimePattern(const TLocContext *context);

QString FormatSmartDateTime(const TLocContext *context, TDateTime utc);
QString FormatSmartDate(const TLocContext *context, TDate date);
QString FormatSmartTime(const TLocContext *context, TTime time);
QString FormatSmartDateRange(TDate first, TDate second, const TLocContext *context, const QString &separator);
// A single date or moment, or a range; a range of whole days reads as above.
QString FormatSmartDateRange(const TDateTimeRangeEx &range, const TLocContext *context);

// Offset of the context's zone (else the computer's) at the moment, in days;
// positive west of Greenwich (local = UTC - offset).
double GetTimezoneBias(const TLocContext *context, TDateTime utc);
// "+01:00" for a zone one hour east of UTC, "-05:00" for five hours west.
QString GetTimeZoneBiasText(const TLocContext *context, TDateTime utc);
QString GetTimezoneShortName(const TLocContext *context);
QString GetTimezoneLongName(const TLocContext *context);
// Whether the zone (the computer's when none) keeps daylight saving time at
// the UTC moment.
bool IsDaylightSavingTime(const TTimeZone *zone, TDateTime utc);

// "6.0.0 vom 01.09.2023" in the interface language and the user's format.
QString GetVersionText();

} // namespace UTC
