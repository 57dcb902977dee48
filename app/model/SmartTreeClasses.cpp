/*
 * Implements the item tree behind the tree controller: an item owns its children and points back
 * to its owner. Dotted name paths build the tree, reusing steps that exist and creating the
 * missing ones; the searches walk it depth first, except ItemByName, which looks at direct
 * children. Clearing or destroying an item frees everything below it, so item pointers into that
 * part end there.
 */
#include "SmartTreeClasses.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

bool SameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::unique_ptr<TKVTreeItem> MakeItem(const TKVTreeItemClass &itemClass, TKVTreeItem *owner)
{
    return itemClass ? itemClass(owner) : std::make_unique<TKVTreeItem>(owner);
}

} // namespace

TKVTreeItem::TKVTreeItem(TKVTreeItem *owner) : FOwner(owner) {}

TKVTreeItem::~TKVTreeItem() = default;

QString TKVTreeItem::Caption() const { return FCaption.isEmpty() ? FName : FCaption; }

QString TKVTreeItem::SortText() const { return FSortText.isEmpty() ? Caption() : FSortText; }

// Takes ownership of item, which must not be null, and makes this its owner whatever its
// constructor was given. The folder picture is copied as it stands at this moment.
TKVTreeItem *TKVTreeItem::Add(std::unique_ptr<TKVTreeItem> item)
{
    TKVTreeItem *theItem = item.get();
    theItem->FOwner = this;
    theItem->FDefaultFolderImageIndex = FDefaultFolderImageIndex;
    FItems.push_back(std::move(item));
    return theItem;
}

// The path text decides the place. If an item with that path exists, it is reused and its caption,
// object and picture are overwritten; a path with an empty first step gives null.
TKVTreeItem *TKVTreeItem::Add(IKVTreeObjectInterface *object, int imageIndex, const TKVTreeItemClass &itemClass)
{
    TKVTreeItem *item = AddSubTreeByNames(object->GetTreePathText(), QLatin1Char('.'), itemClass);
    if (!item)
        return nullptr;
    item->SetCaption(object->GetTreeCaptionText());
    item->SetObj(object->GetTreeObject());
    item->SetImageIndex(imageIndex);
    return item;
}

TKVTreeItem *TKVTreeItem::AddNew(const TKVTreeItemClass &itemClass) { return Add(MakeItem(itemClass, this)); }

TKVTreeItem *TKVTreeItem::AddNew(const QString &caption, int imageIndex, const TKVTreeItemClass &itemClass)
{
    TKVTreeItem *item = AddNew(itemClass);
    item->SetCaption(caption);
    item->SetImageIndex(imageIndex);
    return item;
}

// With "A.B.C", A and B are made as folders if missing, and C is returned as a leaf. A later
// "a.b.D" reuses both, since names ignore case. "A." returns A, while an empty text or ".B"
// returns null.
TKVTreeItem *TKVTreeItem::AddSubTreeByNames(const QString &names, QChar Delimiter, const TKVTreeItemClass &itemClass)
{
    const qsizetype pos = names.indexOf(Delimiter);
    const QString head = pos < 0 ? names : names.left(pos);
    if (head.isEmpty())
        return nullptr;
    TKVTreeItem *child = ItemByName(head);
    if (!child) {
        child = Add(MakeItem(itemClass, this));
        child->SetName(head);
        // Items made on the way down are folders; a new leaf keeps no picture.
        if (pos >= 0)
            child->SetImageIndex(FDefaultFolderImageIndex);
    }
    if (pos < 0)
        return child;
    const QString rest = names.mid(pos + 1);
    return rest.isEmpty() ? child : child->AddSubTreeByNames(rest, Delimiter, itemClass);
}

void TKVTreeItem::Clear() { FItems.clear(); }

// Counts the item itself, so a leaf gives 1 and a root with two leaves 3.
int TKVTreeItem::CountAll() const
{
    int count = 1;
    for (const auto &child : FItems)
        count += child->CountAll();
    return count;
}

TKVTreeItem *TKVTreeItem::GetItems(int Index) const
{
    // The test comes before the cast to size_t, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[size_t(Index)].get();
}

// An item without an owner is level 0, its children level 1.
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

TKVTreeItem *TKVTreeItem::ItemByName(const QString &name) const
{
    for (const auto &child : FItems)
        if (SameText(child->FName, name))
            return child.get();
    return nullptr;
}

// Starts with this item and builds the full path anew for each one visited, ignoring case in the
// comparison.
TKVTreeItem *TKVTreeItem::ItemByPath(const QString &path, QChar Delimiter)
{
    if (SameText(Path(Delimiter), path))
        return this;
    for (const auto &child : FItems)
        if (TKVTreeItem *found = child->ItemByPath(path, Delimiter))
            return found;
    return nullptr;
}

// Tests this item first, unlike ItemByID, and a null obj finds the first item without an object.
TKVTreeItem *TKVTreeItem::ItemByObj(const QObject *obj)
{
    if (FObj.data() == obj)
        return this;
    for (const auto &child : FItems)
        if (TKVTreeItem *found = child->ItemByObj(obj))
            return found;
    return nullptr;
}

// Looks below this item only, so its own ID is not matched. Among duplicates the first in
// depth-first order wins.
TKVTreeItem *TKVTreeItem::ItemByID(int id)
{
    for (const auto &child : FItems) {
        if (child->FID == id)
            return child.get();
        if (TKVTreeItem *found = child->ItemByID(id))
            return found;
    }
    return nullptr;
}

// Siblings with equal sort texts keep their relative order. The owning pointers move, not the
// items, so item pointers held elsewhere stay valid.
void TKVTreeItem::SortItems()
{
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
    return -1;
}
