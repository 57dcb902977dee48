#include "SmartUtils.h"
#include "Classes.h"
#include "SmartComps.h"
#include "os/CommandLine.h"
#include "os/DefaultPrinter.h"
#include "os/KnownFolders.h"
#include "os/ShellExecute.h"
#include "os/SystemNames.h"
#include "os/TickCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include "DateUtils.h"
#include "KVMath.h"
#include "os/DebuggerOutput.h"

#include <QDateTime>
#include <QMutex>
#include <QTimeZone>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace SmartUtils {

namespace {

bool IsBlank(QChar c) { return c == u' '; }

// Replaces the occurrences of `search`; see StrReplace for the repetition.
QString ReplaceRepeated(const QString &s, const QString &search, const QString &replacement, Qt::CaseSensitivity cs)
{
    if (search.isEmpty())
        return s;
    QString result = s;
    // Repeating ends for sure only while every replacement shortens the
    // text: a replacement that holds the searched text, or any longer one
    // ("ab" by "bbaa" in "aab"), can grow the text without end. Those
    // replace each occurrence of the original text once.
    if (replacement.size() >= search.size())
        return result.replace(search, replacement, cs);
    // Everything before a replaced occurrence was free of the searched text,
    // so a new occurrence can only start within the last search-length - 1
    // characters before the inserted text; searching on from there gives the
    // same result as starting again at the beginning.
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = result.indexOf(search, from, cs);
        if (p < 0)
            break;
        result.replace(p, search.size(), replacement);
        from = qMax<qsizetype>(0, p - search.size() + 1);
    }
    return result;
}

bool AsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QChar AsciiUpper(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

int AsciiCompareIgnoringCase(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const ushort x = AsciiUpper(a.at(i)).unicode();
        const ushort y = AsciiUpper(b.at(i)).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool AllOf(QStringView s, QStringView allowed)
{
    for (const QChar c : s)
        if (!allowed.contains(AsciiUpper(c)))
            return false;
    return true;
}

} // namespace

// ---- Trimming and smoothing -------------------------------------------------

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && (s.at(n - 1) == u' ' || s.at(n - 1) == u'\t'))
        --n;
    return s.left(n);
}

QString Trim(const QString &s) { return LTrim(RTrim(s)); }
QString LRTrim(const QString &s) { return Trim(s); }

QString StrTrimEx(const QString &s, const QString &chars)
{
    qsizetype a = 0, b = s.size();
    while (a < b && chars.contains(s.at(a)))
        ++a;
    while (b > a && chars.contains(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

QString StrTrimRightEx(const QString &s, const QString &chars)
{
    qsizetype b = s.size();
    while (b > 0 && chars.contains(s.at(b - 1)))
        --b;
    return s.left(b);
}

QString StrGlaettenX(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (IsBlank(s.at(i)) && !out.isEmpty() && IsBlank(out.back()))
            continue;
        out += s.at(i);
    }
    return out;
}

QString StrGlaetten(const QString &s)
{
    return StrTrimEx(StrGlaettenX(s), QStringLiteral(" "));
}

bool EmptyString(const QString &s) { return Trim(s).isEmpty(); }

bool EmptyText(const QStringList &lines)
{
    for (const QString &line : lines)
        for (const QChar c : line)
            if (c != u' ' && c != u'\r' && c != u'\n')
                return false;
    return true;
}

// ---- Parts of strings -------------------------------------------------------

QString LeftStr(const QString &s, int n) { return s.left(qMax(n, 0)); }
QString StrLeft(const QString &s, int n) { return LeftStr(s, n); }
QString RightStr(const QString &s, int n) { return s.right(qMax(n, 0)); }
QString StrRight(const QString &s, int n) { return RightStr(s, n); }
QString LeftDelete(const QString &s, int n) { return s.mid(qMax(n, 0)); }
QString RightDelete(const QString &s, int n) { return s.left(qMax<qsizetype>(0, s.size() - qMax(n, 0))); }
QString StrLeftDel(const QString &s, int n) { return LeftDelete(s, n); }
QByteArray AnsiStrLeft(const QByteArray &s, int n) { return s.left(qMax(n, 0)); }
QByteArray AnsiStrRight(const QByteArray &s, int n) { return s.right(qMax(n, 0)); }
QByteArray AnsiStrLeftDel(const QByteArray &s, int n) { return s.mid(qMax(n, 0)); }

QString StrFit(const QString &s, int n)
{
    n = qMax(n, 0);
    return s.size() >= n ? s.left(n) : s.leftJustified(n, u' ');
}

QString StrFitX(const QString &s, int n)
{
    if (s.size() > n)
        return s.left(qMax(n - 3, 0)) + QStringLiteral("...");
    return StrFit(s, n);
}

QString RemFitX(const QString &s, int n)
{
    const QString quoted = u'"' + Trim(s) + u'"';
    if (quoted.size() >= n)
        return quoted.left(qMax(n - 4, 0)) + QStringLiteral("...\"");
    return StrFit(quoted, n);
}

QString RepeatChar(QChar c, int count) { return QString(qMax(count, 0), c); }

// ---- Comparing and searching ------------------------------------------------

int StrCompare(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int LeftCompare(const QString &s, const QString &part)
{
    return AsciiCompareIgnoringCase(QStringView(s).left(part.size()), part);
}

int RightCompare(const QString &s, const QString &part)
{
    return AsciiCompareIgnoringCase(QStringView(s).right(qMin(part.size(), s.size())), part);
}

bool LeftText(const QString &s, const QString &part)
{
    return s.size() >= part.size() && LeftCompare(s, part) == 0;
}

bool RightText(const QString &s, const QString &part)
{
    return s.size() >= part.size() && RightCompare(s, part) == 0;
}

bool UTF8SameText(const QString &a, const QString &b) { return UTF8CompareText(a, b) == 0; }

int UTF8CompareText(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toUpper(), b.toUpper());
}

int StrPos(const QString &s, const QString &part)
{
    if (part.isEmpty())
        return 0;
    return int(s.indexOf(part, 0, Qt::CaseInsensitive) + 1);
}

bool StrFound(const QString &s, const QString &part, bool ignoreCase)
{
    return s.contains(part, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool StrIn(const QString &item, const QString &list)
{
    return QString(u'|' + list + u'|').contains(QString(u'|' + item + u'|'), Qt::CaseInsensitive);
}

bool StrHasChar(const QString &s, const QString &chars)
{
    for (const QChar c : s)
        if (chars.contains(c))
            return true;
    return false;
}

int StrCharCount(const QString &s, const QString &c)
{
    return c.isEmpty() ? 0 : int(s.count(c.at(0)));
}

bool StrOfChars(const QString &s, const QString &chars)
{
    if (chars.isEmpty())
        return false;
    for (const QChar c : s)
        if (!chars.contains(c))
            return false;
    return true;
}

bool CharIsAlpha(QChar c)
{
    return AsciiLetter(c) || QStringView(u"ÄÖÜßäöü").contains(c);
}

// ---- Replacing and line breaks ----------------------------------------------

QString StrReplace(const QString &s, const QString &search, const QString &replacement)
{
    return ReplaceRepeated(s, search, replacement, Qt::CaseSensitive);
}

QString StrReplaceText(const QString &s, const QString &search, const QString &replacement)
{
    return ReplaceRepeated(s, search, replacement, Qt::CaseInsensitive);
}

QString CharReplace(const QString &s, QChar oldChar, QChar newChar)
{
    QString r = s;
    return r.replace(oldChar, newChar);
}

QString ExpandLineBreaks(const QString &s)
{
    QString r = s;
    return r.replace(u'|', u'\r');
}

QString StringsToString(const QString &s)
{
    QString r = s;
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(u'\r', u'\n');
    return r.replace(u'\n', u'|');
}

QString StringToStrings(const QString &s)
{
    QString r = s;
    return r.replace(QStringLiteral("|"), QStringLiteral("\r\n"));
}

bool LineBreak(const QString &s, int width, QString &head, QString &rest)
{
    if (width >= s.size()) {
        head = s;
        rest.clear();
        return false;
    }
    static const QString breakChars = QStringLiteral(" *+-/,.~!?:;\r\n\t");
    for (int p = qMax(width, 0); p >= 1; --p) {
        if (breakChars.contains(s.at(p - 1))) {
            head = s.left(p);
            rest = s.mid(p);
            return true;
        }
    }
    head = s.left(qMax(width, 0));
    rest = s.mid(qMax(width, 0));
    return true;
}

// ---- Splitting, words and key=value texts -----------------------------------

bool StrSplit(const QString &s, const QString &delimiter, QString &head, QString &rest)
{
    const qsizetype p = delimiter.isEmpty() ? -1 : s.indexOf(delimiter, 0, Qt::CaseInsensitive);
    if (p < 0) {
        head = s;
        rest.clear();
        return false;
    }
    head = s.left(p);
    rest = s.mid(p + delimiter.size());
    return true;
}

bool StrSplitX(const QString &s, const QString &delimiter, QString &head, QString &rest)
{
    if (delimiter.isEmpty()) {
        head = Trim(s);
        rest.clear();
        return !head.isEmpty();
    }
    QString t = s + delimiter;
    QString h, r;
    while (StrSplit(t, delimiter, h, r)) {
        h = Trim(h);
        if (!h.isEmpty()) {
            head = h;
            rest = r;
            return true;
        }
        t = r;
    }
    head.clear();
    rest.clear();
    return false;
}

bool StrSplit(const QByteArray &s, const QByteArray &delimiter, QByteArray &head, QByteArray &rest)
{
    QString h, r;
    const bool found = StrSplit(QString::fromLatin1(s), QString::fromLatin1(delimiter), h, r);
    head = h.toLatin1();
    rest = r.toLatin1();
    return found;
}

bool StrSplitX(const QByteArray &s, const QByteArray &delimiter, QByteArray &head, QByteArray &rest)
{
    QString h, r;
    const bool found = StrSplitX(QString::fromLatin1(s), QString::fromLatin1(delimiter), h, r);
    head = h.toLatin1();
    rest = r.toLatin1();
    return found;
}

bool StrSeperateText(const QString &s, const QString &delimiter, QString &first, QString &second, QString &third)
{
    QString a, rest, b, c;
    if (StrSplit(s, delimiter, a, rest) && StrSplit(rest, delimiter, b, c)) {
        first = a;
        second = b;
        third = c;
        return true;
    }
    first = s;
    second.clear();
    third.clear();
    return false;
}

QString GetStrKey(const QString &s)
{
    const qsizetype p = s.indexOf(u'=');
    return p < 0 ? s : s.left(p);
}

QString GetStrValue(const QString &s)
{
    const qsizetype p = s.indexOf(u'=');
    return p < 0 ? QString() : s.mid(p + 1);
}

QString GetStringsKey(const QStringList &lines, int index)
{
    if (index < 0 || index >= lines.size() || !lines.at(index).contains(u'='))
        return QString();
    return GetStrKey(lines.at(index));
}

QString GetStringsValue(const QStringList &lines, int index)
{
    if (index < 0 || index >= lines.size() || !lines.at(index).contains(u'='))
        return QString();
    const QString key = GetStrKey(lines.at(index));
    for (const QString &line : lines)
        if (line.contains(u'=') && QString::compare(GetStrKey(line), key, Qt::CaseInsensitive) == 0)
            return GetStrValue(line);
    return QString();
}

void StrLeftWord(QString &text, QString &word)
{
    static const QString trimChars = QStringLiteral(" ,.!?");
    const QString t = StrTrimEx(text, trimChars);
    const qsizetype p = t.indexOf(u' ');
    if (p < 0) {
        word = t;
        text.clear();
        return;
    }
    word = StrTrimEx(t.left(p + 1), trimChars);
    text = StrTrimEx(t.mid(p + 1), trimChars);
}

QString LeftWord(const QString &text)
{
    QString copy = text, word;
    StrLeftWord(copy, word);
    return word;
}

namespace {
QString TypedNameWith(const QString &name, const QString &quoted, const QString &addition, QChar quote)
{
    QString r = name;
    if (!addition.isEmpty())
        r = StrGlaetten(name + u' ' + addition);
    if (!quoted.isEmpty()) {
        r = Trim(r);
        if (!r.isEmpty())
            r += u' ';
        r += quote + quoted + quote;
    }
    return r;
}
} // namespace

QString TypedName(const QString &name, const QString &quoted, const QString &addition)
{
    return TypedNameWith(name, quoted, addition, u'"');
}

QString TypedNameEx(const QString &name, const QString &quoted, const QString &addition)
{
    return TypedNameWith(name, quoted, addition, u'\'');
}

// ---- Delimited lists --------------------------------------------------------

void AddEnumItem(QString &list, const QString &item, const QString &delimiter)
{
    if (item.isEmpty())
        return;
    if (!list.isEmpty())
        list += delimiter;
    list += item;
}

void DelEnumItem(QString &list, const QString &item, const QString &delimiter)
{
    if (delimiter.isEmpty()) {
        if (QString::compare(list, item, Qt::CaseInsensitive) == 0)
            list.clear();
        return;
    }
    list = StrReplaceText(list, delimiter + item + delimiter, delimiter);
    const QString prefix = item + delimiter;
    while (list.startsWith(prefix, Qt::CaseInsensitive))
        list.remove(0, prefix.size());
    const QString suffix = delimiter + item;
    while (list.endsWith(suffix, Qt::CaseInsensitive))
        list.chop(suffix.size());
    if (QString::compare(list, item, Qt::CaseInsensitive) == 0)
        list.clear();
}

bool HasEnumItem(const QString &list, const QString &item, const QString &delimiter)
{
    const auto cs = Qt::CaseInsensitive;
    return list.contains(delimiter + item + delimiter, cs) || list.startsWith(item + delimiter, cs)
           || list.endsWith(delimiter + item, cs) || QString::compare(list, item, cs) == 0;
}

QString EnumToStr(const QString &list, int index)
{
    const QStringList items = list.split(u'|');
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

void AddSQLAnd(QString &condition, const QString &part)
{
    const QString p = Trim(part);
    if (!p.isEmpty())
        AddEnumItem(condition, u'(' + p + u')', QStringLiteral(" AND "));
}

void AddSQLOr(QString &condition, const QString &part)
{
    const QString p = Trim(part);
    if (!p.isEmpty())
        AddEnumItem(condition, u'(' + p + u')', QStringLiteral(" OR "));
}

// ---- Versions ---------------------------------------------------------------

int CompareVersion(const QString &a, const QString &b, int fields)
{
    auto prepare = [fields](const QString &v) {
        QString t = Trim(v);
        if (t.isEmpty())
            t = QStringLiteral("0");
        for (int i = 0; i < fields; ++i)
            t += QStringLiteral(".0");
        return t;
    };
    QString ra = prepare(a), rb = prepare(b);
    auto next = [](QString &rest, const QString &original) {
        QString field, tail;
        StrSplit(rest, QStringLiteral("."), field, tail);
        rest = tail;
        bool ok = false;
        const qint64 v = field.toLongLong(&ok, 10);
        if (!ok || field.isEmpty() || field.at(0).isSpace() || field.back().isSpace())
            throw EInvalidVersionString(QStringLiteral("Invalid Version String \"%1\"").arg(original));
        return v;
    };
    for (int i = 0; i < fields; ++i) {
        const qint64 x = next(ra, a);
        const qint64 y = next(rb, b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int VerCompare(const QString &a, const QString &b, int fields) { return CompareVersion(a, b, fields); }

// ---- Numbers, money and truth values ----------------------------------------

namespace {
QMutex gCurrencyLock;
QString gCurrency = QStringLiteral("EUR");

} // namespace

QString IntToZeroStr(qint64 value, int digits)
{
    return QString::number(value).rightJustified(qBound(0, digits, 255), u'0');
}

QString IntToLocaleStr(qint64 value, const TFormatSettings &settings)
{
    const quint64 magnitude = value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
    const QString text = GroupThousands(QString::number(magnitude), settings.ThousandSeparator);
    return value < 0 ? u'-' + text : text;
}

QString IntToLocaleStr(qint64 value) { return IntToLocaleStr(value, FormatSettings()); }

QString ExIntToLocaleStr(qint64 value) { return value == 0 ? QStringLiteral("-") : IntToLocaleStr(value); }

QString FormatQTY(double value)
{
    return FormatFixed(value, 0, QStringLiteral("."), QStringLiteral(","));
}

QString ExCurrencyToStr(double value, const QString &currency)
{
    QString text = FormatFixed(value, 2, QStringLiteral("."), QStringLiteral(","));
    if (!currency.isEmpty())
        text += u' ' + currency;
    return text;
}

QString CurrencyToStr(double value)
{
    QString currency;
    {
        QMutexLocker lock(&gCurrencyLock);
        currency = gCurrency;
    }
    return ExCurrencyToStr(value, currency);
}

void SetCurrencyFormat(bool useSymbol)
{
    QMutexLocker lock(&gCurrencyLock);
    gCurrency = useSymbol ? QStringLiteral("€") : QStringLiteral("EUR");
}

double RoundCurrency(double value) { return double(Round(value * 100.0)) / 100.0; }
double Round2(double value) { return RoundCurrency(value); }
int GaussOben(double value) { return int(std::ceil(value)); }
int GaussUnten(double value) { return int(std::trunc(value)); }
bool InIntervall(double low, double value, double high) { return low <= value && value <= high; }

QString EncodeFloatToStr(long double value)
{
    if (value < 0)
        return u'-' + EncodeFloatToStr(-value);
    long double whole = std::floor(value);
    long double frac = std::round((value - whole) * 1e9L);
    if (frac >= 1e9L) {
        whole += 1;
        frac -= 1e9L;
    }
    return QString::number(double(whole), 'f', 0) + u'.'
           + QString::number(qint64(frac)).rightJustified(9, u'0');
}

double DecodeStrToFloat(const QString &s)
{
    if (s.startsWith(u'-'))
        return -DecodeStrToFloat(s.mid(1));
    auto number = [&s](const QString &part) {
        bool ok = !part.isEmpty();
        for (const QChar c : part)
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return part.toDouble();
    };
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0)
        return number(s);
    const QString fraction = s.mid(dot + 1);
    double result = number(s.left(dot));
    if (!fraction.isEmpty())
        result += number(fraction) * std::pow(10.0, -double(fraction.size()));
    return result;
}

bool StrToBool(const QString &s)
{
    return s == QLatin1String("Ja") || s == QLatin1String("true") || s == QLatin1String("wahr")
           || s == QLatin1String("1") || s == QLatin1String("Yes");
}

// ---- Bits -------------------------------------------------------------------

int BitToValue(int bit) { return int(1u << (unsigned(bit) & 31u)); }
bool HasBit(int bit, int value) { return (value & BitToValue(bit)) != 0; }
bool GetBit(int bit, int value) { return HasBit(bit, value); }
int SetBit(int bit, int value, bool on) { return on ? (value | BitToValue(bit)) : (value & ~BitToValue(bit)); }

QString ByteToBitStr(quint8 value)
{
    QString s;
    for (int i = 7; i >= 0; --i)
        s += (value >> i) & 1 ? u'1' : u'0';
    return s;
}

// ---- Dates and time zones ---------------------------------------------------

bool IsNullDate(TDateTime value) { return value < 1.0; }
bool IsNotNullDate(TDateTime value) { return !IsNullDate(value); }
bool IsValidDate(TDateTime value) { return !IsNullDate(value); }

QString DateToUnifiedStr(TDateTime value, bool withTime)
{
    return FormatDateTime(withTime ? QStringLiteral("yyyymmddhhnnss") : QStringLiteral("yyyymmdd"), value,
                          TFormatSettings::Invariant());
}

TDateTime UnifiedStrToDate(const QString &s)
{
    if (s == QLatin1String("00000000000000"))
        return 0;
    auto field = [&s](int from, int length, bool &ok) {
        const QString part = s.mid(from, length);
        for (const QChar c : part)
            ok = ok && c >= u'0' && c <= u'9';
        ok = ok && part.size() == length;
        return ok ? part.toInt() : 0;
    };
    bool ok = true;
    const int y = field(0, 4, ok), m = field(4, 2, ok), d = field(6, 2, ok);
    TDateTime date = 0;
    if (!ok || !TryEncodeDate(y, m, d, date))
        return 0;
    if (s.size() == 14) {
        const int hh = field(8, 2, ok), nn = field(10, 2, ok), ss = field(12, 2, ok);
        TDateTime time = 0;
        if (!ok || !TryEncodeTime(hh, nn, ss, 0, time))
            return 0;
        date += time;
    }
    return date;
}

void SetDateTimeFormat()
{
    TFormatSettings s = FormatSettings();
    s.DateSeparator = QStringLiteral(".");
    s.ShortDateFormat = QStringLiteral("D.M.YYYY");
    s.TimeSeparator = QStringLiteral(":");
    s.LongTimeFormat = QStringLiteral("H:NN:SS");
    SetFormatSettings(s);
}

void SetTimeZoneInfos() {}

double GetUTCBias()
{
    return -double(QDateTime::currentDateTime().offsetFromUtc()) / 86400.0;
}

TDateTime NowUTC()
{
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    return QDateToDateTime(utc.date()) + QTimeToDateTime(utc.time());
}

TDateTime DateUTC() { return std::trunc(NowUTC()); }

TDateTime TzSpecificLocalDateTimeToUTC(TDateTime local)
{
    const QDateTime utc = DateTimeToQDateTime(local, Qt::LocalTime).toUTC();
    return QDateToDateTime(utc.date()) + QTimeToDateTime(utc.time());
}

// ---- Exceptions -------------------------------------------------------------

namespace {
QString ClassNameOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->ClassName();
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(e).name());
    std::free(demangled);
    return name;
}

QString MessageOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}
} // namespace

QString ExceptionToStringEx(const std::exception &e, int level, int subLevel)
{
    QString text = MessageOf(e) + QStringLiteral(" [") + ClassNameOf(e) + QStringLiteral("] [Level ")
                   + QString::number(level) + u';' + QString::number(subLevel) + u']';
    if (const auto *nested = dynamic_cast<const std::nested_exception *>(&e); nested && nested->nested_ptr()) {
        try {
            std::rethrow_exception(nested->nested_ptr());
        } catch (const std::exception &inner) {
            text += QStringLiteral("\r\n-> ") + ExceptionToStringEx(inner, level + 1, 0);
        } catch (...) {
            text += QStringLiteral("\r\n-> [unknown exception]");
        }
    }
    return text;
}

// ---- Validation -------------------------------------------------------------

bool IsValidEMail(const QString &s)
{
    if (s.contains(u' ') || s.contains(u'\t') || s.contains(QLatin1String("..")))
        return false;
    const qsizetype at = s.indexOf(u'@');
    if (at <= 0 || s.indexOf(u'@', at + 1) >= 0)
        return false;
    const QString local = s.left(at);
    const QString domain = s.mid(at + 1);
    const qsizetype dot = domain.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString host = domain.left(dot);
    const QString top = domain.mid(dot + 1);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const bool topOk = QString::compare(top, QLatin1String("local"), Qt::CaseInsensitive) == 0
                       || (top.size() >= 2 && top.size() <= 63 && AllOf(top, letters));
    const bool hostOk = !host.isEmpty() && AllOf(host, QString(QStringLiteral("-.0123456789_") + letters));
    const bool localOk = AllOf(local, QString(QStringLiteral("'-.0123456789_") + letters));
    return topOk && hostOk && localOk;
}

bool IsValidURL(const QString &s)
{
    return !s.contains(u' ') && !s.contains(u'\t');
}

// ---- Language tables and localised texts ------------------------------------

namespace {

// Word lists (year, day, hour, minute, second, week, month), approximately,
// yes, no, four quarters, calendar week, today, yesterday, tomorrow, the four
// dialog captions and the formats date-and-time, time, date.
struct LanguageRow
{
    const char16_t *Code;
    const char16_t *Texts[25];
};

const LanguageRow kLanguages[] = {
    {u"DE",
     {u"Jahr|Jahre", u"Tag|Tage", u"Stunde|Stunden", u"Minute|Minuten", u"Sekunde|Sekunden", u"Woche|Wochen",
      u"Monat|Monate", u"ca.", u"Ja", u"Nein", u"1. Quartal", u"2. Quartal", u"3. Quartal", u"4. Quartal", u"KW",
      u"heute", u"gestern", u"morgen", u"Bestätigung", u"Information", u"Warnung", u"Fehler",
      u"d.m.yyyy, h:MM \"Uhr\"", u"h:MM \"Uhr\"", u"d.m.yyyy"}},
    {u"EN",
     {u"year|years", u"day|days", u"hour|hours", u"minute|minutes", u"second|seconds", u"week|weeks",
      u"month|months", u"ca.", u"yes", u"no", u"1st quarter", u"2nd quarter", u"3rd quarter", u"4th quarter",
      u"Week", u"today", u"yesterday", u"tomorrow", u"Confirmation", u"Information", u"Warning", u"Error",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"IT",
     {u"anno|anni", u"giorno|giorni", u"ora|ore", u"minuto|minuti", u"secondo|secondi", u"settimana|settimane",
      u"mese|mesi", u"ca.", u"si", u"no", u"1° trimestre", u"2° trimestre", u"3° trimestre", u"4° trimestre",
      u"Settimana", u"oggi", u"ieri", u"domani", u"Conferma", u"Informazioni", u"Attenzione", u"Errore",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"FR",
     {u"an|ans", u"jour|jours", u"heure|heures", u"minute|minutes", u"seconde|secondes", u"semaine|semaines",
      u"mois|mois", u"ca.", u"oui", u"non", u"1er quartolet", u"2e quartolet", u"3e quartolet", u"4e quartolet",
      u"Semaine", u"aujourd´hui", u"hier", u"demain", u"Confirmation", u"Information", u"Avertissement",
      u"Défaut", u"d\"/\"mm\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"ZH",
     {u"年|年", u"天|天", u"小時|小時", u"分鐘|分鐘", u"秒|秒", u"星期|星期", u"月|月", u"大約", u"是", u"否",
      u"第一季度", u"第二季度", u"第三季度", u"第四季度", u"日曆周", u"今天", u"昨天", u"明天", u"確認", u"信息",
      u"警告", u"錯誤/故障", u"d.m.yyyy, h:MM \"點鐘\"", u"h:MM \"點鐘\"", u"d.m.yyyy"}},
    {u"CS",
     {u"roky|roků", u"den|dnů", u"hodina|hodin", u"minuta|minut", u"sekunda|sekund", u"týden|týdnů",
      u"měsíc|měsíců", u"cca", u"ano", u"ne", u"1. čtvrtletí", u"2. čtvrtletí", u"3. čtvrtletí", u"4. čtvrtletí",
      u"Týden", u"dnes", u"včera", u"zítra", u"Potvrzení", u"Informace", u"Varování", u"Chyba",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"PL",
     {u"rok#lata#", u"dzień#dni#", u"godzina#godziny#godzin", u"minuta#minuty#minut", u"sekunda#sekundy#sekund",
      u"tydzień#tygodnie#tygodni", u"miesiąc#miesiące#miesięcy", u"ok.", u"tak", u"nie", u"1. kwartał",
      u"2. kwartał", u"3. kwartał", u"4. kwartał", u"tydzień", u"dzisiaj", u"wczoraj", u"jutro", u"Potwierdzenie",
      u"Informacja", u"Ostrzeżenie", u"Błąd", u"d.m.yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"ES",
     {u"año|años", u"día|días", u"hora|horas", u"minuto|minutos", u"segundo|segundos", u"semana|semanas",
      u"mes|meses", u"aprox.", u"sí", u"no", u"1er trimestre", u"2do trimestre", u"3er trimestre", u"4to trimestre",
      u"semana", u"hoy", u"ayer", u"mañana", u"Confirmación", u"Información", u"Advertencia", u"Error",
      u"d\".\"m\".\"yyyy, h.MM", u"h.MM", u"d\".\"m\".\"yyyy"}},
    {u"SE",
     {u"År|År", u"Dag|Dagar", u"Timma|Timmar", u"Minut|Minuter", u"Sekund|Sekunder", u"Vecka|Veckor",
      u"Månad|Monader", u"ca", u"Ja", u"Nej", u"1:a kvartalet", u"2:a kvartalet", u"3:e kvartalet",
      u"4:e kvartalet", u"vecka", u"i dag", u"i går", u"i morgon", u"Bekräfelse", u"Information", u"Varning",
      u"Fel", u"d.m.yyyy, \"klockan\" h:MM", u"\"klockan\" h:MM", u"d.m.yyyy"}},
    {u"PT",
     {u"ano|anos", u"dia|dias", u"hora|horas", u"minuto|minutos", u"segundo|segundos", u"semana|semanas",
      u"mês|meses", u"aprox.", u"sim", u"não", u"1º trimestre", u"2º trimestre", u"3º trimestre", u"4º trimestre",
      u"semana", u"hoje", u"ontem", u"amanhã", u"Confirmação", u"Informação", u"Advertência", u"Erro",
      u"d\"/\"m\"/\"yyyy, h:MM \"horas\"", u"h:MM \"horas\"", u"d\"/\"m\"/\"yyyy"}},
    {u"NL",
     {u"Jaar|Jaren", u"Dag|Dagen", u"Uur|Uren", u"Minuut|Minuten", u"Seconde|Seconden", u"Week|Weken",
      u"Maand|Maanden", u"ca.", u"Ja", u"Nee", u"1e kwartaal", u"2e kwartaal", u"3e kwartaal", u"4e kwartaal",
      u"KW", u"vandaag", u"gisteren", u"morgen", u"Bevestiging", u"Informatie", u"Waarschuwing", u"Fout",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"HU",
     {u"év|évek", u"nap|napok", u"óra|órák", u"perc|percek", u"másodperc|másodpercek", u"hét|hetek",
      u"hónap|hónapok", u"kb.", u"Igen", u"Nem", u"1st negyedév", u"2nd negyedév", u"3rd negyedév",
      u"4th negyedév", u"naptári hét", u"ma", u"tegnap", u"holnap", u"Megerősítés", u"Információ",
      u"Figyelmeztetés", u"Hiba", u"d\".\"m\".\"yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"RO",
     {u"an|ani", u"zi|zile", u"oră|ore", u"minut|minute", u"secundă|secunde", u"săptămână|săptămâni",
      u"lună|luni", u"cca.", u"da", u"nu", u"1. trimestru", u"2. trimestru", u"3. trimestru", u"4. trimestru",
      u"saptămână calendaristică", u"azi", u"ieri", u"mâine", u"confirmare", u"informație", u"avertizare",
      u"eroare", u"d\".\"m\".\"yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"SK",
     {u"Rok|Roky", u"Deň|Dni", u"Hodina|Hodiny", u"Minúta|Minúty", u"Sekunda|Sekundy", u"Týždeň | Týždne",
      u"Mesiac|Mesiace", u"cca.", u"Áno", u"Nie", u"1. Kvartál", u"2. Kvartál", u"3. Kvartál", u"4. Kvartál",
      u"KT", u"dnes", u"včera", u"zajtra", u"Potvrdenie", u"Informácia", u"Varovanie", u"Chyba",
      u"d\".\"m\".\"yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"RU",
     {u"год#года#лет", u"день#дня#дней", u"час#часа#часов", u"минута#минуты#минут", u"секунда#секунды#секунд",
      u"неделя#недели#недель", u"месяц#месяца#месяцев", u"примерно", u"да", u"нет", u"первый квартал",
      u"Второй квартал", u"третий квартал", u"четвертый квартал", u"календарная неделя", u"сегодня", u"вчера",
      u"завтра", u"подтверждение", u"информация", u"предупреждение", u"ошибка", u"d\".\"m\".\"yyyy, h:MM",
      u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"HR",
     {u"godina|godine", u"dan|dana", u"sat|sati", u"minuta|minute", u"sekunda|sekunde", u"tjedan|tjedni",
      u"mjesec|mjeseci", u"pribl.", u"Da", u"Ne", u"1. kvartal", u"2. kvartal", u"3. kvartal", u"4. kvartal",
      u"KT", u"danas", u"jučer", u"sutra", u"Potvrda", u"Informacija", u"Upozorenje", u"Greška",
      u"d.m.yyyy, h:MM \"sati\"", u"h:MM \"sati\"", u"d.m.yyyy"}},
    {u"BG",
     {u"Година|Години", u"Ден|Дни", u"Час|Часове", u"Минута|Минути", u"Секунда|Секунди", u"Седмица|Седмици",
      u"Месец|Месеци", u"прибл.", u"Да", u"Не", u"1. Тримесечие", u"2. Тримесечие", u"3. Тримесечие",
      u"4. Тримесечие", u"Календарна седмица", u"днес", u"вчера", u"утре", u"Потвърждение", u"Информация",
      u"Предупреждение", u"Грешка", u"d.m.yyyy, h:MM \"време\"", u"h:MM \"време\"", u"d.m.yyyy"}},
    {u"TH",
     {u"ปี|ปี", u"วัน|วัน", u"ชั่วโมง|ชั่วโมง", u"นาที|นาที", u"วินาที|วินาที", u"สัปดาห์|สัปดาห์", u"เดือน|เดือน",
      u"ประมาณ", u"ใช่", u"ไม่ใช่", u"ไตรมาสที่ 1", u"ไตรมาสที่ 2", u"ไตรมาสที่ 3", u"ไตรมาสที่ 4", u"สัปดาห์ปฏิทิน",
      u"วันนี้", u"เมื่อวาน", u"พรุ่งนี้", u"การยืนยัน", u"ข้อมูล", u"คำเตือน", u"ข้อผิดพลาด",
      u"d.m.yyyy, h:MM \"นาฬิกา\"", u"h:MM \"นาฬิกา\"", u"d.m.yyyy"}},
};

QString Text(const char16_t *s) { return QString::fromUtf16(s); }

std::shared_ptr<TLanguageTexts> TextsOfRow(const LanguageRow &row)
{
    auto t = std::make_shared<TLanguageTexts>();
    QString *fields[25] = {&t->sJahrEzMz,    &t->sTagEzMz,      &t->sStundeEzMz, &t->sMinuteEzMz, &t->sSekundeEzMz,
                           &t->sWocheEzMz,   &t->sMonatEzMz,    &t->sDateCa,     &t->SYes,        &t->SNo,
                           &t->SQuarter1,    &t->SQuarter2,     &t->SQuarter3,   &t->SQuarter4,   &t->SCalendarWeek,
                           &t->SToday,       &t->SYesterday,    &t->STomorrow,   &t->SConfirmation, &t->SInformation,
                           &t->SWarning,     &t->SError,        &t->SDateTimeLong, &t->STimeShort, &t->SDateShort};
    for (int i = 0; i < 25; ++i)
        *fields[i] = Text(row.Texts[i]);
    return t;
}

// The published set is replaced whole, never changed in place, so a reader
// that took it keeps a consistent set while another thread switches.
QMutex gTextsLock;
std::shared_ptr<const TLanguageTexts> gTexts = TextsOfRow(kLanguages[0]);

// Splits a word list into its one, few and many forms.
void SplitWordList(const QString &list, QString &one, QString &few, QString &many)
{
    const QChar separator = list.contains(u'#') ? u'#' : u'|';
    const QStringList parts = list.split(separator);
    one = parts.value(0);
    few = parts.value(1);
    if (few.isEmpty())
        few = one;
    many = parts.value(2);
    if (many.isEmpty())
        many = few;
}

QString SecondForm(const QString &list, bool third)
{
    QString one, few, many;
    SplitWordList(list, one, few, many);
    return third ? many : few;
}

TDateTime IncMonthKeepingTime(TDateTime value, int months)
{
    const QDate d = DateTimeToQDate(value).addMonths(months); // clamps to the month's last day
    return QDateToDateTime(d) + TimeOf(value);
}

// Whole calendar months from `start` to `to` (0 when `to` is not later).
int WholeMonths(TDateTime start, TDateTime to)
{
    if (to <= start)
        return 0;
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(start, y1, m1, d1);
    DecodeDate(to, y2, m2, d2);
    int months = (y2 - y1) * 12 + (m2 - m1);
    while (months > 0 && IncMonthKeepingTime(start, months) > to)
        --months;
    return months;
}

} // namespace

std::shared_ptr<const TLanguageTexts> LanguageTexts()
{
    QMutexLocker lock(&gTextsLock);
    return gTexts;
}

QString sJahrEzMz() { return LanguageTexts()->sJahrEzMz; }
QString sTagEzMz() { return LanguageTexts()->sTagEzMz; }
QString sStundeEzMz() { return LanguageTexts()->sStundeEzMz; }
QString sMinuteEzMz() { return LanguageTexts()->sMinuteEzMz; }
QString sSekundeEzMz() { return LanguageTexts()->sSekundeEzMz; }
QString sWocheEzMz() { return LanguageTexts()->sWocheEzMz; }
QString sMonatEzMz() { return LanguageTexts()->sMonatEzMz; }
QString sDateCa() { return LanguageTexts()->sDateCa; }
QString SConfirmation() { return LanguageTexts()->SConfirmation; }
QString SInformation() { return LanguageTexts()->SInformation; }
QString SWarning() { return LanguageTexts()->SWarning; }
QString SError() { return LanguageTexts()->SError; }
QString SDateTimeLong() { return LanguageTexts()->SDateTimeLong; }
QString STimeShort() { return LanguageTexts()->STimeShort; }
QString SDateShort() { return LanguageTexts()->SDateShort; }

void SetLanguage(const QString &code)
{
    QString upper = code.toUpper();
    const QString selector = upper.isEmpty() ? QStringLiteral("DE") : upper;
    for (const LanguageRow &row : kLanguages) {
        if (selector == Text(row.Code)) {
            std::shared_ptr<TLanguageTexts> texts = TextsOfRow(row);
            texts->CurrentLanguageCode = upper;
            QMutexLocker lock(&gTextsLock);
            texts->UnifiedDateTimeFormats = gTexts->UnifiedDateTimeFormats;
            gTexts = std::move(texts);
            return;
        }
    }
    throw ELocalizationException(QStringLiteral("Unknown LanguageCode %1").arg(upper));
}

void ResetLanguageTexts()
{
    std::shared_ptr<const TLanguageTexts> texts = TextsOfRow(kLanguages[0]);
    QMutexLocker lock(&gTextsLock);
    gTexts = std::move(texts);
}

void SetLanguageDateTime(const QString &mode)
{
    if (mode != QLatin1String("UNIFIED"))
        return;
    QMutexLocker lock(&gTextsLock);
    auto texts = std::make_shared<TLanguageTexts>(*gTexts);
    texts->SDateTimeLong = QStringLiteral("yyyy\"-\"mm\"-\"dd, hh:MM");
    texts->STimeShort = QStringLiteral("hh:MM");
    texts->SDateShort = QStringLiteral("yyyy\"-\"mm\"-\"dd");
    texts->UnifiedDateTimeFormats = true;
    gTexts = std::move(texts);
}

QString CountToStr(int count, const QString &wordList, bool noNumber, const QString &languageCode)
{
    QString one, few, many;
    SplitWordList(wordList, one, few, many);
    return CountToStr(count, one, few, many, QString(), noNumber, languageCode);
}

QString CountToStr(int count, const QString &one, const QString &few, const QString &many, const QString &other,
                   bool noNumber, const QString &languageCode)
{
    Q_UNUSED(other);
    QString code = languageCode;
    if (code.isEmpty())
        code = LanguageTexts()->CurrentLanguageCode;
    if (code.isEmpty())
        code = QStringLiteral("DE");
    QString word;
    if (StrIn(code, QStringLiteral("ZH"))) {
        word = one;
    } else if (StrIn(code, QStringLiteral("DE|EN|IT|ES|PT|SE|NL|HU|RO|SK|TH"))) {
        word = count == 1 ? one : few;
    } else if (StrIn(code, QStringLiteral("FR"))) {
        word = count == 0 || count == 1 ? one : few;
    } else if (StrIn(code, QStringLiteral("PL|RU|HR|BG"))) {
        if (count == 0)
            word = many;
        else if (count == 1)
            word = one;
        else if (count > 1) {
            const int last = count % 10;
            word = last == 1 ? many : (last >= 2 && last <= 4 ? few : many);
        }
    } else if (StrIn(code, QStringLiteral("CS"))) {
        word = count == 1 ? one : few;
    } else {
        throw ELocalizationException(QStringLiteral("Unknown LanguageCode %1").arg(code));
    }
    return noNumber ? word : QString::number(count) + u' ' + word;
}

QString PluralToStr(const QString &wordList, const QString &languageCode)
{
    const bool third = !languageCode.isEmpty() && StrIn(languageCode, QStringLiteral("PL|RU|HR|BG"));
    return SecondForm(wordList, third);
}

QString DurationToStr(qint64 milliseconds)
{
    const auto t = LanguageTexts();
    const QString code = t->CurrentLanguageCode;
    qint64 s = (milliseconds + 500) / 1000; // whole seconds, halves up
    QString text;
    auto add = [&](qint64 n, const QString &words) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += CountToStr(int(n), words, false, code);
    };
    if (s >= 31536000) {
        add(s / 31536000, t->sJahrEzMz);
        s %= 31536000;
    }
    if (s >= 86400) {
        add(s / 86400, t->sTagEzMz);
        s %= 86400;
    }
    if (s >= 3600) {
        add(s / 3600, t->sStundeEzMz);
        s %= 3600;
    }
    if (s >= 60) {
        add(s / 60, t->sMinuteEzMz);
        s %= 60;
    }
    if (!text.isEmpty() && s == 0)
        return text;
    add(s, t->sSekundeEzMz);
    return text;
}

QString DateTimeDurationToStr(TDateTime span)
{
    return DurationToStr(qint64(std::llround(span * 86400000.0)));
}

QString DateRangeToYearCountStr(TDateTime from, TDateTime to)
{
    if (IsNullDate(from) || IsNullDate(to))
        return QString();
    const auto t = LanguageTexts();
    return CountToStr(WholeMonths(from - 1, to) / 12, t->sJahrEzMz, false, t->CurrentLanguageCode);
}

QString DateRangeToDayCountStr(TDateTime from, TDateTime to, bool approximate)
{
    if (IsNullDate(from) || IsNullDate(to))
        return QString();
    const auto t = LanguageTexts();
    const QString code = t->CurrentLanguageCode;
    TDateTime start = from - 1;
    QString text;
    auto approx = [&]() -> QString { return t->sDateCa + u' ' + text; };
    const int years = WholeMonths(start, to) / 12;
    if (years > 0)
        AddEnumItem(text, CountToStr(years, t->sJahrEzMz, false, code), QStringLiteral(", "));
    start = IncMonthKeepingTime(start, years * 12);
    const int months = WholeMonths(start, to);
    if (months > 0) {
        if (approximate && !text.isEmpty())
            return approx();
        AddEnumItem(text, CountToStr(months, t->sMonatEzMz, false, code), QStringLiteral(", "));
    }
    start = IncMonthKeepingTime(start, months);
    const int days = to > start ? int(std::trunc(to - start)) : 0;
    if (days > 0 && approximate && !text.isEmpty())
        return approx();
    if (days > 0 || text.isEmpty())
        AddEnumItem(text, CountToStr(days, t->sTagEzMz, false, code), QStringLiteral(", "));
    return text;
}

QString BoolToStr(bool value)
{
    const auto t = LanguageTexts();
    return value ? t->SYes : t->SNo;
}

QString FormatDateTimeEx(const QString &pattern, TDateTime value)
{
    return FormatDateTimeEx(pattern, value, FormatSettings());
}

QString FormatDateTimeEx(const QString &pattern, TDateTime value, const TFormatSettings &settings)
{
    if (value <= 1.0)
        return QString();
    const auto t = LanguageTexts();
    const QDate date = DateTimeToQDate(value);
    int weekYear = date.year();
    const int week = date.weekNumber(&weekYear);
    const int quarter = (date.month() - 1) / 3 + 1;
    static const char *const roman[] = {"I", "II", "III", "IV"};
    const QString quarterNames[] = {t->SQuarter1, t->SQuarter2, t->SQuarter3, t->SQuarter4};
    auto quoted = [](const QString &s) -> QString { return u'"' + s + u'"'; };

    // Splits the pattern into unquoted runs and quoted literals; tokens are
    // only looked for in the unquoted runs.
    struct Run
    {
        QString Text;
        bool Quoted;
    };
    QList<Run> runs;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            runs.append({pattern.mid(i, stop - i), true});
            i = stop;
        } else {
            qsizetype j = i;
            while (j < pattern.size() && pattern.at(j) != u'"' && pattern.at(j) != u'\'')
                ++j;
            runs.append({pattern.mid(i, j - i), false});
            i = j;
        }
    }
    bool hasWeek = false, hasKK = false;
    for (const Run &r : runs) {
        if (!r.Quoted) {
            hasWeek = hasWeek || r.Text.contains(u'k') || r.Text.contains(u'K');
            hasKK = hasKK || r.Text.contains(QLatin1String("KK"));
        }
    }

    struct Token
    {
        QLatin1String Text;
        QString Replacement;
    };
    QList<Token> tokens = {
        {QLatin1String("mmmmmmm"), QString::number(date.month()).rightJustified(2, u'0')},
        {QLatin1String("ddddddd"), QString::number((date.dayOfWeek() + 1) % 7)},
        {QLatin1String("qq"), QString::number(quarter).rightJustified(2, u'0')},
        {QLatin1String("q"), quoted(QLatin1String(roman[quarter - 1]))},
        {QLatin1String("Q"), quoted(quarterNames[quarter - 1])},
        {QLatin1String("kk"), QString::number(week).rightJustified(2, u'0')},
        {QLatin1String("k"), QString::number(week)},
        {QLatin1String("KK"), quoted(t->SCalendarWeek) + QString::number(week).rightJustified(2, u'0')},
    };
    if (!hasKK)
        tokens.append({QLatin1String("K"), quoted(t->SCalendarWeek) + QString::number(week)});
    if (hasWeek) {
        // The week belongs to its ISO week-numbering year, which differs
        // from the calendar year around the turn of the year.
        tokens.append({QLatin1String("yyyy"), QString::number(weekYear)});
        tokens.append({QLatin1String("yy"), QString::number(weekYear)});
    }

    QString rewritten;
    for (const Run &r : runs) {
        if (r.Quoted) {
            rewritten += r.Text;
            continue;
        }
        const QString &s = r.Text;
        for (qsizetype i = 0; i < s.size();) {
            bool matched = false;
            for (const Token &tok : tokens) {
                if (QStringView(s).mid(i).startsWith(tok.Text, Qt::CaseSensitive)) {
                    rewritten += tok.Replacement;
                    i += tok.Text.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                rewritten += s.at(i++);
        }
    }
    return FormatDateTime(rewritten, value, settings);
}

// ---- Relative date texts ----------------------------------------------------

namespace Relative {

TDateTime LocalToday()
{
    return QDateToDateTime(QDate::currentDate());
}

namespace {
QString DayWord(const TLanguageTexts &t, TDateTime value, TDateTime today)
{
    const double day = std::trunc(value);
    if (day == today)
        return t.SToday;
    if (day == today - 1)
        return t.SYesterday;
    if (day == today + 1)
        return t.STomorrow;
    return QString();
}
} // namespace

QString SmartDate(TDateTime value, bool relative, TDateTime today)
{
    if (IsNullDate(value))
        return QString();
    const auto t = LanguageTexts();
    if (relative) {
        const QString word = DayWord(*t, value, today);
        if (!word.isEmpty())
            return word + QStringLiteral(", ") + FormatDateTime(t->STimeShort, value);
    }
    return FormatDateTime(t->SDateTimeLong, value);
}

QString SmartShortDate(TDateTime value, bool relative, TDateTime today)
{
    if (IsNullDate(value))
        return QString();
    const auto t = LanguageTexts();
    if (relative) {
        const QString word = DayWord(*t, value, today);
        if (!word.isEmpty())
            return word;
    }
    return FormatDateTime(t->SDateShort, value);
}

QString SmartShortDateRange(TDateTime from, TDateTime to, bool relative, const QString &joiner, TDateTime today)
{
    from = std::trunc(from);
    to = std::trunc(to);
    if (from == to)
        return SmartShortDate(from, relative, today);
    const auto t = LanguageTexts();
    if (t->UnifiedDateTimeFormats || (!t->CurrentLanguageCode.isEmpty() && t->CurrentLanguageCode != u"DE"))
        return SmartShortDate(from, relative, today) + u' ' + joiner + u' ' + SmartShortDate(to, relative, today);
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(from, y1, m1, d1);
    DecodeDate(to, y2, m2, d2);
    const QString toText = SmartShortDate(to, false, today);
    if (y1 == y2 && m1 == m2)
        return QString::number(d1) + QStringLiteral(". ") + joiner + u' ' + toText;
    if (y1 == y2)
        return QString::number(d1) + u'.' + QString::number(m1) + QStringLiteral(". ") + joiner + u' ' + toText;
    return SmartShortDate(from, relative, today) + u' ' + joiner + u' ' + SmartShortDate(to, relative, today);
}

} // namespace Relative

void RaiseExceptionDeprecatedDateFunction(const QString &routine)
{
    if (DebuggerOutput::IsDebuggerAttached())
        throw EDeprecatedFunctionCall(routine);
}

QString FormatSmartTime(TDateTime value)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartTime"));
    return FormatDateTime(LanguageTexts()->STimeShort, TimeOf(value));
}

QString FormatSmartDate(TDateTime value, bool relative)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartDate"));
    return Relative::SmartDate(value, relative, Relative::LocalToday());
}

QString FormatSmartShortDate(TDateTime value, bool relative)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartDateShortDate"));
    return Relative::SmartShortDate(value, relative, Relative::LocalToday());
}

QString FormatSmartShortDateRange(TDateTime from, TDateTime to, bool relative, const QString &joiner)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartShortDateRange"));
    return Relative::SmartShortDateRange(from, to, relative, joiner, Relative::LocalToday());
}

// File, shell, command-line, tick-count and debug-log routines

TIsolationMode IsolationMode = TIsolationMode::None;

bool CheckIsolationMode(const QString &caller)
{
    switch (IsolationMode) {
    case TIsolationMode::None:
        return true;
    case TIsolationMode::Ignore:
        return false;
    case TIsolationMode::Exception:
        break;
    }
    throw EIsolationError(QStringLiteral("CheckIsolationMode in %1").arg(caller));
}

namespace {

QString ControlCharsToDash(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('-');
    }
    return text;
}

QString appFilePathOverride;

} // namespace

QString GetFileName(const QString &folder, const QString &name)
{
    QString f = Trim(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    QString n = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool rootFolder = !f.isEmpty() && f.count(QLatin1Char('/')) == f.size();
    while (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    if (f.isEmpty() && !rootFolder)
        return n;
    // Inside a folder the name may only go down: "." and ".." steps go.
    QStringList steps = ControlCharsToDash(n).split(QLatin1Char('/'));
    steps.removeIf([](const QString &s) { return s == QStringLiteral(".") || s == QStringLiteral(".."); });
    return f + QLatin1Char('/') + steps.join(QLatin1Char('/'));
}

bool IsFileExtension(const QString &extension, const QString &list)
{
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const QStringList items = list.split(QLatin1Char('|'));
    for (const QString &item : items) {
        if (item.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HasFileExtension(const QString &fileName, const QString &list)
{
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return IsFileExtension(dot < 0 ? QString() : base.mid(dot + 1), list);
}

void SetAppFilePath(const QString &folder)
{
    appFilePathOverride = folder;
}

QString AppFilePath()
{
    return appFilePathOverride.isEmpty() ? KnownFolders::ProgramFolder() : appFilePathOverride;
}

QString GetWindowsPath()
{
    return KnownFolders::SystemFolder();
}

QString GetTempPath()
{
    return KnownFolders::UserTempFolder();
}

QString GetTempFileName(const QString &folder)
{
    return KnownFolders::CreateTempFile(folder.isEmpty() ? GetTempPath() : folder, QStringLiteral("tmp"));
}

namespace {

bool HasWildcards(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The first entry of the file system matching the name (wildcards allowed).
QFileInfo FirstMatch(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!HasWildcards(info.fileName()))
        return info;
    const QFileInfoList matches = QDir(info.path()).entryInfoList({info.fileName()},
                                                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return matches.isEmpty() ? QFileInfo() : matches.constFirst();
}

} // namespace

qint64 FileSize(const QString &fileName)
{
    if (fileName.isEmpty())
        return -1;
    const QFileInfo info = FirstMatch(fileName);
    if (!info.exists() || info.isDir())
        return -1;
    return info.size();
}

QString FileSizeToStr(qint64 bytes)
{
    return FileSizeToStr(bytes, FormatSettings());
}

QString FileSizeToStr(qint64 bytes, const TFormatSettings &settings)
{
    constexpr qint64 GiB = 1073741824;
    if (bytes <= 0)
        return QStringLiteral("0 Bytes");
    if (bytes < 102)
        return QStringLiteral("0") + settings.DecimalSeparator + QStringLiteral("1 KB");
    if (bytes < 102400)
        return FormatWith(settings, QStringLiteral("%.1f KB"), double(Round(double(bytes) / 102.4)) / 10);
    if (bytes < 1048576)
        return FormatWith(settings, QStringLiteral("%d KB"), (bytes + 1023) / 1024);
    // Exactly 1 GiB already counts in gigabytes ("1,0 GB", not "1024,0 MB").
    if (bytes < GiB)
        return FormatWith(settings, QStringLiteral("%.1f MB"), double(Round(double(bytes) / 1024 / 102.4)) / 10);
    return FormatWith(settings, QStringLiteral("%.1f GB"), double(Round(double(bytes) / 1024 / 1024 / 102.4)) / 10);
}

QString GetFileSizeEx(const QString &fileName)
{
    return FileSizeToStr(FileSize(fileName));
}

QString FileHash(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return {};
    // The platform's packed file time: DOS date in the high word, time in the low.
    const QDateTime t = info.lastModified();
    const QDate d = t.date();
    const QTime tm = t.time();
    const quint32 date = quint32(qMax(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    const quint32 time = quint32(tm.hour() << 11 | tm.minute() << 5 | tm.second() / 2);
    const qint32 packed = qint32(date << 16 | time);
    return QString::number(info.size()) + QLatin1Char('$') + QString::number(packed);
}

namespace {

// Copies block by block into a file written beside the target and renamed
// over it at the end, so a failed copy leaves an existing target whole.
qint64 CopyBlocks(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(target, out.errorString()));
    char buffer[2048];
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            throw EInOutError(QStringLiteral("%1: %2").arg(source, in.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            throw EInOutError(QStringLiteral("%1: %2").arg(target, out.errorString()));
        total += n;
    }
    if (!out.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(target, out.errorString()));
    return total;
}

} // namespace

qint64 CopyFile(const QString &source, const QString &target)
{
    return CopyBlocks(source, target);
}

bool CopyFileEx(const QString &source, const QString &target)
{
    try {
        CopyBlocks(source, target);
        return true;
    } catch (const EInOutError &) {
        return false;
    }
}

void DeleteFiles(const QString &mask, bool simulate, bool allowAllFiles)
{
    const QString m = QString(mask).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = m.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : m.left(slash + 1);
    const QString name = m.mid(slash + 1);
    if (name.isEmpty())
        return;
    // A name of nothing but wildcards would take every file of the folder.
    const bool bareWildcard = name.contains(QLatin1Char('*'))
                              && std::all_of(name.begin(), name.end(), [](QChar c) {
                                     return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('.');
                                 });
    if (bareWildcard && !allowAllFiles)
        return;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList files = dir.entryInfoList({name}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        if (simulate)
            MsgDlg(QStringLiteral("DEL ") + folder + file.fileName(), mtInformation, 0);
        else
            QFile::remove(file.filePath());
    }
}

QString LegalizeFilename(const QString &text)
{
    QString result = ControlCharsToDash(text);
    for (QChar &c : result) {
        if (c == QLatin1Char('"'))
            c = QLatin1Char('\'');
        else if (QStringLiteral("<>/|\\:?*").contains(c))
            c = QLatin1Char('-');
    }
    // "." and ".." name the folder itself and the one above it.
    if (!result.isEmpty() && result.count(QLatin1Char('.')) == result.size())
        result.fill(QLatin1Char('-'));
    return result;
}

namespace {

void CollectFiles(const QString &folder, const QString &mask, TStringList &list, bool recursive)
{
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &file : files)
        list.Add(folder + file.fileName());
    if (!recursive)
        return;
    // Linked folders are not entered: a link back up would never end.
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &sub : subfolders)
        CollectFiles(folder + sub.fileName() + QLatin1Char('/'), mask, list, true);
}

} // namespace

void GetFilesInDirectory(const QString &folder, const QString &mask, TStringList &list, bool recursive, bool clear)
{
    if (clear)
        list.Clear();
    if (folder.isEmpty())
        return;
    QString f = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    CollectFiles(f, mask, list, recursive);
}

namespace {

// The key of an argument ("name" of "name=value") compared in ASCII without case.
bool SameAsciiText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

int GetParamIndex(const QString &name)
{
    const QStringList args = CommandLine::Arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (SameAsciiText(eq < 0 ? arg : arg.left(eq), name))
            return int(i);
    }
    return 0;
}

bool HasParam(const QString &name)
{
    return GetParamIndex(name) > 0;
}

QString GetParamArg(const QString &name)
{
    const int index = GetParamIndex(name);
    if (index <= 0)
        return {};
    const QString arg = CommandLine::Arguments().at(index);
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : arg.mid(eq + 1);
}

namespace {

const QString DocumentErrorText = QStringLiteral("Beim Öffnen von|%1|ist ein Fehler aufgetreten:||%2");

[[noreturn]] void RaiseDocumentError(const QString &fileName, const QString &reason, int code)
{
    throw EOpenDocumentError(ExpandLineBreaks(DocumentErrorText.arg(fileName, reason)), code);
}

// The scheme of an address ("http" of "http://…"); empty for a plain path.
// A single letter before the colon is a drive, not a scheme.
QString SchemeOf(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = scheme.match(address);
    return m.hasMatch() ? m.captured(1) : QString();
}

// What the shell may be given for a document name: an address of an allowed
// scheme or an existing local file. Anything else is refused with a code.
QUrl ShellTarget(const QString &fileName, int &refusal, QString &reason)
{
    const QString scheme = SchemeOf(fileName);
    if (!scheme.isEmpty() && scheme.compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0) {
        const QUrl url(fileName);
        if (ShellExecute::IsAllowedUrlScheme(scheme) && url.isValid())
            return url;
        refusal = ShellCodes::AccessDenied;
        reason = QStringLiteral("Adressen dieser Art werden nicht geöffnet.");
        return {};
    }
    const QString path = scheme.isEmpty() ? fileName : QUrl(fileName).toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        refusal = ShellCodes::FileNotFound;
        reason = QStringLiteral("Die Datei wurde nicht gefunden.");
        return {};
    }
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

} // namespace

bool DoDocumentAction(QWidget *control, const QString &fileName, const QString &verb, const QString &parameters,
                      int *result)
{
    Q_UNUSED(control); // the desktop places its windows itself
    Q_UNUSED(parameters); // documents and addresses take no arguments here
    if (!CheckIsolationMode(QStringLiteral("DoDocumentAction")))
        return false;
    if (fileName.size() > 2049)
        RaiseDocumentError(fileName, QStringLiteral("Buffer overflow"), -1);
    int refusal = 0;
    QString reason;
    const QUrl target = ShellTarget(fileName, refusal, reason);
    if (!target.isValid())
        RaiseDocumentError(fileName, reason, refusal);
    TShellResult shell;
    if (verb.compare(QStringLiteral("print"), Qt::CaseInsensitive) == 0 && target.isLocalFile())
        shell = ShellExecute::Backend().PrintDocument(target.toLocalFile());
    else
        shell = ShellExecute::Backend().OpenUrl(target);
    if (!shell.Succeeded())
        RaiseDocumentError(fileName, shell.ErrorText, shell.Code);
    if (result)
        *result = shell.Code;
    return true;
}

bool OpenDocument(QWidget *control, const QString &fileName, const QString &parameters)
{
    if (!CheckIsolationMode(QStringLiteral("OpenDocument")))
        return false;
    return DoDocumentAction(control, fileName, QStringLiteral("open"), parameters);
}

void GotoUrl(QWidget *control, const QString &address, bool complete, bool forceWeb)
{
    if (!CheckIsolationMode(QStringLiteral("GotoUrl")))
        return;
    QString url = address;
    auto startsWith = [&url](const char *prefix) { return url.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
    if (complete) {
        if (startsWith("ftp."))
            url.prepend(QStringLiteral("ftp://"));
        else if (startsWith("www."))
            url.prepend(QStringLiteral("http://"));
        if (!url.contains(QStringLiteral("://")) && !startsWith("mailto:"))
            url.prepend(QStringLiteral("http://"));
        if (forceWeb && !startsWith("http://") && !startsWith("ftp://") && !startsWith("https://") && !startsWith("mailto:"))
            url.prepend(QStringLiteral("http://"));
    }
    try {
        OpenDocument(control, url);
    } catch (const EOpenDocumentError &e) {
        throw EOpenDocumentError(
            ExpandLineBreaks(QStringLiteral("Beim Öffnen der Internetseite|%1|ist ein Fehler (%2) aufgetreten.")
                                 .arg(url)
                                 .arg(e.ErrorCode())),
            e.ErrorCode());
    }
}

void MailTo(QWidget *control, const QString &address)
{
    if (!CheckIsolationMode(QStringLiteral("MailTo")))
        return;
    const auto mailError = [](int code) {
        return EOpenDocumentError(
            QStringLiteral("Beim Öffnen des E-Mail-Programms ist ein Fehler (%1) aufgetreten.").arg(code), code);
    };
    // Only a plain address goes into the link, so nothing else (headers, a
    // body, attachments) can be slipped into the mail program.
    if (!IsValidEMail(address))
        throw mailError(ShellCodes::AccessDenied);
    try {
        OpenDocument(control, QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")));
    } catch (const EOpenDocumentError &e) {
        throw mailError(e.ErrorCode());
    }
}

bool ExecuteApplication(const QString &program, const QString &parameters, int *result)
{
    if (!CheckIsolationMode(QStringLiteral("ExecuteApplication")))
        return false;
    // The parameters are split into arguments the way a command line is
    // quoted, but no shell ever sees them.
    const TShellResult shell =
        ShellExecute::Backend().StartProgram(program, QProcess::splitCommand(parameters), QString());
    if (!shell.Succeeded())
        RaiseDocumentError(program, shell.ErrorText, shell.Code);
    if (result)
        *result = shell.Code;
    return true;
}

bool ExecApplication(const QString &programFile, const QString &parameters)
{
    if (!CheckIsolationMode(QStringLiteral("ExecApplication")))
        return false;
    if (!QFileInfo(programFile).isFile())
        return false;
    return ShellExecute::Backend()
        .StartProgram(programFile, QProcess::splitCommand(parameters), QFileInfo(programFile).absolutePath())
        .Succeeded();
}

bool DoDocumentActionEx(const QString &fileName, const QString &parameters, TProcessInformation *processInformation,
                        const QString &verb)
{
    Q_UNUSED(parameters); // the desktop's opener takes the document alone
    if (!CheckIsolationMode(QStringLiteral("DoDocumentActionEx")))
        return false;
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    TShellResult shell;
    if (verb.compare(QStringLiteral("print"), Qt::CaseInsensitive) == 0) {
        shell = ShellExecute::Backend().PrintDocument(info.absoluteFilePath());
    } else {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        shell = ShellExecute::Backend().StartProgram(opener, {info.absoluteFilePath()}, info.absolutePath());
    }
    if (processInformation)
        processInformation->ProcessId = shell.ProcessId;
    return shell.Succeeded();
}

QString GetUserName()
{
    return SystemNames::UserName();
}

QString GetWindowsUser()
{
    return SystemNames::UserName();
}

QString GetComputerName()
{
    return SystemNames::ComputerName().left(15);
}

int GetDefaultPrinterIndex()
{
    if (!CheckIsolationMode(QStringLiteral("GetDefaultPrinterIndex")))
        return -1;
    const TPrinterList printers = DefaultPrinter::Printers();
    return printers.DefaultName.isEmpty() ? -1 : int(printers.Names.indexOf(printers.DefaultName));
}

QString GetDefaultPrinterName()
{
    if (!CheckIsolationMode(QStringLiteral("GetDefaultPrinterName")))
        return {};
    const TPrinterList printers = DefaultPrinter::Printers();
    if (printers.DefaultName.isEmpty() || !printers.Names.contains(printers.DefaultName))
        return QStringLiteral("<Kein Standarddrucker vorhanden>");
    return printers.DefaultName;
}

quint64 GetTickCount64()
{
    return TickCount::Milliseconds();
}

namespace {

// The one lock of the library: the debug log may be written from any thread.
struct TDebugLog
{
    QMutex Lock;
    QString FileName;
    std::unique_ptr<QFile> File;
    bool Console = false;
    bool IDE = false;
};

TDebugLog &DebugLog()
{
    static TDebugLog log;
    return log;
}

} // namespace

void DEBUG_SetDebugFile(const QString &fileName, bool append)
{
    TDebugLog &log = DebugLog();
    QMutexLocker lock(&log.Lock);
    // A new name always takes over; the old file is closed first, so no line
    // goes on landing in a file nobody asked for any more.
    if (log.File) {
        log.File->flush();
        log.File.reset();
    }
    log.FileName = fileName;
    if (!fileName.isEmpty() && !append)
        QFile::remove(fileName);
}

void DEBUG_UseConsole(bool value)
{
    QMutexLocker lock(&DebugLog().Lock);
    DebugLog().Console = value;
}

void DEBUG_UseIDE(bool value)
{
    QMutexLocker lock(&DebugLog().Lock);
    DebugLog().IDE = value;
}

void DEBUG_AddString(const QString &text, bool stamp)
{
    TDebugLog &log = DebugLog();
    QMutexLocker lock(&log.Lock);
    if (!log.Console && !log.IDE && log.FileName.isEmpty())
        return;
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('/'));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString prefix =
        stamp ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss.zzz")) + QStringLiteral("  ***  ")
              : QString();
    if (log.IDE)
        DebugToIDE(line);
    if (log.Console)
        DebuggerOutput::WriteConsole(line);
    if (!log.FileName.isEmpty()) {
        if (!log.File) {
            auto file = std::make_unique<QFile>(log.FileName);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
                return; // tried again with the next line
            log.File = std::move(file);
        }
        log.File->write((prefix + line).toUtf8() + '\n');
        log.File->flush();
    }
}

void DEBUG_Add(const QString &text)
{
    DEBUG_AddString(text, false);
}

void DEBUG_AddFmt(const QString &format, const QList<QVariant> &args)
{
    DEBUG_Add(FormatV(format, args, FormatSettings()));
}

void DEBUG_AddItem(const QString &name, int value, bool stamp)
{
    DEBUG_AddString(name + QStringLiteral(" = ") + QString::number(value), stamp);
}

void DebugToIDE(const QString &text)
{
    if (DebuggerOutput::IsDebuggerAttached())
        DebuggerOutput::Write(text + QStringLiteral(" // "));
}

void DebugToIDEFmt(const QString &format, const QList<QVariant> &args)
{
    DebugToIDE(FormatV(format, args, FormatSettings()));
}

void DebugOut(const QString &text)
{
    DebuggerOutput::Write(text);
}

void DebugOut(const QString &text, int value)
{
    DebuggerOutput::Write(text + QLatin1Char(' ') + QString::number(value));
}

} // namespace SmartUtils
