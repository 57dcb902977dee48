/*
 * Builds, searches and sorts a tree of named items, in which each item owns its children and
 * points back to its owner without owning it. Whichever way an item is added, it ends in the Add
 * that takes a unique_ptr, which sets the owner. The pointers handed out stay the tree's property
 * and become invalid once Clear or the owner's destruction frees the item. Names and paths are
 * compared without regard to case.
 */
#include "SmartTreeClasses.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

bool SameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::unique_ptr<TKVTreeItem> MakeItem(const TKVTreeItemClass &AItemClass, TKVTreeItem *AOwner)
{
    return AItemClass ? AItemClass(AOwner) : std::make_unique<TKVTreeItem>(AOwner);
}

} // namespace

TKVTreeItem::TKVTreeItem(TKVTreeItem *AOwner) : FOwner(AOwner) {}

TKVTreeItem::~TKVTreeItem() = default;

QString TKVTreeItem::Caption() const { return FCaption.isEmpty() ? FName : FCaption; }

// Falls back twice: without a sort text the caption counts, and without a caption the name.
QString TKVTreeItem::SortText() const { return FSortText.isEmpty() ? Caption() : FSortText; }

TKVTreeItem *TKVTreeItem::Add(std::unique_ptr<TKVTreeItem> AItem)
{
    TKVTreeItem *item = AItem.get();
    item->FOwner = this;
    // Handed down on adding, so that folders made at deeper levels by AddSubTreeByNames get the
    // same picture.
    item->FDefaultFolderImageIndex = FDefaultFolderImageIndex;
    FItems.push_back(std::move(AItem));
    return item;
}

TKVTreeItem *TKVTreeItem::Add(IKVTreeObjectInterface *AObject, int AImageIndex, const TKVTreeItemClass &AItemClass)
{
    // If the path already exists, its item is reused and its caption, object and picture are
    // overwritten below.
    TKVTreeItem *item = AddSubTreeByNames(AObject->GetTreePathText(), QLatin1Char('.'), AItemClass);
    if (!item)
        return nullptr;
    item->SetCaption(AObject->GetTreeCaptionText());
    item->SetObj(AObject->GetTreeObject());
    item->SetImageIndex(AImageIndex);
    return item;
}

TKVTreeItem *TKVTreeItem::AddNew(const TKVTreeItemClass &AItemClass) { return Add(MakeItem(AItemClass, this)); }

TKVTreeItem *TKVTreeItem::AddNew(const QString &ACaption, int AImageIndex, const TKVTreeItemClass &AItemClass)
{
    TKVTreeItem *item = AddNew(AItemClass);
    item->SetCaption(ACaption);
    item->SetImageIndex(AImageIndex);
    return item;
}

// Handles one name per call and passes the rest to the child. "A.B.C" makes A and B as folders and
// C as the leaf; "A.B.D" afterwards reuses A and B and adds only D. A trailing delimiter is
// ignored when looking for the end, so "A." returns A. An empty name gives nullptr, but items made
// before it, such as A in "A..B", stay.
TKVTreeItem *TKVTreeItem::AddSubTreeByNames(const QString &ANames, QChar Delimiter, const TKVTreeItemClass &AItemClass)
{
    const qsizetype pos = ANames.indexOf(Delimiter);
    const QString head = pos < 0 ? ANames : ANames.left(pos);
    if (head.isEmpty())
        return nullptr;
    TKVTreeItem *child = ItemByName(head);
    if (!child) {
        child = Add(MakeItem(AItemClass, this));
        child->SetName(head);
        // Items made on the way down are folders; a new leaf keeps no picture.
        if (pos >= 0)
            child->SetImageIndex(FDefaultFolderImageIndex);
    }
    if (pos < 0)
        return child;
    const QString rest = ANames.mid(pos + 1);
    return rest.isEmpty() ? child : child->AddSubTreeByNames(rest, Delimiter, AItemClass);
}

void TKVTreeItem::Clear() { FItems.clear(); }

int TKVTreeItem::CountAll() const
{
    // The item counts itself: one with two leaves gives 3.
    int count = 1;
    for (const auto &child : FItems)
        count += child->CountAll();
    return count;
}

TKVTreeItem *TKVTreeItem::GetItems(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[size_t(Index)].get();
}

int TKVTreeItem::Level() const
{
    int level = 0;
    for (const TKVTreeItem *o = FOwner; o; o = o->FOwner)
        ++level;
    return level;
}

QString TKVTreeItem::Path(QChar Delimiter) const
{
    // The root is not shown, so its name is no step of a path below it.
    if (!FOwner || FOwner->Root())
        return FName;
    return FOwner->Path(Delimiter) + Delimiter + FName;
}

TKVTreeItem *TKVTreeItem::ItemByName(const QString &AName) const
{
    for (const auto &child : FItems)
        if (SameText(child->FName, AName))
            return child.get();
    return nullptr;
}

// APath is a full path as Path returns it, not one relative to this item, even when the search
// starts deep in the tree.
TKVTreeItem *TKVTreeItem::ItemByPath(const QString &APath, QChar Delimiter)
{
    if (SameText(Path(Delimiter), APath))
        return this;
    for (const auto &child : FItems)
        if (TKVTreeItem *found = child->ItemByPath(APath, Delimiter))
            return found;
    return nullptr;
}

// The search includes this item and goes depth first; nullptr finds the first item without an
// object.
TKVTreeItem *TKVTreeItem::ItemByObj(const QObject *AObj)
{
    if (FObj.data() == AObj)
        return this;
    for (const auto &child : FItems)
        if (TKVTreeItem *found = child->ItemByObj(AObj))
            return found;
    return nullptr;
}

// Unlike ItemByObj and ItemByPath, this does not test the item itself, only those below it. With
// duplicate IDs the first in depth-first order wins.
TKVTreeItem *TKVTreeItem::ItemByID(int AID)
{
    for (const auto &child : FItems) {
        if (child->FID == AID)
            return child.get();
        if (TKVTreeItem *found = child->ItemByID(AID))
            return found;
    }
    return nullptr;
}

void TKVTreeItem::SortItems()
{
    // Stable, so items with equal sort texts keep their order. The comparison goes by character
    // code and not by language rules, which puts "Ä" after "Z".
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
        return a->SortText().compare(b->SortText(), Qt::CaseInsensitive) < 0;
    });
    for (const auto &child : FItems)
        child->SortItems();
}

int TKVTreeItem::IndexInOwner() const
{
    if (!FOwner)
        return -1;
    for (int i = 0; i < FOwner->Count(); ++i)
        if (FOwner->FItems[size_t(i)].get() == this)
            return i;
    // Reached by an item that knows its owner but has not been added to it yet, as between
    // MakeItem and Add.
    return -1;
}
