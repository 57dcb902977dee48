/*
 * Checks the badge data of a task link and the list that holds such links. A link starts with
 * fixed defaults and takes over another link's fields through Assign. A list starts locked, counts
 * as usable once it is unlocked and filled, finds links by GUID, and frees its links unless its
 * ownership is switched off, which is how links move from one list to another.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"

#include <gtest/gtest.h>

namespace {

// A link kind of another home system, to see that Assign takes every field
// and that OpenLink reaches the override.
class TCountingLink : public TTaskItemLink
{
public:
    using TTaskItemLink::TTaskItemLink;
    // Counts the calls, so a test can see that a call through a base pointer arrives here.
    void OpenLink() override { ++Opened; }
    int Opened = 0;
};

} // namespace

TEST(TTaskItemLink, StartsAsABlackBadgeWithWhiteEmptyText)
{
    TTaskItemLink link(QStringLiteral("{A}"));
    EXPECT_EQ(link.GUID(), QStringLiteral("{A}"));
    EXPECT_EQ(link.Width(), 100);
    EXPECT_EQ(link.Height(), 25);
    EXPECT_EQ(link.Color(), clBlack);
    EXPECT_EQ(link.ColorText(), clWhite);
    EXPECT_TRUE(link.Text().isEmpty());
    EXPECT_EQ(link.State(), tisNotDone);
    EXPECT_FALSE(link.Completed());
    EXPECT_FALSE(link.OverDue());
    EXPECT_TRUE(link.Link().isEmpty());
    link.OpenLink(); // a plain link opens nothing
}

TEST(TTaskItemLink, AssignCopiesEveryFieldIncludingTheGUID)
{
    TCountingLink source(QStringLiteral("{S}"));
    // Each value differs from the default checked in the test above, so a field that Assign left
    // out would show in the copy.
    source.SetWidth(80);
    source.SetHeight(18);
    source.SetColor(clGreen);
    source.SetColorText(clYellow);
    source.SetText(QStringLiteral("erledigt"));
    source.SetState(tisDone);
    source.SetCompleted(true);
    source.SetLink(QStringLiteral("kestrane://task/7"));
    source.SetOverDue(true);

    TTaskItemLink copy(QStringLiteral("{T}"));
    copy.Assign(&source);
    EXPECT_EQ(copy.GUID(), QStringLiteral("{S}"));
    EXPECT_EQ(copy.Width(), 80);
    EXPECT_EQ(copy.Height(), 18);
    EXPECT_EQ(copy.Color(), clGreen);
    EXPECT_EQ(copy.ColorText(), clYellow);
    EXPECT_EQ(copy.Text(), QStringLiteral("erledigt"));
    EXPECT_EQ(copy.State(), tisDone);
    EXPECT_TRUE(copy.Completed());
    EXPECT_EQ(copy.Link(), QStringLiteral("kestrane://task/7"));
    EXPECT_TRUE(copy.OverDue());

    // A null source changes nothing; the GUID of the last copy stays.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GUID(), QStringLiteral("{S}"));

    TTaskItemLink *asBase = &source;
    asBase->OpenLink();
    EXPECT_EQ(source.Opened, 1);
}

TEST(TTaskItemLinkList, UsableOnlyWhenUnlockedAndFilled)
{
    TTaskItemLinkList list;
    EXPECT_TRUE(list.Locked());
    EXPECT_FALSE(list.CanUsed());
    list.SetLocked(false);
    EXPECT_FALSE(list.CanUsed()); // unlocked but empty
    list.Add(new TTaskItemLink(QStringLiteral("{A}")));
    EXPECT_TRUE(list.CanUsed());
    list.SetLocked(true);
    EXPECT_FALSE(list.CanUsed());
}

TEST(TTaskItemLinkList, FindsTheFirstExactGUID)
{
    TTaskItemLinkList list;
    // Two links share this GUID, so the search has to return the one added first. GUIDs are
    // compared with regard to case here.
    auto *first = new TTaskItemLink(QStringLiteral("{ab-1}"));
    list.Add(first);
    list.Add(new TTaskItemLink(QStringLiteral("{ab-1}")));
    list.Add(new TTaskItemLink(QStringLiteral("{cd-2}")));
    EXPECT_EQ(list.FindByGUID(QStringLiteral("{ab-1}")), first);
    EXPECT_EQ(list.FindByGUID(QStringLiteral("{AB-1}")), nullptr);
    EXPECT_FALSE(list.HasGUID(QStringLiteral("{AB-1}")));
    EXPECT_TRUE(list.HasGUID(QStringLiteral("{cd-2}")));
}

TEST(TTaskItemLinkList, OwnershipCanBeHandedOver)
{
    TTaskItemLinkList main;
    TTaskItemLink *kept = nullptr;
    {
        TTaskItemLinkList worker;
        kept = new TTaskItemLink(QStringLiteral("{W}"));
        worker.Add(kept);
        // Without this, both lists would own the same link, and the end of the block would leave
        // main with a freed one.
        worker.SetOwnsObjects(false);
        main.Add(worker.Items(0));
    } // the worker's list ends without freeing the link
    EXPECT_EQ(main.Items(0)->GUID(), QStringLiteral("{W}"));
    EXPECT_EQ(main.Items(0), kept);
    // The link is freed here by main, its only owner now, so "kept" must not be used afterwards.
    main.Delete(0);
    EXPECT_EQ(main.Count(), 0);
}
