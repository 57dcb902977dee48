#pragma once

#include "KV.Utils.Lists.h"
#include "os/TimeZoneInfo.h"
#include "rtl/Types.h"

#include <QString>
#include <QTimeZone>

// One time zone the system knows, named by its registry key.
class TTimeZone
{
public:
    TTimeZone(const QString &key, const QString &displayName, const TDynamicTimeZoneInformation &tzi,
              const QTimeZone &zone);

    const QString &Key() const { return FKey; }
    const QString &DisplayName() const { return FDisplayName; }
    // The zone's record with this year's rules, for display.
    const TDynamicTimeZoneInformation &TZI() const { return FTZI; }
    const QTimeZone &Zone() const { return FZone; }

    // Offset and daylight saving of the moment asked for (UTC), by the
    // zone's rules of that moment's year and history.
    int BiasAt(TDateTime utc) const; // minutes west of UTC
    bool IsDaylightAt(TDateTime utc) const;
    TDateTime UTCToLocal(TDateTime utc) const;

private:
    QString FKey;
    QString FDisplayName;
    TDynamicTimeZoneInformation FTZI;
    QTimeZone FZone;
};

// The zones, sorted from west (largest bias) to east. Owns its zones.
class TTimeZones : public TKVObjectList<TTimeZone>
{
public:
    TTimeZones() = default;

    void Load();
    TTimeZone *Items(int index) const { return GetItem(index); }

    // Exact comparison: a key in other letter case is a different key.
    TTimeZone *GetByKey(const QString &key) const;
    int GetIDByKey(const QString &key) const;
    // The zone listed under an empty key; there is none, so callers use the
    // computer's own zone.
    TTimeZone *WindowsTimeZone() const { return GetByKey(QString()); }
};

// The program-wide list, filled on first use.
TTimeZones *TimeZones();
