/*
 * Tests the item tree by itself, without a view. Items are added by dotted path, by caption or
 * from an object that supplies its own path and caption, and are then found again by ID, name,
 * path or object. The tests fix the edge cases that callers depend on: whether the root counts as
 * a match, what a malformed path does, and how case affects comparing and sorting.
 */
#include "SmartTreeClasses.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// A minimal object that can place itself in a tree: it supplies the path and the caption, and
// returns itself as the object the item will refer to.
class TPart : public QObject, public IKVTreeObjectInterface
{
public:
    TPart(const QString &path, const QString &caption) : FPath(path), FCaption(caption) {}
    QString GetTreeCaptionText() override { return FCaption; }
    QString GetTreePathText() override { return FPath; }
    QObject *GetTreeObject() override { return this; }

private:
    QString FPath;
    QString FCaption;
};

} // namespace

TEST(TKVTreeItem, SubTreesByNamesReuseTheirFolders)
{
    TKVTreeItem root;
    // Set on the root only, yet "Header", two levels down, gets the picture too.
    root.SetDefaultFolderImageIndex(7);
    TKVTreeItem *left = root.AddSubTreeByNames(QStringLiteral("Page.Header.Left"), QLatin1Char('.'));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Name(), QStringLiteral("Left"));
    EXPECT_EQ(left->ImageIndex(), -1) << "a new leaf has no picture";
    EXPECT_EQ(left->Owner()->ImageIndex(), 7) << "folders made on the way get the folder picture";
    EXPECT_EQ(left->Path(QLatin1Char('.')), QStringLiteral("Page.Header.Left"));
    EXPECT_EQ(left->Level(), 3);

    // Twice the same two names make two items, not four; names compare
    // without regard to case.
    root.Clear();
    TKVTreeItem *first = root.AddSubTreeByNames(QStringLiteral("Page.Header"), QLatin1Char('.'));
    TKVTreeItem *second = root.AddSubTreeByNames(QStringLiteral("page.HEADER"), QLatin1Char('.'));
    EXPECT_EQ(first, second);
    // CountAll includes the item it is called on: the root, "Page" and "Header" make 3.
    EXPECT_EQ(root.CountAll(), 3);
    // Whichever of the two calls runs first creates the item and the other finds it, so the order
    // in which the arguments are evaluated does not matter.
    EXPECT_EQ(root.AddSubTreeByNames(QStringLiteral("Footer"), QLatin1Char('.')),
              root.AddSubTreeByNames(QStringLiteral("FOOTER"), QLatin1Char('.')));

    // A path that is empty or starts with the separator is refused as a whole. Even ".Page" adds
    // nothing, although its second name is usable.
    for (const QString &bad : {QString(), QStringLiteral(".Page"), QStringLiteral("..")}) {
        SCOPED_TRACE(bad.toStdString());
        const int before = root.CountAll();
        EXPECT_EQ(root.AddSubTreeByNames(bad, QLatin1Char('.')), nullptr);
        EXPECT_EQ(root.CountAll(), before);
    }
}

TEST(TKVTreeItem, LookupsWalkDepthFirstAndNeverAnswerTheRootForAnID)
{
    TKVTreeItem root;
    TKVTreeItem *a = root.AddNew(QStringLiteral("A"), 1);
    TKVTreeItem *b = root.AddNew(QStringLiteral("B"), 1);
    root.AddNew(QStringLiteral("C"), 1);
    TKVTreeItem *b1 = b->AddNew(QStringLiteral("B1"), 2);
    TKVTreeItem *b2 = b->AddNew(QStringLiteral("B2"), 2);
    EXPECT_EQ(root.CountAll(), 6);

    // No ID has been set so far, so this also shows that a new item carries 0.
    EXPECT_EQ(root.ItemByID(0), a) << "the first item with the ID, never the root";
    TKVTreeItem empty;
    EXPECT_EQ(empty.ItemByID(0), nullptr);
    b2->SetID(42);
    EXPECT_EQ(root.ItemByID(42), b2);
    EXPECT_EQ(root.ItemByID(99), nullptr);

    b1->SetName(QStringLiteral("Eins"));
    b->SetName(QStringLiteral("Zwei"));
    EXPECT_EQ(root.ItemByPath(QStringLiteral("zwei.eins"), QLatin1Char('.')), b1);
    EXPECT_EQ(b->Path(QLatin1Char('.')), QStringLiteral("Zwei"));
    // "Eins" is a grandchild of the root, so only the path lookup above reaches it.
    EXPECT_EQ(root.ItemByName(QStringLiteral("EINS")), nullptr) << "names are looked up among the children only";

    QObject obj;
    b2->SetObj(&obj);
    EXPECT_EQ(root.ItemByObj(&obj), b2);
    // The root has no object, so it matches null itself; unlike the ID lookup, this one does
    // consider the root.
    EXPECT_EQ(root.ItemByObj(nullptr), &root);
    // Three children have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(root.GetItems(3), EListError);
}

TEST(TKVTreeItem, ObjectsFindTheirPlaceAndItemsSortBySortText)
{
    TKVTreeItem root;
    TPart header(QStringLiteral("Page.Header"), QStringLiteral("Kopfzeile"));
    // The path makes the folder "Page" and the item's name "Header", while the caption comes
    // separately from the object.
    TKVTreeItem *item = root.Add(&header, 5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), QStringLiteral("Kopfzeile"));
    EXPECT_EQ(item->Obj(), &header);
    EXPECT_EQ(item->ImageIndex(), 5);
    EXPECT_EQ(root.ItemByPath(QStringLiteral("Page.Header"), QLatin1Char('.')), item);

    TKVTreeItem list;
    list.AddNew(QStringLiteral("beta"), -1);
    list.AddNew(QStringLiteral("Alpha"), -1)->SetSortText(QStringLiteral("zzz"));
    TKVTreeItem *gamma = list.AddNew(QStringLiteral("Gamma"), -1);
    gamma->AddNew(QStringLiteral("y"), -1);
    gamma->AddNew(QStringLiteral("X"), -1);
    // "Alpha" sorts last by its sort text "zzz"; the others go by caption. Case is ignored, since
    // by character code "Gamma" would come before "beta".
    list.SortItems();
    EXPECT_EQ(list.GetItems(0)->Caption(), QStringLiteral("beta"));
    EXPECT_EQ(list.GetItems(1)->Caption(), QStringLiteral("Gamma"));
    EXPECT_EQ(list.GetItems(2)->Caption(), QStringLiteral("Alpha"));
    EXPECT_EQ(gamma->GetItems(0)->Caption(), QStringLiteral("X")) << "children are sorted too";
}
