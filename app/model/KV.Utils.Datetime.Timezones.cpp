/*
 * Builds the program's list of time zones from the keys the system offers and answers questions
 * about one zone at a given UTC moment. Load fills and sorts the list once; lookups then go
 * through it by key, while the zone objects leave offsets to Qt's rules.
 */
#include "KV.Utils.Datetime.Timezones.h"

#include "rtl/DateUtils.h"

TTimeZone::TTimeZone(const QString &key, const QString &displayName, const TDynamicTimeZoneInformation &tzi,
                     const QTimeZone &zone)
    : FKey(key)
    , FDisplayName(displayName)
    , FTZI(tzi)
    , FZone(zone)
{}

// Qt gives seconds east, the result is minutes west: 19800 for UTC+5:30 becomes -330.
int TTimeZone::BiasAt(TDateTime utc) const { return -FZone.offsetFromUtc(DateTimeToQDateTime(utc, Qt::UTC)) / 60; }

bool TTimeZone::IsDaylightAt(TDateTime utc) const { return FZone.isDaylightTime(DateTimeToQDateTime(utc, Qt::UTC)); }

TDateTime TTimeZone::UTCToLocal(TDateTime utc) const
{
    return QDateTimeToDateTime(DateTimeToQDateTime(utc, Qt::UTC).toTimeZone(FZone));
}

void TTimeZones::Load()
{
    // Loading again frees the old zones, and pointers from GetByKey or Items with them.
    Clear();
    const int year = QDate::currentDate().year();
    for (const QString &key : TimeZoneInfo::ZoneKeys()) {
        const QTimeZone zone = TimeZoneInfo::ZoneOfKey(key);
        if (!zone.isValid())
            continue; // a zone that cannot be read is left out
        Add(std::make_unique<TTimeZone>(key, TimeZoneInfo::DisplayName(zone, year),
                                        TimeZoneInfo::Information(zone, year), zone));
    }
    // Equal biases keep the order of their keys.
    Sort([](const TTimeZone *a, const TTimeZone *b) {
        // The larger bias comes first: 300 (five hours west) stands before -60 (one hour east).
        if (a->TZI().Bias != b->TZI().Bias)
            return a->TZI().Bias > b->TZI().Bias ? -1 : 1;
        return QString::compare(a->Key(), b->Key());
    });
}

TTimeZone *TTimeZones::GetByKey(const QString &key) const
{
    const int index = GetIDByKey(key);
    return index < 0 ? nullptr : Items(index);
}

int TTimeZones::GetIDByKey(const QString &key) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Key() == key)
            return i;
    }
    return -1;
}

TTimeZones *TimeZones()
{
    // Created and filled once, also when first asked from a worker thread.
    static TTimeZones *zones = [] {
        static TTimeZones list;
        list.Load();
        return &list;
    }();
    return zones;
}
