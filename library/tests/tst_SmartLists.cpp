/*
 * Feeds small sets of numbers into the counting and frequency lists and compares the groups,
 * buckets, statistics and drawn bars with values worked out by hand. Entries are added first,
 * Calculate then forms the groups or buckets, and only after that are they read, sorted or drawn.
 * A count list can also pass its group counts on to a frequency list of its own. Many cases sit at
 * the edges: empty lists, equal values and the largest integers.
 */
#include "SmartLists.h"
#include "rtl/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Writes each group as text and count, such as "b 7", in the list's present order, so one
// comparison checks grouping, counts and sorting.
QStringList ItemsOf(const TCountList &list)
{
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << list.Items(i) + u' ' + QString::number(list.Counts(i));
    return items;
}

// Writes each bucket as label and count, such as "6 - 10:2".
QStringList RangesOf(const TFrequencyList &list)
{
    QStringList ranges;
    for (int i = 0; i < list.Count(); ++i)
        ranges << list.RangeText(i) + u':' + QString::number(list.RangeCount(i));
    return ranges;
}

// The values are only added; the buckets come from the caller's Calculate.
TFrequencyList ListOf(std::initializer_list<int> values)
{
    TFrequencyList list;
    for (int v : values)
        list.Add(v);
    return list;
}

} // namespace

TEST(CountList, GroupsByKeyAndSortsByCount)
{
    TCountList list;
    list.Add(QStringLiteral("a"), QString(), 2, clRed);
    list.Add(QStringLiteral("b"), QStringLiteral("x"), 3, clBlue);
    list.Add(QStringLiteral("b"), QStringLiteral("x"), 4, clGreen);
    list.Add(QStringLiteral("c"), QString(), 1, clRed);
    list.Calculate(true);
    // The two "b" entries merge to 3 + 4 = 7. Their group comes last although it was added before
    // "c", because entries without a key stand ahead of key "x".
    EXPECT_EQ(ItemsOf(list), (QStringList {"a 2", "c 1", "b 7"}));
    EXPECT_EQ(list.Keys(2), QStringLiteral("x"));
    EXPECT_EQ(list.Colors(2), clBlue); // the group's first entry
    EXPECT_EQ(list.Sum(), 10);
    EXPECT_EQ(list.Min(), 1);
    EXPECT_EQ(list.Max(), 7);
    // The mean is taken over the three groups, not over the four entries added.
    EXPECT_DOUBLE_EQ(list.Mean(), 10.0 / 3);
    list.Sort();
    // Sort puts the largest count first, and the percentages below follow the new positions: 7 of
    // 10 is 70.
    EXPECT_EQ(ItemsOf(list), (QStringList {"b 7", "a 2", "c 1"}));
    EXPECT_DOUBLE_EQ(list.Percent(0), 70);
    EXPECT_DOUBLE_EQ(list.Percent(1), 20);
    // The frequency list holds one value per group, here the counts 7, 2 and 1.
    EXPECT_EQ(list.Frequency().ValueCount(), 3);
    EXPECT_EQ(list.Frequency().Sum(), 10);
}

TEST(CountList, SortsEqualCountsByTextAndPercentHasTwoDecimals)
{
    TCountList list;
    list.Add(QStringLiteral("beta"), QString(), 1, 0);
    list.Add(QStringLiteral("Alpha"), QString(), 1, 0);
    list.Add(QStringLiteral("gamma"), QString(), 1, 0);
    list.Calculate(false);
    list.Sort();
    EXPECT_EQ(ItemsOf(list), (QStringList {"Alpha 1", "beta 1", "gamma 1"}));
    // A third is 33.333... percent and is cut to two decimals.
    EXPECT_DOUBLE_EQ(list.Percent(0), 33.33);
    EXPECT_EQ(list.Frequency().ValueCount(), 0); // frequencies only on request
}

TEST(CountList, SortByPreferedKeysPutsUnknownKeysFirst)
{
    TCountList list;
    for (const char *key : {"A", "F", "I", "Z"})
        list.Add(QString::fromLatin1(key), QString(), 1, 0);
    list.Calculate(false);
    list.SortByPreferedKeys(QStringList {"i", "a", "f"});
    // The lower case "i", "a" and "f" find their upper case entries. "Z" is not among the wanted
    // ones and so leads the list.
    EXPECT_EQ(ItemsOf(list), (QStringList {"Z 1", "I 1", "A 1", "F 1"}));

    // The entries share one text and differ only in the key, so here the key must decide. The
    // wanted order 7, 10, 2 is neither the order of adding nor sorted as numbers or as text, so it
    // can't come about by chance.
    TCountList numbers;
    for (const char *key : {"10", "2", "7"})
        numbers.Add(QStringLiteral("n"), QString::fromLatin1(key), 1, 0);
    numbers.Calculate(false);
    numbers.SortByPreferedKeys(QVector<int> {7, 10, 2});
    EXPECT_EQ(numbers.Keys(0), QStringLiteral("7"));
    EXPECT_EQ(numbers.Keys(1), QStringLiteral("10"));
    EXPECT_EQ(numbers.Keys(2), QStringLiteral("2"));
}

TEST(CountList, EmptyListHasNoMeanAndNoPercent)
{
    TCountList list;
    list.Calculate(true);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Mean(), 0);
    EXPECT_EQ(list.Sum(), 0);
    // With no groups the minimum is larger than the maximum, so the two must not be used as a
    // range before Count has been checked. A cleared TFrequencyList gives zeroes instead.
    EXPECT_EQ(list.Min(), INT_MAX);
    EXPECT_EQ(list.Max(), -INT_MAX);
}

TEST(FrequencyList, BucketsForBounds)
{
    TFrequencyList list = ListOf({1, 5, 6, 10, 11});
    list.Calculate(QVector<int> {5, 10});
    // Each bound belongs to the bucket it closes: 5 falls into the first and 10 into the second.
    // Two bounds give three buckets, the last taking all that is larger.
    EXPECT_EQ(RangesOf(list), (QStringList {"<= 5:2", "6 - 10:2", ">= 11:1"}));
    // A bucket's share of the five values, not of their sum of 33.
    EXPECT_DOUBLE_EQ(list.RangePercent(0), 40);
    EXPECT_DOUBLE_EQ(list.RangePercent(2), 20);
    EXPECT_DOUBLE_EQ(list.Mean(), 33.0 / 5);
    EXPECT_EQ(list.Min(), 1);
    EXPECT_EQ(list.Max(), 11);

    // A new calculation replaces the old buckets. Between the bounds 5 and 6 lies a single
    // integer, so the label is "6" and not "6 - 6".
    list.Calculate(QVector<int> {5, 6, 10});
    EXPECT_EQ(RangesOf(list), (QStringList {"<= 5:2", "6:1", "7 - 10:1", ">= 11:1"}));
}

TEST(FrequencyList, LargestIntegerFallsIntoTheLastBucket)
{
    TFrequencyList list = ListOf({INT_MAX, INT_MAX - 1, -INT_MAX, 0});
    list.Calculate(QVector<int> {0, INT_MAX - 1});
    EXPECT_EQ(RangesOf(list), (QStringList {"<= 0:2", "1 - 2147483646:1", ">= 2147483647:1"}));
    // A bound at the largest integer has its bound plus one, and takes it.
    list.Calculate(QVector<int> {INT_MAX});
    // This value no longer fits an int, hence the 64-bit comparison.
    EXPECT_EQ(list.RangeMedian(0), qint64(INT_MAX) + 1);
    EXPECT_EQ(list.RangeCount(0), 4);
    // The values add up to INT_MAX - 1, but the two large ones alone exceed an int, so both the
    // list and this expression need 64 bits.
    EXPECT_EQ(list.Sum(), qint64(INT_MAX) * 2 - 1 - INT_MAX);
}

TEST(FrequencyList, EvenBucketsBetweenMinAndMax)
{
    TFrequencyList list = ListOf({0, 10, 30, 60, 100});
    list.Calculate(5);
    // The first bucket ends at the minimum and the last is open, so 0 to 100 is divided into four
    // steps of 25 with the bounds 0, 25, 50 and 75.
    EXPECT_EQ(RangesOf(list), (QStringList {"<= 0:1", "1 - 25:1", "26 - 50:1", "51 - 75:1", ">= 76:1"}));

    // The widest range there is does not overflow.
    TFrequencyList wide = ListOf({-INT_MAX, INT_MAX});
    // The distance between the two values is twice INT_MAX, which an int can't hold.
    wide.Calculate(3);
    ASSERT_EQ(wide.Count(), 3);
    EXPECT_EQ(wide.RangeCount(0) + wide.RangeCount(1) + wide.RangeCount(2), 2);
    EXPECT_EQ(wide.RangeCount(2), 1);
}

TEST(FrequencyList, DegenerateValuesGiveOneBucketOrNone)
{
    TFrequencyList same = ListOf({4, 4, 4});
    same.Calculate(5);
    // With minimum and maximum equal there is no range to divide, so one bucket takes every value
    // whatever number was asked for.
    ASSERT_EQ(same.Count(), 1);
    EXPECT_EQ(same.RangeCount(0), 3);
    EXPECT_DOUBLE_EQ(same.RangePercent(0), 100);

    TFrequencyList few = ListOf({1, 9});
    few.Calculate(1);
    ASSERT_EQ(few.Count(), 1);
    EXPECT_EQ(few.RangeCount(0), 2);
    few.Calculate(0);
    EXPECT_EQ(few.Count(), 1);

    TFrequencyList empty;
    empty.Calculate(5);
    EXPECT_EQ(empty.Count(), 0);
    empty.Calculate(QVector<int> {5});
    // Given bounds make their buckets even without values, and a share of nothing is 0 instead of
    // a division by zero.
    ASSERT_EQ(empty.Count(), 2);
    EXPECT_EQ(empty.RangePercent(0), 0);
}

TEST(FrequencyList, ClearResetsToZeroes)
{
    TFrequencyList list = ListOf({3, 8});
    list.Calculate(2);
    list.Clear();
    EXPECT_EQ(list.Min(), 0);
    EXPECT_EQ(list.Max(), 0);
    EXPECT_EQ(list.Mean(), 0);
    EXPECT_EQ(list.Sum(), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(FrequencyList, TimeSpansInMinutesAndSeconds)
{
    TFrequencyList list;
    list.AddMinutes(1.0 / 24); // an hour
    // Time spans are fractions of a day. This one is 90.5 minutes and counts as 90.
    list.AddMinutes(90.5 / 1440);
    list.AddSeconds(30.0 / 86400 * 60); // 30 minutes in seconds
    // The list keeps bare integers: minutes and seconds are added up without conversion, 60 + 90 +
    // 1800.
    EXPECT_EQ(list.Sum(), 60 + 90 + 1800);
    list.Clear();
    list.AddMinutes(10.0 / 1440);
    list.AddMinutes(20.0 / 1440);
    list.AddMinutes(40.0 / 1440);
    list.Calculate(QVector<int> {15, 30});
    // Time buckets are labelled by their upper limit with "<", unlike the "<=" and "from - to" of
    // plain values.
    EXPECT_EQ(RangesOf(list), (QStringList {"< 15:1", "< 30:1", ">= 30:1"}));
    list.Add(1); // a plain value makes the labels plain again
    // The label changes at once, without another Calculate.
    EXPECT_EQ(list.RangeText(0), QStringLiteral("<= 15"));
    list.AddSeconds(1e12); // beyond the integers
    // Too large a time span is held at INT_MAX instead of overflowing.
    EXPECT_EQ(list.Max(), INT_MAX);
}

TEST(CountListToCanvas, BarsStandOnThePlotScaledToTheLargestCount)
{
    TCountList list;
    list.Add(QStringLiteral("Aufgaben"), QString(), 4, 0);
    list.Add(QStringLiteral("Ideen"), QString(), 1, 0);
    list.Calculate(false);
    TRecordingCanvas canvas;
    CountListToCanvas(list, &canvas, TRect(0, 0, 220, 305));
    // The plot runs from (20, 30) to (220, 130): 100 pixels high for 0 .. 5.
    const auto rects = canvas.CallsOf(TCanvasOp::Rectangle);
    // The plot's frame comes first, then one bar for each group in list order.
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[0].Rect, TRect(20, 30, 220, 130));
    const double scale = 99.0 / 5;
    EXPECT_EQ(rects[1].Rect, TRect(20, 130 - 79, 118, 130)); // round(4 * 19.8) high, 98 wide
    // A count of 1 is 19.8 pixels high, rounded to 20. The bar starts at 118, where the first one
    // ends.
    EXPECT_EQ(rects[2].Rect, TRect(118, 130 - 20, 216, 130));
    EXPECT_EQ(rects[1].Brush.Color, RGB(100, 200, 100));
    EXPECT_NEAR(rects[1].Rect.Height(), 4 * scale, 0.5);
    const QStringList texts = canvas.TextLines();
    EXPECT_TRUE(texts.contains(QStringLiteral("Aufgaben")));
    EXPECT_TRUE(texts.contains(QStringLiteral("5"))); // the scale reaches the largest count + 1
    for (const TCanvasCall &call : canvas.CallsOf(TCanvasOp::DrawText)) {
        if (call.Text == QStringLiteral("Ideen")) {
            // The orientation is in tenths of a degree, so 2700 turns the label by 270 degrees and
            // it reads downwards.
            EXPECT_EQ(call.Font.Orientation, 2700);
        }
    }
}

TEST(CountListToCanvas, EmptyListDrawsOnlyThePlot)
{
    TCountList list;
    list.Calculate(false);
    TRecordingCanvas canvas;
    CountListToCanvas(list, &canvas, TRect(0, 0, 200, 300));
    // The one rectangle is the frame. An empty list's maximum is -INT_MAX, which gives no usable
    // scale, so no scale figures are written either.
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::Rectangle).size(), 1);
    EXPECT_TRUE(canvas.TextLines().isEmpty());
}
