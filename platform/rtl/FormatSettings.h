#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Types.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <array>
#include <type_traits>

// The separators, formats and names that date, time and number formatting
// use. A value is passed explicitly wherever a caller needs other settings
// than the program-wide default; nothing switches the default temporarily.
struct KVPLATFORM_EXPORT TFormatSettings
{
    QString DateSeparator = QStringLiteral("/");
    QString TimeSeparator = QStringLiteral(":");
    QString ShortDateFormat = QStringLiteral("m/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:nn");
    QString LongTimeFormat = QStringLiteral("h:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString ThousandSeparator = QStringLiteral(",");
    QString DecimalSeparator = QStringLiteral(".");
    QString CurrencyString = QStringLiteral("$");
    int CurrencyDecimals = 2;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first, as the platform keeps them
    std::array<QString, 7> LongDayNames;

    TFormatSettings();

    // English names and the separators above.
    static TFormatSettings Invariant();
    // Names and separators of a Qt locale.
    static TFormatSettings FromLocale(const QLocale &locale);
};

// The program-wide default: taken from the system locale at first use,
// replaced only by SetFormatSettings. Both are safe to call from any thread.
KVPLATFORM_EXPORT TFormatSettings FormatSettings();
KVPLATFORM_EXPORT void SetFormatSettings(const TFormatSettings &settings);

// Formats a date-time value with the platform's pattern letters (not case
// sensitive): c, d…dddddd, m…mmmm (m after an hour letter means minutes),
// yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p, ampm; "/" and ":"
// print the separators of the settings, text in double or single quotes is
// printed literally, any other character stands for itself.
KVPLATFORM_EXPORT QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings);
KVPLATFORM_EXPORT QString FormatDateTime(const QString &format, TDateTime value);

// Digits of a non-negative number grouped by threes from the right.
KVPLATFORM_EXPORT QString GroupThousands(const QString &digits, const QString &separator);
// Fixed-point text with explicit separators (no grouping when `thousands` is
// empty), rounded half away from zero; never "-0".
KVPLATFORM_EXPORT QString FormatFixed(double value, int decimals, const QString &thousands, const QString &decimal);

// Formats with the platform's placeholders: "%" [index ":"] ["-"] [width]
// ["." precision] type, type one of d u x e f g n m p s; "*" takes width or
// precision from the arguments, "%%" prints a percent sign. A placeholder
// that does not fit its argument raises EConvertError.
KVPLATFORM_EXPORT QString FormatV(const QString &format, const QList<QVariant> &args, const TFormatSettings &settings);

namespace KVFormatDetail {
template<typename T>
QVariant ToVariant(const T &value)
{
    if constexpr (std::is_enum_v<T>)
        return QVariant(qlonglong(value));
    else if constexpr (std::is_same_v<T, bool>)
        return QVariant(value);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return QVariant(qlonglong(value));
    else if constexpr (std::is_integral_v<T>)
        return QVariant(qulonglong(value));
    else if constexpr (std::is_floating_point_v<T>)
        return QVariant(double(value));
    else if constexpr (std::is_pointer_v<T> && !std::is_convertible_v<T, const char *>)
        return QVariant::fromValue(quintptr(value));
    else
        return QVariant(QString(value));
}
} // namespace KVFormatDetail

template<typename... Args>
QString Format(const QString &format, const Args &...args)
{
    return FormatV(format, QList<QVariant> {KVFormatDetail::ToVariant(args)...}, FormatSettings());
}

template<typename... Args>
QString FormatWith(const TFormatSettings &settings, const QString &format, const Args &...args)
{
    return FormatV(format, QList<QVariant> {KVFormatDetail::ToVariant(args)...}, settings);
}
