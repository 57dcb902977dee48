#include "Kestrane.Tools.Viduzav.DueDate.Parser.h"

#include "KV.Utils.DateTime.h"
#include "rtl/DateUtils.h"

#include <QDate>
#include <QStringView>

#include <array>

namespace {

// Numbers are read saturating at a value beyond every count of days,
// weeks, months or years between the first and the last date taken, so that
// a long run of digits never overflows into a valid date: it gives none.
constexpr int kSaturated = 100'000'000;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
// 23:59:59.999 of a day.
constexpr double kEndOfDay = 86'399'999.0 / 86'400'000.0;

// clang-format off
constexpr std::array<const char16_t *, 12> kMonthNames = {
    u"januar", u"februar", u"märz", u"april", u"mai", u"juni",
    u"juli", u"august", u"september", u"oktober", u"november", u"dezember"};
// clang-format on

struct TParseContext
{
    QDate Reference;
    TDateTime ReferenceValue; // with its time of day, for the day offsets
    int CurrentYear;
};

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The run of digits at pos, pos then behind it; no digits read as 0.
int ReadNumber(QStringView text, qsizetype &pos)
{
    int value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = std::min(value * 10 + (text[pos].unicode() - u'0'), kSaturated);
    return value;
}

bool IsDateLike(QStringView text)
{
    for (const QChar c : text)
        if (!IsDigit(c) && c != u'-' && c != u'.' && c != u'/')
            return false;
    return true;
}

bool YearInRange(qint64 year) { return year >= kFirstYear && year <= kLastYear; }

// A date of the years the program takes, or an invalid one.
QDate MakeDate(qint64 year, int month, int day)
{
    if (!YearInRange(year))
        return {};
    return QDate(int(year), month, day);
}

TDateTime Value(const QDate &date) { return date.isValid() ? QDateToDateTime(date) : 0; }

// The month moved by months, the day kept where that month has it, else its
// last day; invalid beyond the years taken.
QDate AddMonths(const QDate &date, qint64 months)
{
    const qint64 index = qint64(date.year()) * 12 + (date.month() - 1) + months;
    const qint64 year = index >= 0 ? index / 12 : -1;
    if (!YearInRange(year))
        return {};
    const int month = int(index % 12) + 1;
    const QDate first(int(year), month, 1);
    return QDate(int(year), month, std::min(date.day(), first.daysInMonth()));
}

QDate LastOfMonth(int year, int month)
{
    const QDate first = MakeDate(year, month, 1);
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
}

QDate Monday(const QDate &date) { return date.addDays(1 - date.dayOfWeek()); }

int MonthIndex(QStringView word)
{
    for (size_t i = 0; i < kMonthNames.size(); ++i)
        if (word == QStringView(kMonthNames[i]))
            return int(i) + 1;
    return 0;
}

QStringView FirstWord(QStringView text)
{
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.first(blank);
}

// The platform's short-date reading with the order and separator the text
// suggests: day and month without a year take the current year, and a year
// of one or two digits falls into the century window of 50 years before
// the current year.
bool ParseShortDate(QStringView text, const TParseContext &context, QDate &result)
{
    enum { DMY, MDY, YMD } order = DMY;
    QChar separator = u'.';
    if (text.contains(u'/')) {
        order = MDY;
        separator = u'/';
    } else if (text.contains(u'-')) {
        order = YMD;
        separator = u'-';
    }
    std::array<int, 3> numbers {};
    std::array<qsizetype, 3> lengths {};
    int count = 0;
    qsizetype pos = 0;
    while (count < 3) {
        const qsizetype start = pos;
        numbers[count] = ReadNumber(text, pos);
        lengths[count] = pos - start;
        if (lengths[count] == 0)
            return false;
        ++count;
        if (pos == text.size())
            break;
        if (text[pos] != separator)
            return false;
        ++pos;
    }
    if (pos != text.size() || count < 2)
        return false;
    int year = context.CurrentYear;
    int month = 0;
    int day = 0;
    if (count == 2) {
        month = order == DMY ? numbers[1] : numbers[0];
        day = order == DMY ? numbers[0] : numbers[1];
    } else {
        const int yearIndex = order == YMD ? 0 : 2;
        year = numbers[yearIndex];
        month = order == MDY ? numbers[0] : numbers[1];
        day = order == DMY ? numbers[0] : order == MDY ? numbers[1] : numbers[2];
        if (lengths[yearIndex] <= 2) {
            const int century = context.CurrentYear - 50;
            year += century / 100 * 100;
            if (year < century)
                year += 100;
        }
    }
    result = MakeDate(year, month, day);
    return result.isValid();
}

struct TFixedPhrase
{
    const char16_t *Text;
    TDateTime (*Date)(const TParseContext &);
};

QDate RefDate(const TParseContext &c) { return c.Reference; }

// clang-format off
const std::array<TFixedPhrase, 17> kFixedPhrases = {{
    {u"heute",           [](const TParseContext &c) { return c.ReferenceValue; }},
    {u"asap",            [](const TParseContext &c) { return c.ReferenceValue; }},
    {u"sofort",          [](const TParseContext &c) { return c.ReferenceValue; }},
    {u"morgen",          [](const TParseContext &c) { return c.ReferenceValue + 1; }},
    {u"übermorgen",      [](const TParseContext &c) { return c.ReferenceValue + 2; }},
    {u"gestern",         [](const TParseContext &c) { return c.ReferenceValue - 1; }},
    {u"vorgestern",      [](const TParseContext &c) { return c.ReferenceValue - 2; }},
    {u"nächste woche",   [](const TParseContext &c) { return Value(Monday(RefDate(c)).addDays(7)); }},
    {u"letzte woche",    [](const TParseContext &c) { return Value(Monday(RefDate(c)).addDays(-7)); }},
    {u"nächsten monat",  [](const TParseContext &c) { return Value(AddMonths(QDate(RefDate(c).year(), RefDate(c).month(), 1), 1)); }},
    {u"letzten monat",   [](const TParseContext &c) { return Value(AddMonths(QDate(RefDate(c).year(), RefDate(c).month(), 1), -1)); }},
    {u"nächstes jahr",   [](const TParseContext &c) { return Value(MakeDate(RefDate(c).year() + 1, 1, 1)); }},
    {u"letztes jahr",    [](const TParseContext &c) { return Value(MakeDate(RefDate(c).year() - 1, 1, 1)); }},
    {u"ende der woche",  [](const TParseContext &c) { return Value(Monday(RefDate(c)).addDays(6)) + kEndOfDay; }},
    {u"diese woche",     [](const TParseContext &c) { return Value(Monday(RefDate(c)).addDays(6)) + kEndOfDay; }},
    {u"ende des monats", [](const TParseContext &c) { return Value(LastOfMonth(RefDate(c).year(), RefDate(c).month())) + kEndOfDay; }},
    {u"ende des jahres", [](const TParseContext &c) { return Value(MakeDate(RefDate(c).year(), 12, 31)) + kEndOfDay; }},
}};
// clang-format on

TDateTime EndOf(const QDate &date) { return date.isValid() ? Value(date) + kEndOfDay : 0; }

// The phrase rules in their order; 0 when they find no date.
TDateTime PhraseRules(QStringView text, const TParseContext &context)
{
    TDateTime date = 0;
    // A year on its own; the rules below may still give something better.
    if (text.size() == 4) {
        qsizetype pos = 0;
        const int year = ReadNumber(text, pos);
        if (year > 0)
            date = Value(MakeDate(year, 1, 1));
    }
    // Beginning or end of a quarter of the reference's year; "1" is looked
    // for first, wherever it stands.
    if (text.contains(u"quartal")) {
        int quarter = 0;
        for (const char16_t digit : {u'1', u'2', u'3', u'4'})
            if (text.contains(QChar(digit))) {
                quarter = digit - u'0';
                break;
            }
        if (quarter > 0) {
            const int year = context.Reference.year();
            if (text.contains(u"anfang"))
                return Value(MakeDate(year, (quarter - 1) * 3 + 1, 1));
            if (text.contains(u"ende"))
                return EndOf(LastOfMonth(year, quarter * 3));
        }
    }
    // "in 3 tagen", "vor 2 wochen": the number stands right behind.
    const bool before = text.startsWith(u"vor ");
    if (before || text.startsWith(u"in ")) {
        qsizetype pos = before ? 4 : 3;
        const qint64 count = ReadNumber(text, pos) * (before ? -1 : 1);
        const QDate reference = context.Reference;
        QDate moved;
        if (text.contains(u"tage")) {
            const TDateTime value = context.ReferenceValue + double(count);
            return YearInRange(DateTimeToQDate(value).year()) ? value : 0;
        }
        if (text.contains(u"woche"))
            moved = reference.addDays(count * 7);
        else if (text.contains(u"monat"))
            moved = AddMonths(reference, count);
        else if (text.contains(u"jahr"))
            moved = AddMonths(reference, count * 12);
        else
            return 0;
        return moved.isValid() && YearInRange(moved.year()) ? Value(moved) : 0;
    }
    // The Monday of an ISO week, of the current year or the one named.
    if (text.startsWith(u"kw")) {
        qsizetype pos = 2;
        while (pos < text.size() && !IsDigit(text[pos]))
            ++pos;
        const int week = ReadNumber(text, pos);
        int year = context.CurrentYear;
        if (pos < text.size()) {
            ++pos;
            year = ReadNumber(text, pos);
        }
        if (week > 0 && year > 0) {
            if (!YearInRange(year) || week > QDate(year, 12, 28).weekNumber())
                return 0;
            const QDate fourth(year, 1, 4);
            return Value(Monday(fourth).addDays(qint64(week - 1) * 7));
        }
    }
    if (IsDateLike(text)) {
        qsizetype pos = 0;
        const int day = ReadNumber(text, pos);
        ++pos;
        const int month = ReadNumber(text, pos);
        ++pos;
        const int year = ReadNumber(text, pos);
        // A year is taken only from 1 to 9999; another one gives no date,
        // not the day in the current year.
        if (year > 0 && !YearInRange(year))
            return 0;
        if (day > 0 && month > 0 && year > 0) {
            const QDate full = MakeDate(year, month, day);
            if (full.isValid())
                return Value(full);
        }
        if (day > 0 && month > 0) {
            QDate inYear = MakeDate(context.CurrentYear, month, day);
            if (inYear.isValid())
                return Value(context.Reference > inYear ? AddMonths(inYear, 12) : inYear);
            if (year == 0)
                return Value(MakeDate(month, day, 1));
        }
        return date;
    }
    if (const int month = MonthIndex(text)) {
        const int year = context.CurrentYear + (month < context.Reference.month() ? 1 : 0);
        return Value(MakeDate(year, month, 1));
    }
    const QStringView first = FirstWord(text);
    if (const int month = MonthIndex(first)) {
        qsizetype pos = first.size() + 1;
        int year = ReadNumber(text, pos);
        if (year >= 1 && year <= 999)
            year += 2000;
        return Value(MakeDate(year, month, 1));
    }
    // The rest of the text behind the word and the character after it.
    const QStringView rest = text.mid(std::min(first.size() + 1, text.size()));
    if (first == u"ende") {
        const TDateTime start = PhraseRules(rest, context);
        if (start <= 0)
            return 0;
        const QDate end = DateTimeToQDate(start).addMonths(1).addDays(-1);
        return YearInRange(end.year()) ? Value(end) : 0;
    }
    if (first == u"anfang" || first == u"am" || first == u"bis" || first == u"im")
        return PhraseRules(rest, context);
    if (first == u"mitte") {
        const TDateTime start = PhraseRules(rest, context);
        if (start <= 0)
            return 0;
        const QDate middle = DateTimeToQDate(start).addDays(14);
        return YearInRange(middle.year()) ? Value(middle) : 0;
    }
    return date;
}

} // namespace

bool ParseDueDate(const QString &text, TDateTime &date, TDateTime referenceDate)
{
    return ParseDueDate(text, date, referenceDate, UTC::Today());
}

bool ParseDueDate(const QString &text, TDateTime &date, TDateTime referenceDate, TDate today)
{
    date = 0;
    if (text.isEmpty())
        return false;
    if (referenceDate < 1)
        referenceDate = today;
    const TParseContext context {DateTimeToQDate(referenceDate), referenceDate, DateTimeToQDate(today).year()};
    if (!YearInRange(context.Reference.year()))
        return false;

    QString lowered = text;
    for (QChar &c : lowered)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));

    TDateTime found = 0;
    if (IsDateLike(lowered)) {
        QDate shortDate;
        if (ParseShortDate(lowered, context, shortDate)) {
            date = Value(shortDate);
            return true;
        }
    }
    bool fixed = false;
    for (const TFixedPhrase &phrase : kFixedPhrases)
        if (lowered == QStringView(phrase.Text)) {
            found = phrase.Date(context);
            fixed = true;
            break;
        }
    if (!fixed)
        found = PhraseRules(lowered, context);
    const QDate day = DateTimeToQDate(found);
    if (found <= 0 || !YearInRange(day.year()))
        return false;
    date = found;
    return true;
}
