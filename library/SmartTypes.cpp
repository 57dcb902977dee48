/*
 * Helpers for integer ranges, for comparing points and rectangles, and for date ranges that carry
 * option flags and an icon. The range tests build on RangeHasPos, which excludes both ends, so
 * ranges that merely touch do not overlap. For date ranges, SetDateRange derives the flags from
 * its arguments, and the comparison, the year test and the text conversion use them to decide
 * whether the end date counts.
 */
#include "SmartTypes.h"

#include "SmartUtils.h"
#include "rtl/DateUtils.h"

#include <cmath>
#include <cstring>

void TDateTimeRangeEx::Init() { SmartTypes::SetDateRangeNull(*this); }

namespace SmartTypes {

TRange Range(qint32 start, qint32 end) { return TRange {start, end}; }
TRange RangeW(qint32 start, qint32 width) { return TRange {start, start + width}; }
TRange HorzRectToRange(const TRect &r) { return TRange {r.Left, r.Right}; }
TRange VertRectToRange(const TRect &r) { return TRange {r.Top, r.Bottom}; }

TRange InflateRange(const TRange &r, qint32 delta)
{
    // A negative delta shrinks the range. If the ends cross, both become the new B: {10, 20} with
    // -8 gives 18 and 12, hence {12, 12}.
    TRange result {r.A - delta, r.B + delta};
    if (result.B < result.A)
        result.A = result.B;
    return result;
}

bool IsZero(const TRange &r) { return r.A == r.B; }
bool SameRange(const TRange &a, const TRange &b) { return a.A == b.A && a.B == b.B; }
bool RangeHasPos(const TRange &r, qint32 pos) { return r.A < pos && pos < r.B; }

bool RangeOverlapped(const TRange &a, const TRange &b)
{
    // SameRange is needed because equal ranges have no end strictly inside each other. {0, 5} and
    // {5, 10} give false.
    return SameRange(a, b) || RangeHasPos(a, b.A) || RangeHasPos(a, b.B) || RangeHasPos(b, a.A) || RangeHasPos(b, a.B);
}

// A shared end is enough to fail: {0, 5} is not included in {0, 10}.
bool RangeIncluded(const TRange &r, const TRange &outer) { return RangeHasPos(outer, r.A) && RangeHasPos(outer, r.B); }

qint8 CompareRanges(const TRange &left, const TRange &right)
{
    // Touching ranges count as ordered, so {5, 10} against {0, 5} gives 1; 0 is left for ranges
    // that overlap.
    if (left.A >= right.B)
        return 1;
    if (left.B <= right.A)
        return -1;
    return 0;
}

bool EqualPoint(const TPoint &a, const TPoint &b) { return a.X == b.X && a.Y == b.Y; }
bool EqualRects(const TRect &a, const TRect &b)
{
    return EqualPoint(a.TopLeft(), b.TopLeft()) && EqualPoint(a.BottomRight(), b.BottomRight());
}

bool SetDateRange(TDateTimeRangeEx &r, TDateTime start, TDateTime end, bool useTime, bool valid, TDateTimeIcon icon)
{
    if (!valid) {
        r = TDateTimeRangeEx();
        return false;
    }
    r.StartDateTime = start;
    r.EndDateTime = end;
    r.Icon = icon;
    r.Options = useTime ? dtrUseTime : 0;
    // TDateTime counts whole days, so an end below 1.0 has no day of its own. It is stored but not
    // flagged as an end, which is how the overload without an end, passing 0, makes a single date.
    if (!(end < 1.0)) // a NaN end counts as not below
        r.Options |= dtrDateTimeRange;
    return true;
}

bool SetDateRange(TDateTimeRangeEx &r, TDateTime start, bool useTime, bool valid, TDateTimeIcon icon)
{
    return SetDateRange(r, start, 0, useTime, valid, icon);
}

void SetDateRangeNull(TDateTimeRangeEx &r) { SetDateRange(r, 0, 0, false, true, dtriOK); }

bool IsDateRangeNull(const TDateTimeRangeEx &r) { return r.StartDateTime == 0 && r.EndDateTime == 0; }

bool DateRangesEqual(const TDateTimeRangeEx &a, const TDateTimeRangeEx &b)
{
    if (a.Options != b.Options || a.Icon != b.Icon || a.StartDateTime != b.StartDateTime)
        return false;
    // The options are known to be equal here, so testing one side is enough. Without the flag,
    // differing stored ends are ignored.
    return !(a.Options & dtrDateTimeRange) || a.EndDateTime == b.EndDateTime;
}

bool DateRangeInYear(const TDateTimeRangeEx &r, int year)
{
    int y1, m, d;
    DecodeDate(r.StartDateTime, y1, m, d);
    if (!(r.Options & dtrDateTimeRange))
        return y1 == year;
    int y2;
    DecodeDate(r.EndDateTime, y2, m, d);
    // Both years are inclusive, so a range from December 2023 to January 2025 also matches 2024.
    return y1 <= year && year <= y2;
}

QString DateRangeToStr(const TDateTimeRangeEx &r, bool absolute, TDateTime today)
{
    using namespace SmartUtils::Relative;
    const bool relative = !absolute;
    // Only a range with an end and without times goes to SmartShortDateRange, which gets both
    // dates at once. The other cases are assembled here, with a time option affecting just the
    // start.
    if ((r.Options & dtrUseTime) || !(r.Options & dtrDateTimeRange)) {
        QString text = (r.Options & dtrUseTime) ? SmartDate(r.StartDateTime, relative, today)
                                                : SmartShortDate(r.StartDateTime, relative, today);
        if (r.Options & dtrDateTimeRange) {
            const QString end = SmartShortDate(r.EndDateTime, relative, today);
            // If either part is empty, plain concatenation keeps the other without a stray
            // separator.
            if (text.isEmpty() || end.isEmpty())
                text += end;
            else
                SmartUtils::AddEnumItem(text, end, QStringLiteral(" - "));
        }
        return text;
    }
    return SmartShortDateRange(r.StartDateTime, r.EndDateTime, relative, QStringLiteral("-"), today);
}

QString DateRangeToStr(const TDateTimeRangeEx &r, bool absolute)
{
    return DateRangeToStr(r, absolute, SmartUtils::Relative::LocalToday());
}

} // namespace SmartTypes
