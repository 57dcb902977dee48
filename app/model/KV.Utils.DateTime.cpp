/*
 * Supplies the current time, converts moments between UTC and local time, and turns dates, times
 * and ranges into text for a language context. A moment from the clock passes through the zone
 * conversion and is then formatted with a pattern chosen by the display settings for screen or
 * print. The zone is the one the context names, else one set by SetLocalTimeZone, else the
 * system's. The clock and the set zone are shared between threads and guarded by one lock.
 */
#include "KV.Utils.DateTime.h"

#include "KV.Utils.Datetime.Timezones.h"
#include "KV.Utils.LocContext.Types.h"
#include "LocUtils.h"
#include "SmartTypes.h"
#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"

#include <QMutex>
#include <QStringList>

#include <cmath>
#include <ctime>
#include <optional>

#ifndef KV_VERSION
// Has to be a string literal, also when the build defines it, because GetVersionText joins it to
// another literal at compile time.
#define KV_VERSION "6.0.0"
#endif

namespace {

// The clock and the zone are read from the synchronisation worker as well.
QMutex &ClockLock()
{
    static QMutex lock;
    return lock;
}

// Callers must hold ClockLock while they use the reference; the same goes for ZoneSlot.
UTC::TClock &ClockSlot()
{
    static UTC::TClock clock;
    return clock;
}

QTimeZone &ZoneSlot()
{
    static QTimeZone zone;
    return zone;
}

// The zone a test fixed; invalid for the system's own.
QTimeZone FixedTimeZone()
{
    QMutexLocker locker(&ClockLock());
    // The copy is made before the locker releases the lock, so the caller can use it without
    // holding anything.
    return ZoneSlot();
}

// The offset of the C library's local time from UTC at the moment, as the
// zone is set now; none when the library cannot tell.
std::optional<qint64> LocalOffsetSeconds(qint64 secondsSinceEpoch)
{
    const time_t moment = time_t(secondsSinceEpoch);
    // Converting back shows whether the value fitted. With a 32-bit time_t, 4102444800 (the start
    // of 2100) would come back changed, and the caller then falls back to Qt.
    if (qint64(moment) != secondsSinceEpoch)
        return std::nullopt;
    ::tzset(); // a changed TZ or zone file counts, as for Qt's local time
    tm local {};
    if (!::localtime_r(&moment, &local))
        return std::nullopt;
    // Seconds east of UTC, daylight saving included: 3600 for one hour east.
    return qint64(local.tm_gmtoff);
}

// The release date of this version, as day, month and year.
const char kReleaseDate[] = "01.09.2023";

bool IsISO(const TLocContext *context)
{
    const TDateTimeDisplaySettings &s = DateTimeDisplaySettings();
    return context->Printing() ? s.PrintISO : s.ScreenISO;
}

bool WithSeconds(const TLocContext *context)
{
    const TDateTimeDisplaySettings &s = DateTimeDisplaySettings();
    return context->Printing() ? s.PrintSeconds : s.ScreenSeconds;
}

// "heute", "gestern" or "morgen" for the days around today, else empty.
QString RelativeDayWord(TDate date, const QString &tld)
{
    // Both sides are whole days, so comparing the doubles exactly works. With today at 45200, a
    // value of 45199.75 is cut to 45199, gives -1 and reads "gestern".
    const double diff = DateOf(date) - UTC::Today();
    if (diff == 0)
        return TranslateTo(QStringLiteral("heute"), tld);
    if (diff == -1)
        return TranslateTo(QStringLiteral("gestern"), tld);
    if (diff == 1)
        return TranslateTo(QStringLiteral("morgen"), tld);
    return QString();
}

// Covers the same three days for which RelativeDayWord has a word; the two must change together.
bool IsNearToday(TDate date) { return std::fabs(DateOf(date) - UTC::Today()) <= 1; }

// Null when the context names no zone and also when its key is not in the list; callers then use
// the computer's zone.
const TTimeZone *ZoneOfContext(const TLocContext *context)
{
    return context->TZKey().isEmpty() ? nullptr : TimeZones()->GetByKey(context->TZKey());
}

QString FullRange(const TLocContext *context, TDate first, TDate second, const QString &separator)
{
    return UTC::FormatSmartDate(context, first) + QLatin1Char(' ') + separator + QLatin1Char(' ') +
        UTC::FormatSmartDate(context, second);
}

} // namespace

TDateTimeDisplaySettings &DateTimeDisplaySettings()
{
    static TDateTimeDisplaySettings settings;
    return settings;
}

namespace UTC {

void SetClock(TClock clock)
{
    QMutexLocker locker(&ClockLock());
    ClockSlot() = std::move(clock);
}

void SetLocalTimeZone(const QTimeZone &zone)
{
    QMutexLocker locker(&ClockLock());
    ZoneSlot() = zone;
}

QTimeZone LocalTimeZone()
{
    const QTimeZone fixed = FixedTimeZone();
    return fixed.isValid() ? fixed : QTimeZone::systemTimeZone();
}

TDateTime Now()
{
    QDateTime now;
    {
        QMutexLocker locker(&ClockLock());
        // The clock function runs while the lock is held, and QMutex is not recursive: a clock
        // that calls Now, Today or LocalTimeZone would block itself.
        now = ClockSlot() ? ClockSlot()() : QDateTime::currentDateTimeUtc();
    }
    return QDateTimeToDateTime(now.toUTC());
}

// The day changes at local midnight, not at UTC midnight: at 23:30 UTC a zone one hour east is
// already on the next day.
TDate Today() { return DateOf(TzUTCToSpecificLocalDateTime(Now())); }

TDateTime TzUTCToSpecificLocalDateTime(TDateTime utc)
{
    // Values below 1 mean "not set" and pass through unchanged; shifting them by an offset could
    // turn them into a real-looking date.
    if (utc < 1)
        return utc;
    const QDateTime moment = DateTimeToQDateTime(utc, Qt::UTC);
    const QTimeZone fixed = FixedTimeZone();
    if (fixed.isValid())
        return QDateTimeToDateTime(moment.toTimeZone(fixed));
    // The system's own zone is the C library's local time, whose rules stay
    // loaded (asking for the system's zone by name finds out its name from
    // the system each time). The wall clock is the moment moved by the
    // zone's offset then: asked for once, where a local date and time asks
    // the library again for each of its parts.
    if (const std::optional<qint64> offset = LocalOffsetSeconds(moment.toSecsSinceEpoch()))
        return QDateTimeToDateTime(moment.addSecs(*offset));
    return QDateTimeToDateTime(moment.toLocalTime());
}

TDateTime TzUTCToCustomDateTime(const TTimeZone *zone, TDateTime utc)
{
    if (utc < 1)
        return utc;
    return zone ? zone->UTCToLocal(utc) : TzUTCToSpecificLocalDateTime(utc);
}

TDateTime TzSpecificLocalDateTimeToUTC(TDateTime local)
{
    if (local < 1)
        return local;
    // The offset is the one valid at that local date, so summer and winter values are converted by
    // different amounts where the zone keeps daylight saving time.
    const QDateTime value(DateTimeToQDate(local), DateTimeToQTime(local), LocalTimeZone());
    return QDateTimeToDateTime(value.toUTC());
}

TDateTime ConvertToLocalDate(const TLocContext *context, TDateTime utc)
{
    if (utc < 1)
        return utc;
    if (const TTimeZone *zone = ZoneOfContext(context))
        return TzUTCToCustomDateTime(zone, utc);
    return TzUTCToSpecificLocalDateTime(utc);
}

QString DatePattern(const TLocContext *context)
{
    // The quotes make the dashes literal text, so the result does not depend on the locale's date
    // separator.
    if (IsISO(context))
        return QStringLiteral("yyyy'-'mm'-'dd");
    return context->FormatSettings().ShortDateFormat;
}

QString TimePattern(const TLocContext *context)
{
    // ISO times always separate with a colon, whatever the locale uses.
    const bool seconds = WithSeconds(context);
    // In these patterns nn stands for the minutes; mm is the month.
    if (IsISO(context))
        return seconds ? QStringLiteral("hh':'nn':'ss") : QStringLiteral("hh':'nn");
    const TFormatSettings fs = context->FormatSettings();
    return seconds ? fs.LongTimeFormat : fs.ShortTimeFormat;
}

QString FormatSmartDateTime(const TLocContext *context, TDateTime utc)
{
    if (utc < 1)
        return QString();
    const TDateTimeDisplaySettings &settings = DateTimeDisplaySettings();
    // With a cut-over of 45000, the value 45000 is shown as it is and 45000.5 is converted. A
    // cut-over of 0 has to be tested on its own, as it switches the distinction off.
    const bool converted = settings.LocalTimeCutOver == 0 || utc > settings.LocalTimeCutOver;
    const TDateTime value = converted ? ConvertToLocalDate(context, utc) : utc;
    const TFormatSettings fs = context->FormatSettings();

    QString result;
    // The day is judged on the converted value, so "heute" fits the local date shown. The empty
    // code asks for the interface language, whereas FormatSmartDate uses the context's.
    if (!context->Printing())
        result = RelativeDayWord(value, QString());
    if (result.isEmpty())
        result = FormatDateTime(DatePattern(context), value, fs);
    result += QLatin1Char(' ') + FormatDateTime(TimePattern(context), value, fs);

    const int mode = context->Printing() ? settings.PrintTimeZoneSuffix : settings.ScreenTimeZoneSuffix;
    QString suffix;
    // The offset text is given the UTC moment, not the converted value, because the zone's rules
    // are looked up by UTC. Values left unconverted get a mark for local time instead of a zone.
    // Mode 0 adds nothing.
    if (converted) {
        if (mode == 1)
            suffix = QStringLiteral("(UTC%1)").arg(GetTimeZoneBiasText(context, utc));
        else if (mode == 2)
            suffix = QLatin1Char('(') + GetTimezoneShortName(context) + QLatin1Char(')');
        else if (mode == 3)
            suffix = QLatin1Char('(') + GetTimezoneLongName(context) + QLatin1Char(')');
    } else if (mode == 1 || mode == 2) {
        suffix = QStringLiteral("(LT)");
    } else if (mode == 3) {
        suffix = QLatin1Char('(') + Translate(QStringLiteral("Lokale Zeit")) + QLatin1Char(')');
    }
    if (!suffix.isEmpty())
        result += QLatin1Char(' ') + suffix;
    return result;
}

// Takes the date as already local and does no zone conversion.
QString FormatSmartDate(const TLocContext *context, TDate date)
{
    if (date < 1)
        return QString();
    if (!context->Printing()) {
        const QString word = RelativeDayWord(date, context->TLD());
        if (!word.isEmpty())
            return word;
    }
    return FormatDateTime(DatePattern(context), date, context->FormatSettings());
}

QString FormatSmartTime(const TLocContext *context, TTime time)
{
    return FormatDateTime(TimePattern(context), TimeOf(time), context->FormatSettings());
}

QString FormatSmartDateRange(TDate first, TDate second, const TLocContext *context, const QString &separator)
{
    // Cutting off the times first lets two moments of one day count as equal, so they read as a
    // single date.
    first = DateOf(first);
    second = DateOf(second);
    if (first == second)
        return FormatSmartDate(context, first);
    // Near today at least one side may become a word such as "heute", which cannot share its month
    // or year with the other side, so both are written in full.
    if (!context->Printing() && (IsNearToday(first) || IsNearToday(second)))
        return FullRange(context, first, second, separator);
    // An empty language code counts as German. The shortened forms below rely on the German
    // day.month.year order.
    const bool german =
        context->TLD().isEmpty() || context->TLD().compare(QLatin1String("DE"), Qt::CaseInsensitive) == 0;
    if (IsISO(context) || !german)
        return FullRange(context, first, second, separator);
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(first, y1, m1, d1);
    DecodeDate(second, y2, m2, d2);
    // With "-" and the format dd.mm.yyyy, 3 to 7 May 2023 gives "3" plus ". - 07.05.2023", that is
    // "3. - 07.05.2023". From 3 May to 7 June the month is added: "3.5. - 07.06.2023".
    const QString tail = QStringLiteral(". ") + separator + QLatin1Char(' ') + FormatSmartDate(context, second);
    if (y1 == y2 && m1 == m2)
        return QString::number(d1) + tail;
    if (y1 == y2)
        return QString::number(d1) + QLatin1Char('.') + QString::number(m1) + tail;
    return FullRange(context, first, second, separator);
}

QString FormatSmartDateRange(const TDateTimeRangeEx &range, const TLocContext *context)
{
    const bool hasEnd = (range.Options & dtrDateTimeRange) != 0;
    const bool useTime = (range.Options & dtrUseTime) != 0;
    // Whole days are formatted without conversion. Past this point an end implies times, so both
    // ends go through FormatSmartDateTime and are taken as UTC.
    if (hasEnd && !useTime)
        return FormatSmartDateRange(range.StartDateTime, range.EndDateTime, context, QStringLiteral("-"));
    QString result =
        useTime ? FormatSmartDateTime(context, range.StartDateTime) : FormatSmartDate(context, range.StartDateTime);
    if (hasEnd)
        result += QStringLiteral(" - ") + FormatSmartDateTime(context, range.EndDateTime);
    return result;
}

double GetTimezoneBias(const TLocContext *context, TDateTime utc)
{
    const TTimeZone *zone = ZoneOfContext(context);
    // Qt counts seconds east of UTC, the bias counts minutes west, hence the minus sign. One hour
    // east: 3600 gives -60 minutes, or -60/1440 of a day.
    const int minutes =
        zone ? zone->BiasAt(utc) : -LocalTimeZone().offsetFromUtc(DateTimeToQDateTime(utc, Qt::UTC)) / 60;
    return minutes / 1440.0;
}

QString GetTimeZoneBiasText(const TLocContext *context, TDateTime utc)
{
    const double bias = GetTimezoneBias(context, utc);
    // Rounding undoes the division by 1440; plain truncation could turn 60 minutes into 59. A bias
    // of -330/1440 gives 330, split into 5 and 30, so the text is "+05:30". A bias of zero reads
    // "+00:00".
    const int minutes = int(std::lround(std::fabs(bias) * 1440));
    return QStringLiteral("%1%2:%3")
        .arg(bias > 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString GetTimezoneShortName(const TLocContext *context)
{
    if (const TTimeZone *zone = ZoneOfContext(context))
        return zone->Key();
    const QTimeZone local = LocalTimeZone();
    const QString key = TimeZoneInfo::KeyOfZone(local);
    // A zone without a registry key is shown by its Qt identifier.
    return key.isEmpty() ? QString::fromLatin1(local.id()) : key;
}

QString GetTimezoneLongName(const TLocContext *context)
{
    if (const TTimeZone *zone = ZoneOfContext(context))
        return zone->DisplayName();
    // The name comes from the zone list, so a local zone that is not listed yields an empty text.
    const TTimeZone *zone = TimeZones()->GetByKey(TimeZoneInfo::KeyOfZone(LocalTimeZone()));
    return zone ? zone->DisplayName() : QString();
}

bool IsDaylightSavingTime(const TTimeZone *zone, TDateTime utc)
{
    if (zone)
        return zone->IsDaylightAt(utc);
    return LocalTimeZone().isDaylightTime(DateTimeToQDateTime(utc, Qt::UTC));
}

QString GetVersionText()
{
    TDate release = 0;
    const QStringList parts = QString::fromLatin1(kReleaseDate).split(QLatin1Char('.'));
    bool okDay = false, okMonth = false, okYear = false;
    // The size is tested first because at() needs three parts. The ok flags are set by the toInt
    // calls in the middle, so they can be tested only after them. If anything fails, today's date
    // stands in.
    if (parts.size() != 3 ||
        !TryEncodeDate(parts.at(2).toInt(&okYear), parts.at(1).toInt(&okMonth), parts.at(0).toInt(&okDay), release) ||
        !okDay || !okMonth || !okYear)
        release = Today();
    // The print context keeps the date a date; in a screen context the release day itself would
    // read "heute".
    return QStringLiteral(KV_VERSION " ") + Translate(QStringLiteral("vom")) + QLatin1Char(' ') +
        FormatSmartDate(DefaultLocContext()->GetPrintContext(), release);
}

} // namespace UTC
