/*
 * Stateless helpers for text, delimited lists, versions, numbers, dates, exception texts and
 * simple syntax checks, built in layers. The replace functions and DelEnumItem run through
 * ReplaceRepeated, while StrSplit carries StrSplitX, StrSeperateText and CompareVersion. Dates are
 * day counts with the time as fraction, and 0 stands for no date, which is what IsNullDate tests
 * and UnifiedStrToDate returns for unreadable text. The state kept here is the currency text,
 * guarded by its mutex; number and date formats come from the settings behind FormatSettings,
 * which SetDateTimeFormat changes for later callers.
 */
#include "SmartUtils.h"

#include <QDateTime>
#include <QMutex>

#include "rtl/DateUtils.h"
#include "rtl/KVMath.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace SmartUtils {

namespace {

// Only the space counts as blank here; tabs, line ends and no-break spaces do not, and LTrim and
// StrGlaettenX inherit that.
bool IsBlank(QChar c) { return c == u' '; }

// Replaces the occurrences of `search`; see StrReplace for the repetition.
QString ReplaceRepeated(const QString &s, const QString &search, const QString &replacement, Qt::CaseSensitivity cs)
{
    // An empty search text is found at every position, so without this exit the loop below would
    // not end.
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
        // Removing "ab" from "aabb" finds it at 1 and leaves "ab"; the next search starts at
        // max(0, 1 - 2 + 1) = 0 and finds the pair that has just formed. Starting at p would miss
        // it.
        from = qMax<qsizetype>(0, p - search.size() + 1);
    }
    return result;
}

bool AsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Shifts a to z only. Umlauts and other letters stay as they are, so comparisons built on this do
// not depend on the locale, but treat "ä" and "Ä" as different.
QChar AsciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

// Orders by UTF-16 code unit after upper-casing ASCII letters. If one text is the beginning of the
// other, the shorter one comes first: "ab" against "ABC" gives -1.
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

// The characters of s are upper-cased before the lookup, so allowed must list its letters in upper
// case; a lower-case letter in it would never match. An empty s passes, so callers that need
// content have to test for it themselves.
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

// Unlike LTrim this also removes tabs, so Trim takes tabs off the end but leaves a leading tab in
// place.
QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && (s.at(n - 1) == u' ' || s.at(n - 1) == u'\t'))
        --n;
    return s.left(n);
}

QString Trim(const QString &s) { return LTrim(RTrim(s)); }
QString LRTrim(const QString &s) { return Trim(s); }

// Removes any of the characters in chars from both ends, in any mixture. The second loop stops at
// a, so a text made only of such characters ends as an empty range instead of a negative length.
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

// Reduces each run of blanks to one by looking at the last character already written. A run at the
// start or end also leaves one blank, which StrGlaetten then trims off.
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

QString StrGlaetten(const QString &s) { return StrTrimEx(StrGlaettenX(s), QStringLiteral(" ")); }

bool EmptyString(const QString &s) { return Trim(s).isEmpty(); }

// Blanks and line-end characters count as nothing, but a tab makes the text non-empty, whereas
// EmptyString ignores tabs at the end. An empty list is empty text.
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
// LeftStr clamps n because QString::left returns the whole text for a negative length; with the
// clamp a negative n gives an empty text. The other part functions clamp for the same reason, so a
// negative count deletes nothing in LeftDelete and RightDelete.
QString StrLeft(const QString &s, int n) { return LeftStr(s, n); }
QString RightStr(const QString &s, int n) { return s.right(qMax(n, 0)); }
QString StrRight(const QString &s, int n) { return RightStr(s, n); }
QString LeftDelete(const QString &s, int n) { return s.mid(qMax(n, 0)); }
QString RightDelete(const QString &s, int n) { return s.left(qMax<qsizetype>(0, s.size() - qMax(n, 0))); }
QString StrLeftDel(const QString &s, int n) { return LeftDelete(s, n); }
QByteArray AnsiStrLeft(const QByteArray &s, int n) { return s.left(qMax(n, 0)); }
QByteArray AnsiStrRight(const QByteArray &s, int n) { return s.right(qMax(n, 0)); }
QByteArray AnsiStrLeftDel(const QByteArray &s, int n) { return s.mid(qMax(n, 0)); }

// Returns exactly n characters, cut or filled with blanks on the right, which suits columns of
// fixed width.
QString StrFit(const QString &s, int n)
{
    n = qMax(n, 0);
    return s.size() >= n ? s.left(n) : s.leftJustified(n, u' ');
}

QString StrFitX(const QString &s, int n)
{
    // A text of exactly n characters is kept whole. With n = 10 a text of 12 characters keeps its
    // first 7 and gets three dots.
    if (s.size() > n)
        return s.left(qMax(n - 3, 0)) + QStringLiteral("...");
    return StrFit(s, n);
}

QString RemFitX(const QString &s, int n)
{
    const QString quoted = u'"' + Trim(s) + u'"';
    // The cut reserves four places for the dots and the closing quote. With n = 10 a long text
    // keeps the opening quote and five characters, then the dots and the quote follow.
    if (quoted.size() >= n)
        return quoted.left(qMax(n - 4, 0)) + QStringLiteral("...\"");
    return StrFit(quoted, n);
}

QString RepeatChar(QChar c, int count) { return QString(qMax(count, 0), c); }

// ---- Comparing and searching ------------------------------------------------

int StrCompare(const QString &a, const QString &b)
{
    // Reduces the result to -1, 0 or 1, since QString::compare promises only the sign.
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int LeftCompare(const QString &s, const QString &part)
{
    // Compares only as many characters as part has. If s is shorter than part, the length rule of
    // AsciiCompareIgnoringCase keeps the result away from 0, and an empty part compares equal to
    // the start of any text.
    return AsciiCompareIgnoringCase(QStringView(s).left(part.size()), part);
}

int RightCompare(const QString &s, const QString &part)
{
    return AsciiCompareIgnoringCase(QStringView(s).right(qMin(part.size(), s.size())), part);
}

bool LeftText(const QString &s, const QString &part) { return s.size() >= part.size() && LeftCompare(s, part) == 0; }

bool RightText(const QString &s, const QString &part) { return s.size() >= part.size() && RightCompare(s, part) == 0; }

bool UTF8SameText(const QString &a, const QString &b) { return UTF8CompareText(a, b) == 0; }

// Upper-cases by Unicode rules and then sorts by the current locale, so unlike LeftCompare it
// handles umlauts, and the order can differ between systems. Only the sign of the result has a
// meaning.
int UTF8CompareText(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toUpper(), b.toUpper());
}

// Positions count from 1, so that 0 can mean not found: indexOf gives -1 for a miss and the added
// 1 turns it into 0. An empty part also gives 0, although StrFound reports an empty part as found.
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

// The bars around both texts make only whole entries match: "b" is found in "ab|b" as "|b|", but
// not in "ab|c". An item that itself holds a bar can match several neighbouring entries, and an
// empty item matches an empty list.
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

// Only the first character of c is counted, with case respected.
int StrCharCount(const QString &s, const QString &c) { return c.isEmpty() ? 0 : int(s.count(c.at(0))); }

bool StrOfChars(const QString &s, const QString &chars)
{
    // Without allowed characters the answer is false even for an empty s; with them an empty s
    // gives true.
    if (chars.isEmpty())
        return false;
    for (const QChar c : s)
        if (!chars.contains(c))
            return false;
    return true;
}

// Knows the ASCII letters and the German umlauts and ß only; accented letters such as "é" are not
// letters here.
bool CharIsAlpha(QChar c) { return AsciiLetter(c) || QStringView(u"ÄÖÜßäöü").contains(c); }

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
    // Writes a lone carriage return for each bar, while StringToStrings writes the pair of
    // carriage return and line feed.
    return r.replace(u'|', u'\r');
}

QString StringsToString(const QString &s)
{
    QString r = s;
    // The pairs have to go first. If single carriage returns were turned first, "a\r\nb" would
    // become "a||b" instead of "a|b". A bar already in the text cannot be told from a line break
    // afterwards.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(u'\r', u'\n');
    return r.replace(u'\n', u'|');
}

QString StringToStrings(const QString &s)
{
    QString r = s;
    return r.replace(QStringLiteral("|"), QStringLiteral("\r\n"));
}

// Cuts one line of at most width characters off s and returns true while text is left over.
// Callers that loop until it returns false need a width of at least 1, because with 0 the head
// stays empty and rest never gets shorter.
bool LineBreak(const QString &s, int width, QString &head, QString &rest)
{
    if (width >= s.size()) {
        head = s;
        rest.clear();
        return false;
    }
    static const QString breakChars = QStringLiteral(" *+-/,.~!?:;\r\n\t");
    // Searches backwards from the width, and the break character stays at the end of head, so head
    // and rest together give s again. "Hello world" with width 8 goes back to p = 6 and yields
    // "Hello " and "world". The index stays in range because width is smaller than the length
    // here.
    for (int p = qMax(width, 0); p >= 1; --p) {
        if (breakChars.contains(s.at(p - 1))) {
            head = s.left(p);
            rest = s.mid(p);
            return true;
        }
    }
    // No break character within the width, so a long word is cut hard at the width.
    head = s.left(qMax(width, 0));
    rest = s.mid(qMax(width, 0));
    return true;
}

// ---- Splitting, words and key=value texts -----------------------------------

bool StrSplit(const QString &s, const QString &delimiter, QString &head, QString &rest)
{
    // Splits at the first match, ignoring case, and leaves later delimiters in rest. An empty
    // delimiter counts as not found, which puts the whole text into head.
    const qsizetype p = delimiter.isEmpty() ? -1 : s.indexOf(delimiter, 0, Qt::CaseInsensitive);
    if (p < 0) {
        head = s;
        rest.clear();
        return false;
    }
    // head is written before s is read again for rest, so a caller must not pass the same variable
    // for s and head.
    head = s.left(p);
    rest = s.mid(p + delimiter.size());
    return true;
}

// Fetches the next non-empty piece, trimmed, and returns false when none is left. Calling it again
// with rest as the new s walks through a list; this works on one variable because the results are
// gathered in locals first.
bool StrSplitX(const QString &s, const QString &delimiter, QString &head, QString &rest)
{
    if (delimiter.isEmpty()) {
        head = Trim(s);
        rest.clear();
        return !head.isEmpty();
    }
    // The appended delimiter lets the last piece be found like the others. From "a, ,b" with ","
    // the first call gives "a" and the rest " ,b,"; the next skips the blank piece and gives "b".
    // The extra delimiters that pile up in rest only produce empty pieces, which the loop passes
    // over.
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
    // Latin-1 maps each byte to one character and back, so bytes of any encoding come out
    // unchanged. Ignoring case, however, follows Latin-1 letters.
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

// Either all three parts are set or the whole text goes to first and the others are emptied.
// Further delimiters stay in third: "a;b;c;d" gives "a", "b" and "c;d".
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
    // The first equals sign separates, so a value may hold more of them: "a=b=c" has the key "a"
    // and the value "b=c". Without one the whole text is the key and GetStrValue returns nothing.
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
    // The index only selects the key; the value comes from the first line that has this key,
    // ignoring case. With "A=1" and "a=2", index 1 returns "1".
    for (const QString &line : lines)
        if (line.contains(u'=') && QString::compare(GetStrKey(line), key, Qt::CaseInsensitive) == 0)
            return GetStrValue(line);
    return QString();
}

// Moves the first word from text to word, so repeated calls walk through a sentence. "Hello, big
// world!" gives "Hello" and leaves "big world". Only a blank ends a word, so "a,b" stays together.
// After the last word text is empty.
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
// Builds name, addition and quoted text in this order, such as Table new "x". Runs of blanks are
// smoothed only in name and addition; the quoted text is taken over as it is, and quote characters
// inside it are not doubled.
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
    // Empty items are skipped, so they cannot leave two delimiters in a row. Duplicates are not
    // checked; HasEnumItem can be asked before.
    if (item.isEmpty())
        return;
    if (!list.isEmpty())
        list += delimiter;
    list += item;
}

void DelEnumItem(QString &list, const QString &item, const QString &delimiter)
{
    // Without a delimiter only the whole list can be the item. Going on would cut the item out of
    // longer words, and with an empty item as well the prefix loop would never end.
    if (delimiter.isEmpty()) {
        if (QString::compare(list, item, Qt::CaseInsensitive) == 0)
            list.clear();
        return;
    }
    // The repeated search matters for equal neighbours that share a delimiter: in "a;b;b;c"
    // removing ";b;" once leaves "a;b;c", and the next pass gives "a;c". The items at the start,
    // at the end and alone have no delimiter on both sides, so the steps below deal with them.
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
    // Four cases stand for the places an item can have: in the middle, first, last or alone.
    // Testing for the bare item would also find it inside longer ones.
    return list.contains(delimiter + item + delimiter, cs) || list.startsWith(item + delimiter, cs) ||
        list.endsWith(delimiter + item, cs) || QString::compare(list, item, cs) == 0;
}

QString EnumToStr(const QString &list, int index)
{
    // The index counts from 0. An index outside the list gives an empty text, the same as an empty
    // item.
    const QStringList items = list.split(u'|');
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

// The brackets keep an OR inside a part together: "a=1 OR b=2" and "c=3" become "(a=1 OR b=2) AND
// (c=3)". The condition collected so far gets no outer brackets, so mixing AddSQLAnd and AddSQLOr
// on one condition follows the SQL precedence of AND over OR.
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
        // Adds as many zero fields as will be read, so short versions never run out: with 4 fields
        // "1.2" and "1.2.0" are equal. A blank version counts as 0.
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
        // toLongLong accepts white space around a number, hence the extra tests. The message shows
        // the original text, not the padded one.
        if (!ok || field.isEmpty() || field.at(0).isSpace() || field.back().isSpace())
            throw EInvalidVersionString(QStringLiteral("Invalid Version String \"%1\"").arg(original));
        return v;
    };
    // Fields are compared as numbers, so 1.10 is above 1.9. The first difference ends the loop,
    // and later fields are then not checked for validity: "2.x" against "1.0" gives 1 without an
    // exception.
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
    // Numbers with more digits than asked for are not cut; the width is held between 0 and 255.
    return QString::number(value).rightJustified(qBound(0, digits, 255), u'0');
}

QString IntToLocaleStr(qint64 value, const TFormatSettings &settings)
{
    // The smallest qint64 has no positive counterpart, so negating it directly would overflow.
    // Adding 1 before the negation and again in unsigned arithmetic avoids that: -5 becomes -4,
    // then 4, then 5.
    const quint64 magnitude = value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
    const QString text = GroupThousands(QString::number(magnitude), settings.ThousandSeparator);
    return value < 0 ? u'-' + text : text;
}

QString IntToLocaleStr(qint64 value) { return IntToLocaleStr(value, FormatSettings()); }

QString ExIntToLocaleStr(qint64 value) { return value == 0 ? QStringLiteral("-") : IntToLocaleStr(value); }

QString FormatQTY(double value) { return FormatFixed(value, 0, QStringLiteral("."), QStringLiteral(",")); }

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
        // Only the copy is taken under the lock, so formatting does not hold up SetCurrencyFormat
        // in another thread.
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
// Rounds up, so -1.2 gives -1. The result has to fit into an int, here as in GaussUnten.
int GaussOben(double value) { return int(std::ceil(value)); }
// Cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
int GaussUnten(double value) { return int(std::trunc(value)); }
bool InIntervall(double low, double value, double high) { return low <= value && value <= high; }

// Writes a fixed form with a point and nine decimals, whatever the locale, for DecodeStrToFloat to
// read. The sign is split off first because floor would otherwise move negative values away from
// zero.
QString EncodeFloatToStr(long double value)
{
    if (value < 0)
        return u'-' + EncodeFloatToStr(-value);
    long double whole = std::floor(value);
    long double frac = std::round((value - whole) * 1e9L);
    // Rounding the fraction can reach a full unit: 1.9999999996 gives 1000000000, which would take
    // ten digits. The carry turns it into 2.000000000.
    if (frac >= 1e9L) {
        whole += 1;
        frac -= 1e9L;
    }
    // The leading zeros of the fraction carry its value: 0.05 has the fraction 50000000 and must
    // be written as 050000000.
    return QString::number(double(whole), 'f', 0) + u'.' + QString::number(qint64(frac)).rightJustified(9, u'0');
}

double DecodeStrToFloat(const QString &s)
{
    if (s.startsWith(u'-'))
        return -DecodeStrToFloat(s.mid(1));
    // Accepts digits only, so blanks, exponents and thousands separators raise EConvertError, as
    // does an empty part. Thus ".5" is refused, while "1." is read as 1 because an empty fraction
    // is not passed on.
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
    // The number of digits gives the scale: "1.25" is 1 + 25 * 10^-2.
    if (!fraction.isEmpty())
        result += number(fraction) * std::pow(10.0, -double(fraction.size()));
    return result;
}

bool StrToBool(const QString &s)
{
    // The match is exact and respects case, so "TRUE" or "ja" is false; unknown text gives false
    // without an error.
    return s == QLatin1String("Ja") || s == QLatin1String("true") || s == QLatin1String("wahr") ||
        s == QLatin1String("1") || s == QLatin1String("Yes");
}

// ---- Bits -------------------------------------------------------------------

int BitToValue(int bit) { return int(1u << (unsigned(bit) & 31u)); }
bool HasBit(int bit, int value) { return (value & BitToValue(bit)) != 0; }
bool GetBit(int bit, int value) { return HasBit(bit, value); }
int SetBit(int bit, int value, bool on) { return on ? (value | BitToValue(bit)) : (value & ~BitToValue(bit)); }

QString ByteToBitStr(quint8 value)
{
    // The highest bit comes first: 5 gives "00000101".
    QString s;
    for (int i = 7; i >= 0; --i)
        s += (value >> i) & 1 ? u'1' : u'0';
    return s;
}

// ---- Dates and time zones ---------------------------------------------------

bool IsNullDate(TDateTime value) { return value < 1.0; }
// The null test covers everything below day 1, so a pure time such as 0.5 for noon counts as no
// date.
bool IsNotNullDate(TDateTime value) { return !IsNullDate(value); }
bool IsValidDate(TDateTime value) { return !IsNullDate(value); }

QString DateToUnifiedStr(TDateTime value, bool withTime)
{
    // The invariant settings keep the text independent of SetDateTimeFormat. Minutes are written
    // nn, because mm is the month.
    return FormatDateTime(withTime ? QStringLiteral("yyyymmddhhnnss") : QStringLiteral("yyyymmdd"), value,
                          TFormatSettings::Invariant());
}

namespace {

// "YYYYMMDD" or "YYYYMMDDHHNNSS" in any view of characters.
template<class View>
TDateTime UnifiedDate(View s)
{
    if (s == QLatin1StringView("00000000000000"))
        return 0;
    auto field = [&s](int from, int length, bool &ok) {
        const View part = s.mid(from, length);
        int number = 0;
        for (const QChar c : part) {
            // Once ok is false it stays false, so the fields can be read in a row and tested once
            // at the end. The value built from a wrong character is thrown away.
            ok = ok && c >= u'0' && c <= u'9';
            number = number * 10 + (c.unicode() - u'0');
        }
        // A text that is too short yields a shorter part here, which makes the field invalid.
        ok = ok && part.size() == length;
        return ok ? number : 0;
    };
    bool ok = true;
    const int y = field(0, 4, ok), m = field(4, 2, ok), d = field(6, 2, ok);
    TDateTime date = 0;
    if (!ok || !TryEncodeDate(y, m, d, date))
        return 0;
    // A time is read only from exactly 14 characters; at other lengths the first eight alone
    // decide. An invalid time discards the date as well.
    if (s.size() == 14) {
        const int hh = field(8, 2, ok), nn = field(10, 2, ok), ss = field(12, 2, ok);
        TDateTime time = 0;
        if (!ok || !TryEncodeTime(hh, nn, ss, 0, time))
            return 0;
        date += time;
    }
    return date;
}

} // namespace

TDateTime UnifiedStrToDate(const QString &s) { return UnifiedDate(QStringView(s)); }

TDateTime UnifiedStrToDate(QLatin1StringView s) { return UnifiedDate(s); }

void SetDateTimeFormat()
{
    // Starts from a copy of the current settings, so those not named here, such as the thousands
    // separator, keep their values.
    TFormatSettings s = FormatSettings();
    s.DateSeparator = QStringLiteral(".");
    s.ShortDateFormat = QStringLiteral("D.M.YYYY");
    s.TimeSeparator = QStringLiteral(":");
    s.LongTimeFormat = QStringLiteral("H:NN:SS");
    SetFormatSettings(s);
}

void SetTimeZoneInfos() {}

// The offset is in seconds and positive east of Greenwich; the sign is turned so that local time
// plus bias gives UTC. One hour ahead gives -3600 / 86400, about -0.0417 days. It is the offset of
// this moment, so for a date in another season use TzSpecificLocalDateTimeToUTC.
double GetUTCBias() { return -double(QDateTime::currentDateTime().offsetFromUtc()) / 86400.0; }

TDateTime NowUTC()
{
    // Date and time come from one reading of the clock; two readings around midnight could join
    // the old date to the new time.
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
    // The demangled name is allocated with malloc and belongs to the caller, so it is copied into
    // the QString and then released with free, which also accepts the null pointer of a failed
    // call.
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

// Describes an exception and, line by line, the ones nested in it. Each nested one raises level by
// 1 and starts again with subLevel 0, so the first line ends with [Level 0;0] and the next with
// [Level 1;0] if called with zeros.
QString ExceptionToStringEx(const std::exception &e, int level, int subLevel)
{
    QString text = MessageOf(e) + QStringLiteral(" [") + ClassNameOf(e) + QStringLiteral("] [Level ") +
        QString::number(level) + u';' + QString::number(subLevel) + u']';
    // An exception nested while no other was being handled holds a null pointer, and that must not
    // be rethrown.
    if (const auto *nested = dynamic_cast<const std::nested_exception *>(&e); nested && nested->nested_ptr()) {
        try {
            // Rethrowing is the way to reach the object behind an exception_ptr; it is caught at
            // once and does not leave this function.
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
    // Demands exactly one @ with at least one character before it.
    const qsizetype at = s.indexOf(u'@');
    if (at <= 0 || s.indexOf(u'@', at + 1) >= 0)
        return false;
    const QString local = s.left(at);
    const QString domain = s.mid(at + 1);
    // The last dot separates the top level: "a.b.de" gives the host "a.b" and the top "de". A
    // domain without a dot is refused.
    const qsizetype dot = domain.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString host = domain.left(dot);
    const QString top = domain.mid(dot + 1);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const bool topOk = QString::compare(top, QLatin1String("local"), Qt::CaseInsensitive) == 0 ||
        (top.size() >= 2 && top.size() <= 63 && AllOf(top, letters));
    // AllOf accepts an empty text, hence the separate test of host. The letters are listed in
    // upper case only because AllOf upper-cases what it checks; umlauts are refused.
    const bool hostOk = !host.isEmpty() && AllOf(host, QString(QStringLiteral("-.0123456789_") + letters));
    const bool localOk = AllOf(local, QString(QStringLiteral("'-.0123456789_") + letters));
    return topOk && hostOk && localOk;
}

// Tests only that there are no blanks and tabs, so an empty text passes too.
bool IsValidURL(const QString &s) { return !s.contains(u' ') && !s.contains(u'\t'); }

} // namespace SmartUtils
