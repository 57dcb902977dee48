/*
 * Copies, looks up and names the data kept for task entries: links to tasks in an outside system,
 * found by GUID, and the persons proposed for an owner text. A recommendation owns its persons and
 * each person owns a contact, so the Assign methods copy contents and share no objects.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Classes.h"

TTaskItemLink::TTaskItemLink(QString guid) : FGUID(std::move(guid)) {}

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
    // Goes through the virtual Link and SetLink, as a derived link may keep its address elsewhere
    // than in FLink.
    SetLink(Src->Link());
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

// --- TContactInfoItem --------------------------------------------------------

TContactInfoItem::TContactInfoItem() : FMinutesContact(std::make_unique<TMinutesContact>()) {}

// Defined here because the header only declares TMinutesContact, and unique_ptr needs the complete
// type to delete it.
TContactInfoItem::~TContactInfoItem() = default;

QString TContactInfoItem::GetKuerzel() const { return FKuerzel.isEmpty() ? FMinutesContact->Kuerzel() : FKuerzel; }

void TContactInfoItem::Assign(const TContactInfoItem *source)
{
    if (!source || source == this)
        return;
    // The field is copied rather than GetKuerzel(), so empty initials stay empty and still fall
    // back to the contact's.
    FKuerzel = source->FKuerzel;
    FMinutesContact->Assign(*source->FMinutesContact);
    FValid = source->FValid;
}

QString TContactInfoItem::DisplayName() const
{
    if (FValid)
        return FMinutesContact->DisplayName();
    // With no initials at all the text would start with the blank, which trimmed removes.
    return QString(GetKuerzel() + u' ' + Translate(QStringLiteral("UNBEKANNT"))).trimmed();
}

// --- TContactRecommendations -------------------------------------------------

TContactRecommendations::TContactRecommendations() = default;

TContactRecommendations::~TContactRecommendations() = default;

void TContactRecommendations::Assign(const TContactRecommendations *source)
{
    // Were source this object, the Clear below would destroy the persons about to be copied.
    if (!source || source == this)
        return;
    FContactText = source->FContactText;
    FItems.Clear();
    for (const TContactInfoItem *item : source->FItems) {
        auto copy = std::make_unique<TContactInfoItem>();
        copy->Assign(item);
        FItems.Add(std::move(copy));
    }
}

void TContactRecommendations::Insert(std::unique_ptr<TContactInfoItem> item, int index)
{
    // Ownership is given up only after the insert, so item still frees the person if Insert
    // throws.
    FItems.Insert(index, item.get());
    item.release();
}

TContactInfoItem *TContactRecommendations::Add(std::unique_ptr<TContactInfoItem> item)
{
    return FItems.GetItem(FItems.Add(std::move(item)));
}
