/*
 * Counts things and turns the counts into tables, percentages and a bar chart. Entries are added
 * to a TCountList one by one; its Calculate groups them by key into the list the accessors read,
 * and on request passes the group counts on to the frequency list it owns. A TFrequencyList keeps
 * its raw values apart from its buckets, so Calculate has to run after the values are added and
 * before a range is read. Sorting rearranges the groups only, so it comes after grouping.
 * CountListToCanvas draws the groups in the order they then have.
 */
#include "SmartLists.h"

#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Everything above the last bound goes into a bucket whose exclusive bound
// lies above every integer value.
constexpr qint64 BoundAboveAll = qint64(INT_MAX) + 1;

// Case is ignored for ASCII letters only, as the class library's
// CompareText does.
int CompareTextAscii(const QString &a, const QString &b)
{
    // Letters are folded to upper case, not lower, which decides where the characters between the
    // two alphabets sort: "_" comes after every ASCII letter. A text that is the beginning of the
    // other one sorts first.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x -= u'a' - u'A';
        if (y >= u'a' && y <= u'z')
            y -= u'a' - u'A';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

double PercentOf(qint64 part, qint64 whole)
{
    // An empty list has a whole of 0, which would otherwise be a division by zero.
    if (whole <= 0)
        return 0;
    // Scaling by 10000 before rounding leaves two decimals: 2 of 3 gives 6666.67, rounded to 6667,
    // returned as 66.67.
    return double(Round(double(part) / double(whole) * 10000)) / 100;
}

// A span in days as whole units, kept within the integers.
int WholeUnits(TDateTime span, double unitsPerDay)
{
    // Part units are cut off, not rounded: 100 seconds are 1.67 minutes and count as 1.
    const double units = std::trunc(span * unitsPerDay);
    // The negated comparison also catches a span that is not a number, since that fails every
    // comparison. Converting such a value, or one out of range, to int would be undefined.
    if (!(units > double(INT_MIN)))
        return INT_MIN;
    if (!(units < double(INT_MAX)))
        return INT_MAX;
    return int(units);
}

} // namespace

// ---- TFrequencyList ---------------------------------------------------------

TFrequencyList::TFrequencyList() = default;

void TFrequencyList::AddValue(int value)
{
    FItems.append(value);
    FSum += value;
    FMin = std::min(FMin, value);
    FMax = std::max(FMax, value);
}

void TFrequencyList::Add(int value)
{
    AddValue(value);
    // The flag holds for the whole list, so the last value added decides how RangeText words the
    // ranges. Minutes and seconds set it, plain counts clear it.
    FIsFrac = false;
}

void TFrequencyList::AddMinutes(TDateTime span)
{
    AddValue(WholeUnits(span, 1440));
    FIsFrac = true;
}

void TFrequencyList::AddSeconds(TDateTime span)
{
    AddValue(WholeUnits(span, 86400));
    FIsFrac = true;
}

void TFrequencyList::Clear()
{
    FItems.clear();
    FBuckets.clear();
    FIsFrac = false;
    FSum = 0;
    // These start values lose against the first ordinary value added. Min() and Max() return 0 for
    // an empty list, so they do not show outside.
    FMin = INT_MAX;
    FMax = -INT_MAX;
}

int TFrequencyList::Min() const { return FItems.isEmpty() ? 0 : FMin; }

int TFrequencyList::Max() const { return FItems.isEmpty() ? 0 : FMax; }

double TFrequencyList::Mean() const { return FItems.isEmpty() ? 0 : double(FSum) / FItems.size(); }

void TFrequencyList::Calculate(const QVector<int> &buckets)
{
    FBuckets.clear();
    // Inclusive bounds are stored as exclusive ones, bound + 1, widened to 64 bits first so that a
    // bound of INT_MAX does not overflow.
    for (int bound : buckets)
        FBuckets.append({qint64(bound) + 1, 0});
    FBuckets.append({BoundAboveAll, 0});
    for (int value : std::as_const(FItems)) {
        for (TFrequencyRecord &bucket : FBuckets) {
            // The first bucket whose bound exceeds the value takes it, which is why the bounds
            // must rise. The closing bucket accepts every integer, so each value is counted
            // exactly once.
            if (bucket.Median > value) {
                ++bucket.Count;
                break;
            }
        }
    }
}

void TFrequencyList::Calculate(int bucketCount)
{
    if (FItems.isEmpty()) {
        FBuckets.clear();
        return;
    }
    const qint64 range = qint64(FMax) - FMin;
    // One bucket is kept back for the values above the last bound, so only bucketCount - 1 bounds
    // are wanted, and no more than there are whole steps between the extremes. With one bucket
    // asked for, or all values equal, no bound remains and everything falls into the closing
    // bucket.
    const qint64 k = std::min<qint64>(qint64(bucketCount) - 1, range);
    QVector<int> bounds;
    if (k > 0) {
        // The step is rounded up. Values from 0 to 5 in 5 buckets give k = 4 and step 2, hence the
        // bounds 0, 2 and 4.
        const qint64 step = (range + k - 1) / k;
        for (qint64 i = 0; i < k; ++i) {
            const qint64 bound = FMin + step * i;
            // Because of the rounding up, a bound can pass the maximum, as 6 does in that example.
            // Stopping here yields four buckets instead of an empty fifth.
            if (bound > FMax)
                break;
            bounds.append(int(bound));
        }
    }
    Calculate(bounds);
}

double TFrequencyList::RangePercent(int index) const
{
    // A bucket's share of the values, not of their sum: the sum of minutes
    // or counts has nothing to do with how many values fell into a bucket.
    return PercentOf(FBuckets.at(index).Count, FItems.size());
}

QString TFrequencyList::RangeText(int index) const
{
    const qint64 upper = FBuckets.at(index).Median;
    const bool last = index > 0 && index == Count() - 1;
    // The previous exclusive bound is also the first integer of this bucket: bounds 1 and 3 give
    // "1 - 2", while bounds 3 and 4 give just "3".
    const qint64 previous = index > 0 ? FBuckets.at(index - 1).Median : 0;
    if (FIsFrac) {
        if (last)
            return QStringLiteral(">= ") + QString::number(previous - 1);
        return QStringLiteral("< ") + QString::number(upper - 1);
    }
    if (index == 0)
        return QStringLiteral("<= ") + QString::number(upper - 1);
    if (last)
        return QStringLiteral(">= ") + QString::number(previous);
    if (upper == previous + 1)
        return QString::number(previous);
    return QString::number(previous) + QStringLiteral(" - ") + QString::number(upper - 1);
}

// ---- TCountList -------------------------------------------------------------

TCountList::TCountList() : FFrequencyList(std::make_unique<TFrequencyList>()) {}

TCountList::~TCountList() { Clear(); }

void TCountList::Clear()
{
    FList.clear();
    FItems.clear();
    FFrequencyList->Clear();
    FSum = 0;
    // Unlike the frequency list, this class returns these start values from Min() and Max() while
    // it is empty, so check Count() first.
    FMin = INT_MAX;
    FMax = -INT_MAX;
}

void TCountList::Add(const QString &s, const QString &Key, int ACount, TColor AColor)
{
    FList.push_back(std::make_unique<TCountRec>(TCountRec {s, Key.isEmpty() ? s : Key, ACount, AColor}));
}

void TCountList::Append(const TCountRec &group)
{
    // Sum and extremes are kept up here, group by group, so every group has to enter FItems
    // through this method.
    FItems.push_back(std::make_unique<TCountRec>(group));
    FSum += group.Count;
    FMin = std::min(FMin, group.Count);
    FMax = std::max(FMax, group.Count);
}

void TCountList::Calculate(bool CalcFreqs)
{
    // Grouping compares neighbours only, so equal keys must stand together. The entries a 2, b 1,
    // a 3 become a 2, a 3, b 1 and then the groups a 5 and b 1. The sort is stable, so the first
    // entry added for a key gives the group its colour.
    std::stable_sort(FList.begin(), FList.end(),
                     [](const auto &a, const auto &b) { return CompareTextAscii(a->Key, b->Key) < 0; });
    FSum = 0;
    TCountRec group;
    for (const auto &entry : FList) {
        if (entry->Key != group.Key) {
            // The group starts out with an empty key, so there is nothing to append when the first
            // real key arrives.
            if (!group.Key.isEmpty())
                Append(group);
            group = *entry;
        } else {
            group.Count += entry->Count;
        }
    }
    if (!FList.empty()) {
        group.Item = FList.back()->Item;
        if (group.Count > 0)
            Append(group);
    }
    if (CalcFreqs) {
        // This only hands over the values; the buckets appear once Calculate is called on the
        // frequency list.
        FFrequencyList->Clear();
        for (const auto &item : FItems)
            FFrequencyList->Add(item->Count);
    }
}

void TCountList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
        if (a->Count != b->Count)
            return a->Count > b->Count;
        return CompareTextAscii(a->Item, b->Item) < 0;
    });
}

void TCountList::SortByPreferedKeys(const QStringList &keys)
{
    auto position = [&keys](const QString &key) -> int {
        for (int i = 0; i < keys.size(); ++i) {
            if (CompareTextAscii(keys.at(i), key) == 0)
                return i;
        }
        // Unknown keys get -1 and so sort ahead of position 0, keeping their order among
        // themselves. With the keys b, a the groups a, b, c become c, b, a.
        return -1;
    };
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&](const auto &a, const auto &b) { return position(a->Key) < position(b->Key); });
}

void TCountList::SortByPreferedKeys(const QVector<int> &keys)
{
    QStringList texts;
    for (int key : keys)
        texts.append(QString::number(key));
    // Numbers match only keys written in the plain decimal form that QString::number produces.
    SortByPreferedKeys(texts);
}

double TCountList::Mean() const { return FItems.empty() ? 0 : double(FSum) / double(FItems.size()); }

double TCountList::Percent(int index) const { return PercentOf(FItems.at(size_t(index))->Count, FSum); }

// ---- Bar chart --------------------------------------------------------------

namespace {

TColor Scaled(TColor color, double factor)
{
    // Brightening can leave the byte range: 200 * 1.5 is 300 and is held at 255.
    auto part = [factor](int value) { return std::min(255, int(value * factor)); };
    return RGB(part(GetRValue(color)), part(GetGValue(color)), part(GetBValue(color)));
}

// Text whose bottom edge, in its own direction, stands on the point: the
// canvas places a line of text by its top-left corner and turns it about
// that corner.
void TextOutBottom(TCanvas *canvas, int x, int y, const QString &text)
{
    const TSize extent = canvas->TextExtent(text);
    const double angle = canvas->Font.Orientation / 10.0 * std::numbers::pi / 180.0;
    // Orientation counts tenths of a degree. At 0 the corner moves up by the text height; at 2700
    // the sine is -1, so it moves right by that height and the text runs down from y.
    const int left = x - int(Round(extent.cy * std::sin(angle)));
    const int top = y - int(Round(extent.cy * std::cos(angle)));
    TRect r(left, top, left + extent.cx, top + extent.cy);
    // The rectangle has the size of the unturned text, so clipping to it would cut turned text.
    // DT_NOPREFIX keeps an "&" in a key visible.
    canvas->DrawText(text, r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

} // namespace

void CountListToCanvas(const TCountList &list, TCanvas *canvas, const TRect &rect)
{
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clSilver;
    canvas->FillRect(rect);
    // The margins hold the scale numbers on the left and the turned texts below, which get most of
    // the 175 pixels.
    const TRect plot(rect.Left + 20, rect.Top + 30, rect.Right, rect.Bottom - 175);
    canvas->Brush.Color = clWhite;
    canvas->Pen.Color = clBlack;
    canvas->Pen.Style = psSolid;
    canvas->Rectangle(plot);
    // Without entries there is neither a scale nor a bar width.
    if (list.Count() == 0)
        return;

    canvas->Font.Name = QStringLiteral("MS Small Fonts");
    canvas->Font.Size = 7;
    canvas->Font.Color = clBlack;
    canvas->Font.Orientation = 0;
    canvas->Brush.Style = bsClear;
    // The scale ends one above the largest count, so the tallest bar stays below the top. A plot
    // 101 pixels high with a maximum of 4 gets 100 / 5 = 20 pixels per count.
    const double yScale = double(plot.Height() - 1) / (double(list.Max()) + 1);
    const double pitch = std::trunc(double(plot.Width()) / list.Count() - 2);
    const int bottom = plot.Bottom - 1;

    // The counter is 64-bit because the maximum plus one may not fit an int.
    for (qint64 i = 0; i <= qint64(list.Max()) + 1; ++i) {
        const int y = bottom - int(Round(double(i) * yScale));
        canvas->MoveTo(plot.Left - 5, y);
        canvas->LineTo(plot.Right, y);
        TextOutBottom(canvas, plot.Left - 10, y, QString::number(i));
    }

    const TColor fill = RGB(100, 200, 100);
    const int width = int(Round(pitch));
    for (int k = 0; k < list.Count(); ++k) {
        const int x = plot.Left + int(Round(k * pitch));
        const int height = int(Round(list.Counts(k) * yScale));
        const TRect bar(x, plot.Bottom - height, x + width, plot.Bottom);
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = fill;
        canvas->Pen.Color = clBlack;
        canvas->Rectangle(bar);
        // The outline takes a pixel on each side, so smaller bars have no inside for the light
        // left and top and the dark bottom and right edges.
        if (bar.Width() > 2 && bar.Height() > 2) {
            canvas->Pen.Color = Scaled(fill, 1.5);
            canvas->MoveTo(bar.Left + 1, bar.Bottom - 2);
            canvas->LineTo(bar.Left + 1, bar.Top + 1);
            canvas->LineTo(bar.Right - 1, bar.Top + 1);
            canvas->Pen.Color = Scaled(fill, 0.8);
            canvas->MoveTo(bar.Left + 1, bar.Bottom - 2);
            canvas->LineTo(bar.Right - 2, bar.Bottom - 2);
            canvas->LineTo(bar.Right - 2, bar.Top);
        }
    }

    canvas->Pen.Color = clBlack;
    canvas->Brush.Style = bsClear;
    canvas->Font.Orientation = 2700;
    for (int k = 0; k < list.Count(); ++k) {
        const int tick = plot.Left + int(Round((k + 1) * pitch));
        canvas->MoveTo(tick, plot.Bottom);
        canvas->LineTo(tick, plot.Bottom + 5);
        TextOutBottom(canvas, plot.Left + int(Round(k * pitch)) + 10, plot.Bottom + 5, list.Items(k));
    }
    // The canvas belongs to the caller, whose next text would otherwise come out turned. The other
    // pen, brush and font settings stay as the chart left them.
    canvas->Font.Orientation = 0;
}
