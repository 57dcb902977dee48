/*
 * Checks a visit history that works like the back and forward buttons of a browser. Add appends
 * behind the current entry and makes the new one current, and GetPrevious and GetNext move the
 * position and return the entry reached. The position counts from 1, and 0 means empty.
 */
#include "HistoryListClasses.h"

#include <gtest/gtest.h>

namespace {

TOIDHistory Visited(std::initializer_list<const char *> oids)
{
    // Visits the ids in order, so the last one is current and nothing lies ahead.
    TOIDHistory history;
    for (const char *oid : oids)
        history.Add(QString::fromLatin1(oid));
    return history;
}

} // namespace

TEST(OIDHistory, GoesBackToTheFirstEntryAndNoFurther)
{
    TOIDHistory history = Visited({"A", "B", "C"});
    EXPECT_EQ(history.Position(), 3);
    EXPECT_FALSE(history.HasNext());
    EXPECT_EQ(history.GetPrevious(), QStringLiteral("B"));
    EXPECT_EQ(history.GetPrevious(), QStringLiteral("A"));
    EXPECT_FALSE(history.HasPrevious());
    // At the first entry the call returns an empty string and leaves the position at 1, so Current
    // still gives A.
    EXPECT_EQ(history.GetPrevious(), QString());
    EXPECT_EQ(history.Position(), 1);
    EXPECT_EQ(history.Current(), QStringLiteral("A"));
    EXPECT_EQ(history.GetNext(), QStringLiteral("B"));
    EXPECT_EQ(history.GetNext(), QStringLiteral("C"));
    EXPECT_EQ(history.GetNext(), QString());
    EXPECT_EQ(history.Position(), 3);
}

TEST(OIDHistory, AddingAfterGoingBackDropsTheEntriesAhead)
{
    TOIDHistory history = Visited({"A", "B", "C"});
    history.GetPrevious();
    history.GetPrevious();
    history.Add(QStringLiteral("D"));
    // Two steps back lead to A. Adding D there drops B and C, which leaves A and D. AsText puts
    // the position before the list.
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Position(), 2);
    EXPECT_EQ(history.AsText(), QStringLiteral("2   A, D"));
    EXPECT_FALSE(history.HasNext());
}

TEST(OIDHistory, TheCurrentEntryAgainInAnyCaseChangesNothing)
{
    TOIDHistory history = Visited({"Index", "Grid"});
    // Compared with the current entry without regard to case, so neither call adds anything and
    // the first spelling stays.
    history.Add(QStringLiteral("GRID"));
    history.Add(QStringLiteral("grid"));
    EXPECT_EQ(history.AsText(), QStringLiteral("2   Index, Grid"));
    // An earlier entry is no current one: it is visited again.
    history.Add(QStringLiteral("index"));
    EXPECT_EQ(history.AsText(), QStringLiteral("3   Index, Grid, index"));
}

TEST(OIDHistory, OneEntryHasNeitherPreviousNorNext)
{
    TOIDHistory history = Visited({"A"});
    EXPECT_EQ(history.GetPrevious(), QString());
    EXPECT_EQ(history.GetNext(), QString());
    EXPECT_EQ(history.Position(), 1);
    TOIDHistory empty;
    EXPECT_EQ(empty.Current(), QString());
    EXPECT_EQ(empty.Position(), 0);
    EXPECT_FALSE(empty.HasPrevious());
    EXPECT_FALSE(empty.HasNext());
}

TEST(OIDHistory, ContainsOnlyUpToTheCurrentEntry)
{
    TOIDHistory history = Visited({"A", "B", "C"});
    // B is current now. C is still stored and reachable with GetNext, but it lies ahead and does
    // not count as contained.
    history.GetPrevious();
    EXPECT_TRUE(history.Contains(QStringLiteral("a")));
    EXPECT_TRUE(history.Contains(QStringLiteral("B")));
    EXPECT_FALSE(history.Contains(QStringLiteral("C")));
}

TEST(OIDHistory, LockedHistoryTakesNothingAndClearEmptiesIt)
{
    TOIDHistory history = Visited({"A"});
    history.SetLocked(true);
    // Ignored while locked; the same call succeeds after unlocking.
    history.Add(QStringLiteral("B"));
    EXPECT_EQ(history.Count(), 1);
    history.SetLocked(false);
    history.Add(QStringLiteral("B"));
    EXPECT_EQ(history.Count(), 2);
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Position(), 0);
}
