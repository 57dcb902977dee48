/*
 * Turns dates, times and argument lists into text under a TFormatSettings. FromLocale builds such
 * settings from a QLocale, rewriting Qt's patterns into the platform's letters; FormatSettings
 * keeps one process-wide default, filled from the system locale on first use or set by
 * SetFormatSettings, behind a lock. FormatDateTime decodes the value once and lets
 * DateTimeFormatter walk the pattern, which may call itself for the nested date and time formats.
 * FormatV walks a percent-style format, takes arguments in order or by index, and raises
 * EConvertError when format and arguments disagree.
 */
#include "rtl/FormatSettings.h"

#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

#include <QReadWriteLock>

#include <cmath>
#include <optional>

namespace {

const std::array<const char *, 12> kMonthsShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char *, 12> kMonthsLong = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
// Sunday comes first, so that DayOfWeek (1 = Sunday) minus 1 is the index into the day names.
const std::array<const char *, 7> kDaysShort = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::array<const char *, 7> kDaysLong = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

QReadWriteLock gDefaultLock;
// Empty until the first FormatSettings or SetFormatSettings call; read and written under
// gDefaultLock.
std::optional<TFormatSettings> gDefault;

// Converts a Qt date or time pattern into the platform's pattern letters.
QString QtPatternToPlatform(const QString &qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt.at(i);
        if (c == u'\'') {
            // Quoted text moves over whole into double quotes, so its letters are not taken for
            // pattern letters. A quote without a partner runs to the end of the pattern.
            const qsizetype end = qt.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? qt.size() : end;
            out += u'"' + qt.mid(i + 1, stop - i - 1) + u'"';
            i = stop;
        } else if (c == u'M') {
            // Qt tells month from minute by case, while the formatter here ignores case. Month
            // becomes m and minute n, so "HH:mm" turns into "hh:nn" and stays unambiguous.
            out += u'm';
        } else if (c == u'm') {
            out += u'n';
        } else if (c == u'H') {
            out += u'h';
        } else if (c == u't') {
            // Qt's time zone has no letter among the platform's, whose "t"
            // is the short time: "HH:mm:ss t" would show the time twice.
            // The zone goes, with the blanks before it.
            while (i + 1 < qt.size() && qt.at(i + 1) == u't')
                ++i;
            while (out.endsWith(u' '))
                out.chop(1);
        } else if (c == u'A' || c == u'a') {
            // Swallows the P of Qt's AP or ap, since "ampm" already stands for the whole marker
            // and a leftover p would be printed as a plain letter.
            out += QStringLiteral("ampm");
            while (i + 1 < qt.size() && (qt.at(i + 1) == u'p' || qt.at(i + 1) == u'P'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The first character of a pattern that is neither a letter nor a blank.
QString FirstSeparator(const QString &pattern, const QString &fallback)
{
    // For "dd.MM.yyyy" this gives "."; a pattern of letters, blanks and quotes alone gives the
    // fallback.
    for (const QChar c : pattern)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    return fallback;
}

// Pads but does not cut: 7 with 2 digits gives "07", 12 with 1 digit stays "12".
QString Pad(qint64 value, int digits) { return QString::number(value).rightJustified(digits, u'0'); }

// Holds one decoded value and the text built so far. Append adds to FOut, so nested formats write
// straight into the same output. The settings are held by reference and must outlive the
// formatter.
class DateTimeFormatter
{
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings &settings) : FSettings(settings)
    {
        DecodeDate(value, FYear, FMonth, FDay);
        DecodeTime(value, FHour, FMinute, FSecond, FMsec);
        FDayOfWeek = DayOfWeek(value);
    }

    void Append(const QString &format, int level)
    {
        // Nested formats (c, ddddd, t) may not nest further.
        if (level >= 2)
            return;
        // Decided afresh for each nested format: an am/pm marker in LongTimeFormat switches the
        // hours of that format alone, not those of the pattern that called it.
        const bool use12 = Uses12HourClock(format);
        QChar lastToken;
        qsizetype i = 0;
        const qsizetype n = format.size();
        while (i < n) {
            const QChar starter = format.at(i);
            QChar token = starter.toUpper();
            if (token >= u'A' && token <= u'Z') {
                // An m right after an hour means minutes: in "hh:mm" the colon is no letter, so
                // lastToken is still H. The token is then stored as N, so a later m is a month
                // again.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // Measures the run of the same letter, regardless of case, and moves i past it. It
            // compares with starter rather than token, because an m read as minutes still has to
            // match the m characters in the pattern.
            auto count = [&]() {
                qsizetype j = i + 1;
                while (j < n && format.at(j).toUpper() == starter.toUpper())
                    ++j;
                const int c = int(j - i);
                i = j;
                return c;
            };
            switch (token.unicode()) {
            case u'Y': {
                const int c = count();
                // One or two letters give the year within the century (2024 prints as "24"),
                // longer runs the year in at least four digits.
                FOut += c <= 2 ? Pad(FYear % 100, 2) : Pad(FYear, 4);
                break;
            }
            case u'M': {
                const int c = count();
                if (c <= 2)
                    FOut += Pad(FMonth, c);
                else if (c == 3)
                    FOut += FSettings.ShortMonthNames[FMonth - 1];
                else
                    FOut += FSettings.LongMonthNames[FMonth - 1];
                break;
            }
            case u'D': {
                // The run length picks the form: 1 or 2 the number, 3 the short name, 4 the long
                // name, 5 the short date format, 6 or more the long one.
                const int c = count();
                if (c <= 2)
                    FOut += Pad(FDay, c);
                else if (c == 3)
                    FOut += FSettings.ShortDayNames[FDayOfWeek - 1];
                else if (c == 4)
                    FOut += FSettings.LongDayNames[FDayOfWeek - 1];
                else if (c == 5)
                    Append(FSettings.ShortDateFormat, level + 1);
                else
                    Append(FSettings.LongDateFormat, level + 1);
                break;
            }
            case u'H': {
                const int c = count();
                int h = FHour;
                if (use12) {
                    // On a 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                FOut += Pad(h, c >= 2 ? 2 : 1);
                break;
            }
            case u'N': {
                const int c = count();
                FOut += Pad(FMinute, c >= 2 ? 2 : 1);
                break;
            }
            case u'S': {
                const int c = count();
                FOut += Pad(FSecond, c >= 2 ? 2 : 1);
                break;
            }
            case u'Z': {
                const int c = count();
                // Fewer than three letters print the bare count of milliseconds: 7 gives "7" for
                // "z" and "007" for "zzz".
                FOut += Pad(FMsec, c >= 3 ? 3 : 1);
                break;
            }
            case u'T': {
                const int c = count();
                Append(c == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level + 1);
                break;
            }
            case u'C': {
                // Called just to step past the run; its length has no effect.
                count();
                Append(FSettings.ShortDateFormat, level + 1);
                // At exactly midnight the date stands alone, without a blank or a time.
                if (FHour || FMinute || FSecond || FMsec) {
                    FOut += u' ';
                    Append(FSettings.LongTimeFormat, level + 1);
                }
                break;
            }
            case u'A': {
                // The markers are matched as a whole and skipped by their length. Taken letter by
                // letter, the slash of "am/pm" would print the date separator and its m a month.
                const QString rest = format.mid(i);
                if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                    const bool pm = FHour >= 12;
                    // The case of the letters in the pattern is kept.
                    FOut += pm ? rest.mid(3, 2) : rest.left(2);
                    i += 5;
                } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                    // The marker's own letters are printed, as with am/pm: "A/P" gives "P" from
                    // 12:00 on, otherwise "A".
                    FOut += FHour >= 12 ? rest.mid(2, 1) : rest.left(1);
                    i += 3;
                } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                    FOut += FHour >= 12 ? FSettings.TimePMString : FSettings.TimeAMString;
                    i += 4;
                } else {
                    FOut += starter;
                    ++i;
                }
                break;
            }
            case u'/':
                FOut += FSettings.DateSeparator;
                ++i;
                break;
            case u':':
                FOut += FSettings.TimeSeparator;
                ++i;
                break;
            case u'"':
            case u'\'': {
                // Quoted text is copied as it stands and ends at the same kind of quote, so "'"
                // can appear inside double quotes. With no closing quote the rest of the format is
                // literal, and i ends past n, which stops the loop.
                const qsizetype end = format.indexOf(starter, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                FOut += format.mid(i + 1, stop - i - 1);
                i = stop + 1;
                break;
            }
            default:
                FOut += starter;
                ++i;
                break;
            }
        }
    }

    QString Result() const { return FOut; }

private:
    // Looks ahead because the hour usually comes before the marker: in "h:nn am/pm" the h must
    // already know that a 12-hour clock applies. The marker spellings must match those handled
    // under A in Append.
    static bool Uses12HourClock(const QString &format)
    {
        // Only unquoted text counts.
        QChar quote;
        for (qsizetype i = 0; i < format.size(); ++i) {
            const QChar c = format.at(i);
            // A null quote means outside quoted text; otherwise it holds the character that will
            // close it.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
                continue;
            }
            if (c == u'a' || c == u'A') {
                const QStringView rest = QStringView(format).mid(i);
                if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                    rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                    rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive))
                    return true;
            }
        }
        return false;
    }

    const TFormatSettings &FSettings;
    int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMinute = 0, FSecond = 0, FMsec = 0, FDayOfWeek = 1;
    QString FOut;
};

// Being noreturn, it lets callers go on as if their check had passed, such as nextArg, which needs
// no value to return for the failing case.
[[noreturn]] void BadFormat(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

} // namespace

// Fills in the English names, so a default-constructed object can be used for formatting at once.
TFormatSettings::TFormatSettings()
{
    for (int i = 0; i < 12; ++i) {
        ShortMonthNames[i] = QString::fromLatin1(kMonthsShort[i]);
        LongMonthNames[i] = QString::fromLatin1(kMonthsLong[i]);
    }
    for (int i = 0; i < 7; ++i) {
        ShortDayNames[i] = QString::fromLatin1(kDaysShort[i]);
        LongDayNames[i] = QString::fromLatin1(kDaysLong[i]);
    }
}

TFormatSettings TFormatSettings::Invariant() { return TFormatSettings(); }

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    TFormatSettings s;
    // The C locale keeps the built-in defaults instead of Qt's patterns.
    if (locale.language() == QLocale::C)
        return s;
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = locale.monthName(i + 1, QLocale::ShortFormat);
        s.LongMonthNames[i] = locale.monthName(i + 1, QLocale::LongFormat);
    }
    for (int i = 0; i < 7; ++i) {
        const int qtDay = i == 0 ? 7 : i; // Qt counts Monday 1 … Sunday 7
        s.ShortDayNames[i] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[i] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    s.ShortDateFormat = QtPatternToPlatform(shortDate);
    s.LongDateFormat = QtPatternToPlatform(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = QtPatternToPlatform(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = QtPatternToPlatform(locale.timeFormat(QLocale::LongFormat));
    // The separators are read from Qt's own pattern, where they are still literal characters. If
    // none is found, the default already in s stays.
    s.DateSeparator = FirstSeparator(shortDate, s.DateSeparator);
    s.TimeSeparator = FirstSeparator(locale.timeFormat(QLocale::ShortFormat), s.TimeSeparator);
    // The platform's patterns print the separators through "/" and ":".
    if (s.DateSeparator != QLatin1String("/"))
        s.ShortDateFormat.replace(s.DateSeparator, QStringLiteral("/"));
    // For a short time of "HH.mm" the pattern becomes "hh:nn" with TimeSeparator ".", so a caller
    // who changes TimeSeparator changes the output too. The long format is rewritten with the
    // separator found in the short one.
    if (s.TimeSeparator != QLatin1String(":")) {
        s.ShortTimeFormat.replace(s.TimeSeparator, QStringLiteral(":"));
        s.LongTimeFormat.replace(s.TimeSeparator, QStringLiteral(":"));
    }
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    s.ThousandSeparator = locale.groupSeparator();
    s.DecimalSeparator = locale.decimalPoint();
    s.CurrencyString = locale.currencySymbol();
    return s;
}

TFormatSettings FormatSettings()
{
    {
        // The inner scope releases the read lock before the write lock is requested;
        // QReadWriteLock cannot upgrade, so holding both in one thread would deadlock. The
        // settings are returned as a copy, which stays valid after the lock is gone.
        QReadLocker lock(&gDefaultLock);
        if (gDefault)
            return *gDefault;
    }
    QWriteLocker lock(&gDefaultLock);
    // Checked again because another thread may have filled or set the default between the two
    // locks; its settings must not be overwritten.
    if (!gDefault)
        gDefault = TFormatSettings::FromLocale(QLocale::system());
    return *gDefault;
}

void SetFormatSettings(const TFormatSettings &settings)
{
    QWriteLocker lock(&gDefaultLock);
    gDefault = settings;
}

QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings)
{
    DateTimeFormatter f(value, settings);
    // An empty format counts as "c": the short date, and the time unless it is midnight.
    f.Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return f.Result();
}

QString FormatDateTime(const QString &format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings());
}

QString GroupThousands(const QString &digits, const QString &separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Places a separator where a multiple of three digits remains: 1234567 breaks at i = 1 and
        // i = 4, giving "1,234,567" with a comma. The test for i > 0 keeps "123456" from starting
        // with one. The text must hold digits alone, as a sign would be counted.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

QString FormatFixed(double value, int decimals, const QString &thousands, const QString &decimal)
{
    const double scale = std::pow(10.0, decimals);
    // Works on the absolute value as a scaled whole number, with halves rounded away from zero;
    // the sign returns at the end.
    const double rounded = std::round(std::fabs(value) * scale);
    // Padding to decimals + 1 characters guarantees a digit before the decimal sign: 0.05 with 2
    // decimals is 5, padded to "005", then split into "0" and "05".
    const QString all = QString::number(rounded, 'f', 0).rightJustified(decimals + 1, u'0');
    QString out = thousands.isEmpty() ? all.left(all.size() - decimals)
                                      : GroupThousands(all.left(all.size() - decimals), thousands);
    if (decimals > 0)
        out += decimal + all.right(decimals);
    // A value that rounds to zero loses its sign: -0.001 with 2 decimals gives "0.00".
    return value < 0 && rounded != 0.0 ? u'-' + out : out;
}

QString FormatV(const QString &format, const QList<QVariant> &args, const TFormatSettings &settings)
{
    QString out;
    qsizetype argIndex = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Hands out the next argument and moves on; running past the list raises.
    auto nextArg = [&]() -> const QVariant & {
        if (argIndex >= args.size())
            BadFormat(format);
        return args.at(argIndex++);
    };
    // Reads a number from the digits at i, or from the next argument when "*" stands there.
    // Returns false and leaves target alone when neither is present, so the caller's preset -1 or
    // 0 survives.
    auto readNumber = [&](int &target) -> bool {
        if (i < n && format.at(i) == u'*') {
            const QVariant &v = nextArg();
            bool ok = false;
            target = v.toInt(&ok);
            if (!ok)
                BadFormat(format);
            ++i;
            return true;
        }
        if (i >= n || !format.at(i).isDigit())
            return false;
        target = 0;
        while (i < n && format.at(i).isDigit()) {
            target = target * 10 + format.at(i).digitValue();
            // Checked after every digit, so a long run of digits raises before target can
            // overflow.
            if (target > 100000)
                BadFormat(format);
            ++i;
        }
        return true;
    };
    while (i < n) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < n && format.at(i) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int number = -1;
        // Digits after the percent sign may be an index or a width, and only a following colon
        // tells. "%1:s" jumps to argument 1 and later specifiers go on from 2; for "%5d" the scan
        // returns to save and the 5 is read again as width.
        const qsizetype save = i;
        if (i < n && format.at(i).isDigit() && readNumber(number) && i < n && format.at(i) == u':') {
            argIndex = number;
            ++i;
        } else {
            i = save;
            number = -1;
        }
        bool left = false;
        if (i < n && format.at(i) == u'-') {
            left = true;
            ++i;
        }
        int width = -1, precision = -1;
        readNumber(width);
        if (i < n && format.at(i) == u'.') {
            ++i;
            // A point without digits means precision 0, unlike no point at all, which stays -1 and
            // selects the default of the type.
            precision = 0;
            readNumber(precision);
        }
        if (i >= n)
            BadFormat(format);
        const QChar type = format.at(i).toLower();
        ++i;
        // Taken after width and precision, so with "%*.*f" the arguments come in the order width,
        // precision, value.
        const QVariant &arg = nextArg();
        const auto id = arg.typeId();
        const bool isInt = id == QMetaType::LongLong || id == QMetaType::ULongLong || id == QMetaType::Int ||
            id == QMetaType::UInt || id == QMetaType::Bool;
        const bool isFloat = id == QMetaType::Double || id == QMetaType::Float;
        QString text;
        switch (type.unicode()) {
        case u'd':
        case u'u': {
            if (!isInt)
                BadFormat(format);
            qint64 v = arg.toLongLong();
            if (type == u'u' && v < 0)
                v = qint64(quint32(v));
            QString digits = QString::number(v < 0 ? -(v + 1) + 1ULL : quint64(v));
            if (precision > 0)
                digits = digits.rightJustified(precision, u'0');
            // The sign goes on after zero padding and does not count towards the precision: -7
            // with precision 3 is "-007".
            text = v < 0 ? u'-' + digits : digits;
            break;
        }
        case u'x': {
            if (!isInt)
                BadFormat(format);
            const qint64 v = arg.toLongLong();
            // Negative values within 32 bits print as 32-bit patterns, so -1 gives "FFFFFFFF"
            // rather than sixteen digits; those below INT32_MIN keep all 64 bits.
            const quint64 bits = v < 0 && v >= INT32_MIN ? quint64(quint32(v)) : quint64(v);
            text = QString::number(bits, 16).toUpper();
            if (precision > 0)
                text = text.rightJustified(precision, u'0');
            break;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            if (!isFloat && !isInt)
                BadFormat(format);
            const double v = arg.toDouble();
            if (type == u'f')
                text = FormatFixed(v, precision < 0 ? 2 : precision, QString(), settings.DecimalSeparator);
            else if (type == u'n')
                text = FormatFixed(v, precision < 0 ? 2 : precision, settings.ThousandSeparator,
                                   settings.DecimalSeparator);
            else if (type == u'm')
                text = FormatFixed(v, precision < 0 ? settings.CurrencyDecimals : precision, settings.ThousandSeparator,
                                   settings.DecimalSeparator) +
                    u' ' + settings.CurrencyString;
            else if (type == u'e') {
                // Precision counts all significant digits here, while Qt counts those after the
                // point, hence the minus 1: 1234.5 with precision 3 starts as "1.23E+03" and ends
                // as "1.23E+003".
                text = QString::number(v, 'E', precision < 0 ? 15 : qMax(precision - 1, 0));
                // Three exponent digits, as the platform prints them.
                const qsizetype e = text.indexOf(u'E');
                // Infinity and NaN have no exponent to widen.
                if (e >= 0) {
                    // Two characters are skipped, the E and the sign of the exponent.
                    QString exp = text.mid(e + 2);
                    text = text.left(e + 2) + exp.rightJustified(3, u'0');
                }
                text.replace(u'.', settings.DecimalSeparator);
            } else {
                text = QString::number(v, 'g', precision < 0 ? 15 : qMax(precision, 1));
                text.replace(u'.', settings.DecimalSeparator);
            }
            break;
        }
        case u'p':
            if (!isInt && id != QMetaType::ULongLong)
                BadFormat(format);
            text = QString::number(arg.toULongLong(), 16).toUpper().rightJustified(16, u'0');
            break;
        case u's':
            if (id != QMetaType::QString && id != QMetaType::QChar && id != QMetaType::QByteArray)
                BadFormat(format);
            // For strings the precision is a maximum length: "%.3s" turns "abcdef" into "abc", and
            // precision 0 gives an empty text.
            text = arg.toString();
            if (precision >= 0)
                text = text.left(precision);
            break;
        default: BadFormat(format);
        }
        // Width is a minimum and cuts nothing; 42 under "%-5d" gets three blanks after it, under
        // "%5d" three before.
        if (width > text.size())
            text = left ? text.leftJustified(width, u' ') : text.rightJustified(width, u' ');
        out += text;
    }
    return out;
}
