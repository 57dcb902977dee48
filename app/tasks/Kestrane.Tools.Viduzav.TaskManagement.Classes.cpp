#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"

TTaskItemLink::TTaskItemLink(const QString &AGUID) : FGUID(AGUID) {}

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

TTaskItemLink *TTaskItemLinkList::FindByGUID(const QString &AGUID) const
{
    for (TTaskItemLink *link : *this)
        if (link->GUID() == AGUID)
            return link;
    return nullptr;
}
