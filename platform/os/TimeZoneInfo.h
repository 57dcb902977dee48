#pragma once

#include "KVPlatformGlobal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

// A calendar moment or, in a zone rule, a yearly recurrence: month, weekday
// (0 = Sunday), week of the month in wDay (1 to 5, 5 = the last) and the
// local time of day before the change.
struct TSystemTime
{
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

// The description of a zone as the system's time-zone record carries it.
// Biases are minutes west of UTC (local = UTC - bias - the period's bias).
struct TDynamicTimeZoneInformation
{
    qint32 Bias = 0;
    QString StandardName;
    TSystemTime StandardDate;
    qint32 StandardBias = 0;
    QString DaylightName;
    TSystemTime DaylightDate;
    qint32 DaylightBias = 0;
    QString TimeZoneKeyName;
    bool DynamicDaylightTimeDisabled = false;
};

// Time zones named by their Windows zone keys ("W. Europe Standard Time"),
// backed by the IANA zones Qt maps them to.
namespace TimeZoneInfo {
// Every Windows zone key that maps to a zone of this computer, sorted.
KVPLATFORM_EXPORT QStringList ZoneKeys();
// The zone of a key; invalid when the key is unknown.
KVPLATFORM_EXPORT QTimeZone ZoneOfKey(const QString &key);
// The Windows key of a zone; empty when it has none.
KVPLATFORM_EXPORT QString KeyOfZone(const QTimeZone &zone);
// Bias, names and the daylight rules of the given year, read from the
// zone's transitions. A year without daylight saving leaves both rules
// empty (month 0).
KVPLATFORM_EXPORT TDynamicTimeZoneInformation Information(const QTimeZone &zone, int year);
// "(UTC+01:00) " and the zone's long name, as the system lists zones.
KVPLATFORM_EXPORT QString DisplayName(const QTimeZone &zone, int year);
} // namespace TimeZoneInfo
