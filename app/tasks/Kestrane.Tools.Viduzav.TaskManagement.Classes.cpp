#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"

TTaskItemLink::TTaskItemLink(const QString &guid) : FGUID(guid) {}

TTaskItemLink::~TTaskItemLink() = default;

void TTaskItemLink::OpenLink() {}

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

bool TTaskItemLinkList::CanUsed() const { return !FLocked && Count() > 0; }

TTaskItemLink *TTaskItemLinkList::FindByGUID(const QString &guid) const
{
    for (TTaskItemLink *link : *this)
        if (link->GUID() == guid)
            return link;
    return nullptr;
}
