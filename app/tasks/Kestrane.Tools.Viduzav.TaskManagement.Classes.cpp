#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"

#include <utility>

TTaskItemLink::TTaskItemLink(const QString &AGUID) : FGUID(AGUID)
{
}

TTaskItemLink::~TTaskItemLink() = default;

void TTaskItemLink::OpenLink()
{
}

void TTaskItemLink::Assign(const TTaskItemLink *Src)
{
    if (!Src || Src == this)
        return;
    FGUID = Src->FGUID;
    FWidth = Src->FWidth;
    FHeight = Src->FHeight;
    FColor = Src->FColor;
    FColorText = Src->FColorText;
    FText = Src->FText;
    FState = Src->FState;
    FCompleted = Src->FCompleted;
    FLink = Src->FLink;
    FOverDue = Src->FOverDue;
}

TTaskItemLinkList::TTaskItemLinkList() = default;

TTaskItemLinkList::~TTaskItemLinkList()
{
    Clear();
}

int TTaskItemLinkList::Add(TTaskItemLink *ALink)
{
    FItems.append(ALink);
    return int(FItems.size()) - 1;
}

void TTaskItemLinkList::Delete(int index)
{
    TTaskItemLink *link = FItems.takeAt(index);
    if (FOwnsObjects)
        delete link;
}

TTaskItemLink *TTaskItemLinkList::Extract(int index)
{
    return FItems.takeAt(index);
}

void TTaskItemLinkList::Clear()
{
    const QList<TTaskItemLink *> items = std::exchange(FItems, {});
    if (FOwnsObjects)
        qDeleteAll(items);
}

bool TTaskItemLinkList::CanUsed() const
{
    return !FLocked && !FItems.isEmpty();
}

TTaskItemLink *TTaskItemLinkList::FindByGUID(const QString &AGUID) const
{
    for (TTaskItemLink *link : FItems)
        if (link->GUID() == AGUID)
            return link;
    return nullptr;
}
