#include "os/TimeZoneInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

// The system record keeps names of at most 31 characters.
QString Truncated(const QString &name) { return name.left(31); }

// The yearly rule that a transition at atUtc follows, in the local time that
// was valid just before it.
TSystemTime RuleOf(const QTimeZone &zone, const QDateTime &atUtc)
{
    const int offsetBefore = zone.offsetFromUtc(atUtc.addSecs(-1));
    const QDateTime local = atUtc.addSecs(offsetBefore).toTimeSpec(Qt::UTC);
    const QDate date = local.date();
    const QTime time = local.time();
    TSystemTime rule;
    rule.wMonth = quint16(date.month());
    rule.wDayOfWeek = quint16(date.dayOfWeek() % 7);
    rule.wDay = date.day() + 7 > date.daysInMonth() ? 5 : quint16((date.day() - 1) / 7 + 1);
    rule.wHour = quint16(time.hour());
    rule.wMinute = quint16(time.minute());
    rule.wSecond = quint16(time.second());
    return rule;
}

QString OffsetText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("(UTC)");
    const int minutes = qAbs(seconds) / 60;
    return QStringLiteral("(UTC%1%2:%3)")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// QTimeZone reports no standard offset for some zones without transitions;
// the full offset less the daylight part is always right.
int StandardOffset(const QTimeZone &zone, const QDateTime &at)
{
    return zone.offsetFromUtc(at) - zone.daylightTimeOffset(at);
}

} // namespace

namespace TimeZoneInfo {

QStringList ZoneKeys()
{
    // Qt lists the canonical zone names only, while its Windows table also
    // uses old aliases (Asia/Calcutta) and the fixed Etc zones; the tz
    // database keeps those as links, so its folder is read as well.
    QSet<QByteArray> ids;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
        ids.insert(id);
    const QString database = QStringLiteral("/usr/share/zoneinfo");
    QDirIterator it(database, QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString id = QDir(database).relativeFilePath(it.next());
        if (!id.isEmpty() && id.at(0).isUpper())
            ids.insert(id.toLatin1());
    }
    QSet<QString> keys;
    for (const QByteArray &id : std::as_const(ids)) {
        const QByteArray key = QTimeZone::ianaIdToWindowsId(id);
        if (!key.isEmpty())
            keys.insert(QString::fromLatin1(key));
    }
    QStringList result(keys.begin(), keys.end());
    result.sort();
    return result;
}

QTimeZone ZoneOfKey(const QString &key)
{
    if (key.isEmpty())
        return QTimeZone();
    // The default zone of a key may be an old alias the tz database only
    // keeps as a link; any zone of the key will do then.
    const QByteArray windowsId = key.toLatin1();
    QList<QByteArray> candidates {QTimeZone::windowsIdToDefaultIanaId(windowsId)};
    candidates += QTimeZone::windowsIdToIanaIds(windowsId);
    for (const QByteArray &iana : candidates) {
        if (iana.isEmpty())
            continue;
        QTimeZone zone(iana);
        if (zone.isValid())
            return zone;
    }
    return QTimeZone();
}

QString KeyOfZone(const QTimeZone &zone)
{
    if (!zone.isValid())
        return QString();
    return QString::fromLatin1(QTimeZone::ianaIdToWindowsId(zone.id()));
}

TDynamicTimeZoneInformation Information(const QTimeZone &zone, int year)
{
    TDynamicTimeZoneInformation info;
    if (!zone.isValid())
        return info;
    const QDateTime begin(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    info.Bias = -StandardOffset(zone, begin) / 60;
    info.StandardName = Truncated(zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName, QLocale()));
    info.DaylightName = Truncated(zone.displayName(QTimeZone::DaylightTime, QTimeZone::LongName, QLocale()));

    bool haveDaylight = false;
    bool haveStandard = false;
    const QTimeZone::OffsetDataList transitions = zone.transitions(begin, end);
    for (const QTimeZone::OffsetData &t : transitions) {
        const bool wasDaylight = zone.isDaylightTime(t.atUtc.addSecs(-1));
        if (t.daylightTimeOffset > 0 && !wasDaylight && !haveDaylight) {
            info.DaylightDate = RuleOf(zone, t.atUtc);
            info.DaylightBias = -t.daylightTimeOffset / 60;
            haveDaylight = true;
        } else if (t.daylightTimeOffset == 0 && wasDaylight && !haveStandard) {
            info.StandardDate = RuleOf(zone, t.atUtc);
            haveStandard = true;
        }
    }
    // A year that only enters or only leaves daylight saving has no rule
    // that recurs; it counts as a year without one.
    if (!haveDaylight || !haveStandard) {
        info.DaylightDate = TSystemTime();
        info.StandardDate = TSystemTime();
        info.DaylightBias = 0;
    }
    return info;
}

QString DisplayName(const QTimeZone &zone, int year)
{
    if (!zone.isValid())
        return QString();
    const QDateTime begin(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    return OffsetText(StandardOffset(zone, begin)) + QLatin1Char(' ') +
        zone.displayName(QTimeZone::GenericTime, QTimeZone::LongName, QLocale());
}

} // namespace TimeZoneInfo
