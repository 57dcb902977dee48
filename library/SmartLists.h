#pragma once

#include "PendralGlobal.h"

#include "rtl/Types.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <climits>
#include <memory>
#include <vector>

class TCanvas;

// One counted key: the text shown, the text grouped by, the count and the
// colour to show it in.
struct TCountRec
{
    QString Item;
    QString Key;
    int Count = 0;
    TColor Color = 0;
};

// One bucket of a frequency list: the values below Median (the bucket's
// last value + 1) and above the previous bucket's. Median is 64-bit, so that
// a bucket ending at the largest integer has its bound.
struct TFrequencyRecord
{
    qint64 Median = 0;
    int Count = 0;
};

// Integer values (counts, minutes, seconds) sorted into buckets, with the
// labels of the bucket ranges.
class PENDRAL_EXPORT TFrequencyList
{
public:
    TFrequencyList();

    void Add(int value);
    // A time span in days, counted in whole minutes or seconds.
    void AddMinutes(TDateTime span);
    void AddSeconds(TDateTime span);
    // Buckets for the given inclusive upper bounds, in rising order, and one
    // more for everything above the last.
    void Calculate(const QVector<int> &buckets);
    // At most bucketCount buckets of equal width between the smallest and
    // the largest value; one bucket when the values leave no room for more.
    void Calculate(int bucketCount);
    void Clear();

    int Count() const { return int(FBuckets.size()); }
    int ValueCount() const { return int(FItems.size()); }
    qint64 Sum() const { return FSum; }
    double Mean() const;
    int Min() const;
    int Max() const;
    qint64 RangeMedian(int index) const { return FBuckets.at(index).Median; }
    int RangeCount(int index) const { return FBuckets.at(index).Count; }
    // The bucket's share of the values in percent, two decimals.
    double RangePercent(int index) const;
    QString RangeText(int index) const;

private:
    void AddValue(int value);

    qint64 FSum = 0;
    int FMin = INT_MAX;
    int FMax = -INT_MAX;
    QVector<int> FItems;
    QVector<TFrequencyRecord> FBuckets;
    bool FIsFrac = false;
};

// Occurrences counted per key, grouped, sorted and turned into percentages;
// the grouped counts also feed a frequency list.
class PENDRAL_EXPORT TCountList
{
public:
    TCountList();
    ~TCountList();
    TCountList(const TCountList &) = delete;
    TCountList &operator=(const TCountList &) = delete;

    void Clear();
    // An empty key counts under the text shown.
    void Add(const QString &s, const QString &Key, int ACount, TColor AColor);
    // Groups the entries added by key. Sum, Min and Max grow with every
    // group, so a list is cleared before it is filled anew.
    void Calculate(bool CalcFreqs);
    // By count, largest first; equal counts by text.
    void Sort();
    // In the order the keys are given; keys not given come first.
    void SortByPreferedKeys(const QStringList &keys);
    void SortByPreferedKeys(const QVector<int> &keys);

    int Count() const { return int(FItems.size()); }
    double Mean() const;
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    qint64 Sum() const { return FSum; }
    TFrequencyList &Frequency() { return *FFrequencyList; }
    const TFrequencyList &Frequency() const { return *FFrequencyList; }

    QString Items(int index) const { return FItems.at(size_t(index))->Item; }
    QString Keys(int index) const { return FItems.at(size_t(index))->Key; }
    int Counts(int index) const { return FItems.at(size_t(index))->Count; }
    TColor Colors(int index) const { return FItems.at(size_t(index))->Color; }
    // The entry's share of the sum in percent, two decimals.
    double Percent(int index) const;

private:
    void Append(const TCountRec &group);

    qint64 FSum = 0;
    int FMin = INT_MAX;
    int FMax = -INT_MAX;
    std::vector<std::unique_ptr<TCountRec>> FList;
    std::vector<std::unique_ptr<TCountRec>> FItems;
    std::unique_ptr<TFrequencyList> FFrequencyList;
};

// The count list as a bar chart over the rectangle, with a scale on the left
// and the texts turned downwards below the bars.
PENDRAL_EXPORT void CountListToCanvas(const TCountList &list, TCanvas *canvas, const TRect &rect);
