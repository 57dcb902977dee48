#pragma once

#include "KV.Utils.Lists.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QString>

#include <memory>

class TMinutesContact;

// The state of a task in its home system.
enum TTaskItemState { tisNotDone, tisCanceled, tisInProgress, tisDone };

// The state of one task entry as an outside task system reports it, with
// the look of the badge the grid draws for it; keyed by the entry's GUID.
class TTaskItemLink
{
public:
    explicit TTaskItemLink(QString guid);
    TTaskItemLink(const TTaskItemLink &) = delete;
    TTaskItemLink &operator=(const TTaskItemLink &) = delete;
    virtual ~TTaskItemLink();

    // Opens the task in its home system; a plain link has none.
    virtual void OpenLink();
    // Copies every field, the GUID included, from another link; any other
    // object leaves the link unchanged.
    virtual void Assign(const TTaskItemLink *Src);

    const QString &GUID() const { return FGUID; }
    void SetGUID(QString value) { FGUID = std::move(value); }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TColor ColorText() const { return FColorText; }
    void SetColorText(TColor value) { FColorText = value; }
    const QString &Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    TTaskItemState State() const { return FState; }
    void SetState(TTaskItemState value) { FState = value; }
    bool Completed() const { return FCompleted; }
    void SetCompleted(bool value) { FCompleted = value; }
    // The address that opens the task in its home system.
    virtual QString Link() const { return FLink; }
    virtual void SetLink(QString value) { FLink = std::move(value); }
    bool OverDue() const { return FOverDue; }
    void SetOverDue(bool value) { FOverDue = value; }

private:
    QString FGUID;
    int FWidth = 100;
    int FHeight = 25;
    TColor FColor = 0;
    TColor FColorText = 0xFFFFFF;
    QString FText;
    TTaskItemState FState = tisNotDone;
    bool FCompleted = false;
    QString FLink;
    bool FOverDue = false;
};

// The links of one synchronisation run in the order they were added. It owns
// them unless OwnsObjects is switched off (the worker does so once it has
// handed them over). Locked until a synchronisation has filled it.
class TTaskItemLinkList : public TSmartList<TTaskItemLink>
{
public:
    TTaskItemLinkList() = default;

    TTaskItemLink *Items(int index) const { return GetItem(index); }

    bool Locked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }
    // True when the list is filled and not being refilled.
    bool CanUsed() const;
    // The first link with exactly that GUID (letter case counts), or none.
    TTaskItemLink *FindByGUID(const QString &guid) const;
    bool HasGUID(const QString &guid) const { return FindByGUID(guid) != nullptr; }

private:
    bool FLocked = true;
};

// One person proposed for an owner text: the initials as detected there and
// the person's contact data; valid when the person is known (a participant,
// a stored contact, or a name or address the user gave).
class TContactInfoItem
{
public:
    TContactInfoItem();
    virtual ~TContactInfoItem();
    TContactInfoItem(const TContactInfoItem &) = delete;
    TContactInfoItem &operator=(const TContactInfoItem &) = delete;

    // The detected initials, or the contact's when none were detected.
    virtual QString GetKuerzel() const;
    virtual void SetKuerzel(const QString &value) { FKuerzel = value; }
    virtual void Assign(const TContactInfoItem *source);
    // The contact's display name when valid; else the initials and the
    // translated "UNBEKANNT".
    virtual QString DisplayName() const;

    QString Kuerzel() const { return GetKuerzel(); }
    TMinutesContact *MinutesContact() const { return FMinutesContact.get(); }
    bool Valid() const { return FValid; }
    void SetValid(bool value) { FValid = value; }

private:
    QString FKuerzel;
    std::unique_ptr<TMinutesContact> FMinutesContact;
    bool FValid = false;
};

// The persons proposed for one owner text, which all task entries of an
// owner row share.
class TContactRecommendations
{
public:
    TContactRecommendations();
    virtual ~TContactRecommendations();
    TContactRecommendations(const TContactRecommendations &) = delete;
    TContactRecommendations &operator=(const TContactRecommendations &) = delete;

    // A deep copy: the text and a copy of every person.
    virtual void Assign(const TContactRecommendations *source);

    void Insert(std::unique_ptr<TContactInfoItem> item, int index);
    TContactInfoItem *Add(std::unique_ptr<TContactInfoItem> item);
    void Clear() { FItems.Clear(); }
    void Delete(int index) { FItems.Delete(index); }
    int Count() const { return FItems.Count(); }
    TContactInfoItem *GetItem(int index) const { return FItems.GetItem(index); }
    const TKVObjectList<TContactInfoItem> &Items() const { return FItems; }

    const QString &ContactText() const { return FContactText; }
    void SetContactText(const QString &value) { FContactText = value; }

private:
    TKVObjectList<TContactInfoItem> FItems;
    QString FContactText;
};
