/*
 * Pins down who frees an element in the pointer lists and in the store that makes its list on
 * first use. A shared counter goes up with each constructed element and down with each destroyed
 * one, so a test sets it to zero, works inside an inner scope and reads it afterwards to see what
 * the destructors freed. Elements on the stack are counted as well, so an expected number can be
 * higher than the length of the list. Order, enumeration and sorting are checked through the
 * values instead.
 */
#include "KV.Utils.Lists.h"

#include <gtest/gtest.h>

namespace {
// Counts the living elements, so tests see what a list freed.
struct Element
{
    static inline int Alive = 0;
    int Value;
    explicit Element(int v) : Value(v) { ++Alive; }
    ~Element() { --Alive; }
};

template<typename List>
QList<int> Values(const List &list)
{
    QList<int> out;
    for (Element *e : list)
        out << e->Value;
    return out;
}
} // namespace

TEST(SmartList, OwnsItsElementsUntilExtracted)
{
    // The counter is static and keeps its value from one test to the next, so it starts again
    // here.
    Element::Alive = 0;
    {
        TSmartList<Element> list;
        Element *a = list.Add(new Element(1));
        list.Add(std::make_unique<Element>(2));
        Element *c = list.Add(new Element(3));
        EXPECT_EQ(list.IndexOf(c), 2);
        Element stranger(9);
        EXPECT_EQ(list.Extract(&stranger), nullptr);
        EXPECT_EQ(list.Remove(&stranger), -1);
        EXPECT_EQ(list.Count(), 3);

        EXPECT_EQ(list.Extract(a), a);
        // The three added elements and the stranger on the stack make four.
        EXPECT_EQ(Element::Alive, 4); // extracted, not freed
        delete a;
        // Extracting the first element moved this one from index 2 to index 1.
        EXPECT_EQ(list.Remove(c), 1);
        EXPECT_EQ(Element::Alive, 2);
        list.Delete(0);
        EXPECT_EQ(Element::Alive, 1);
        // The list is empty by now, so even index 0 is out of range.
        EXPECT_THROW(list.Delete(0), EListError);
        // These two are left to the list's destructor. With the stranger gone as well, the count
        // after the scope is 0.
        list.Add(new Element(4));
        list.Add(new Element(5));
    }
    EXPECT_EQ(Element::Alive, 0);
}

TEST(SmartList, SwitchingOwnershipOffBeforeClearKeepsTheObjects)
{
    Element::Alive = 0;
    Element a(1), b(2);
    TSmartList<Element> list;
    EXPECT_TRUE(list.OwnsObjects());
    list.Add(&a);
    list.Add(&b);
    // This has to precede Clear: both elements live on the stack, and a list that still owned them
    // would delete them.
    list.SetOwnsObjects(false);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Element::Alive, 2);
}

TEST(SmartList, EnumeratorsAndSorting)
{
    TSmartList<Element> list;
    {
        auto e = list.GetEnumerator();
        EXPECT_FALSE(e->MoveNext());
        // A second call past the end has to stay false as well.
        EXPECT_FALSE(e->MoveNext());
    }
    for (int v : {3, 1, 2})
        list.Add(new Element(v));
    auto e = list.GetEnumerator();
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(e->Current()->Value, 3);
    while (e->MoveNext()) {}
    EXPECT_FALSE(e->MoveNext());
    e->Reset();
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(e->Current()->Value, 3);
    list.Sort([](const Element *l, const Element *r) { return l->Value - r->Value; });
    EXPECT_EQ(Values(list), QList<int>({1, 2, 3}));
}

TEST(KVObjectList, OwnershipChosenAtCreationAndReordering)
{
    Element::Alive = 0;
    {
        TKVObjectList<Element> owning(true);
        EXPECT_EQ(owning.Add(new Element(1)), 0);
        EXPECT_EQ(owning.Add(new Element(2)), 1);
        owning.Insert(0, new Element(0));
        // Index 3 equals the count, so this appends; 9 lies beyond it and throws.
        owning.Insert(3, new Element(3));
        EXPECT_THROW(owning.Insert(9, nullptr), EListError);
        EXPECT_EQ(Values(owning), QList<int>({0, 1, 2, 3}));
        owning.Exchange(0, 3);
        EXPECT_EQ(Values(owning), QList<int>({3, 1, 2, 0}));
        // Move takes the element out before it puts it back: 3,1,2,0 becomes 1,2,0, and 3 then
        // goes in at index 2.
        owning.Move(0, 2);
        EXPECT_EQ(Values(owning), QList<int>({1, 2, 3, 0}));
        EXPECT_THROW(owning.Move(0, 4), EListError);
        EXPECT_TRUE(owning.Contains(owning[2]));
        owning.Sort([](const Element *l, const Element *r) { return r->Value - l->Value; });
        EXPECT_EQ(Values(owning), QList<int>({3, 2, 1, 0}));
    }
    EXPECT_EQ(Element::Alive, 0);

    Element kept(7);
    {
        TKVObjectList<Element> borrowing(false);
        borrowing.Add(&kept);
        EXPECT_EQ(borrowing.Remove(&kept), 0);
        borrowing.Add(&kept);
    }
    EXPECT_EQ(Element::Alive, 1);
}

TEST(SmartSingletonManager, CreatesOneListOnFirstUse)
{
    Element::Alive = 0;
    {
        TSmartSingletonManager<Element> manager;
        TSmartList<Element> &first = manager.Manager();
        first.Add(new Element(1));
        EXPECT_EQ(&manager.Manager(), &first);
        EXPECT_EQ(manager.Manager().Count(), 1);
    }
    EXPECT_EQ(Element::Alive, 0); // the store freed the list and its elements
}
