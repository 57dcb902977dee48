#pragma once

#include "rtl/Classes.h"
#include "rtl/Types.h"

#include <QLatin1String>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace SmartStreams {
class TStringArena;
}
class TMinutesItemFieldsArena;
class TMinutesItemFieldsBlock;

// Entry kind codes, one character each, compared exactly.
constexpr QLatin1String ikHeadline1("1"); // area
constexpr QLatin1String ikHeadline2("2"); // topic
constexpr QLatin1String ikFinding("F");
constexpr QLatin1String ikIdea("I");
constexpr QLatin1String ikTask("A");
constexpr QLatin1String ikDecision("B");
constexpr QLatin1String ikUnclear("?");
// The audit kinds behave as level-2 headlines.
constexpr QLatin1String ikMajorDeviation("M");
constexpr QLatin1String ikMinorDeviation("N");
constexpr QLatin1String ikObservation("K");
constexpr QLatin1String ikPositiveFinding("L");
constexpr QLatin1String ikRecommendation("O");

// Display text of a kind (empty for an unknown code); the seven minutes kinds
// are translated, the audit kinds are not.
QString KindToText(const QString &kind);
// Singular and plural joined by "|"; for kinds without a plural, KindToText.
QString KindToPluralText(const QString &kind);
// The kind's character in the program's symbol font; a blank when unknown.
QChar KindToSymbol(const QString &kind);

// The stored texts of an entry, shared by its copies until one of them
// changes: the grid, the undo steps and the task worker each hold a copy of
// every entry, and a copy then costs a reference instead of one per text.
// The fields of a document read from a file are made side by side in blocks
// (TMinutesItemFieldsArena); a block goes with the last fields in it.
class TMinutesItemFields : public QSharedData
{
public:
    TMinutesItemFields() = default;
    TMinutesItemFields(const TMinutesItemFields &other) = default;
    TMinutesItemFields &operator=(const TMinutesItemFields &) = delete;
    // Freed into its block, or to the heap.
    void operator delete(TMinutesItemFields *fields, std::destroying_delete_t);

    QString Owner;
    QString Kind = QStringLiteral("?"); // ikUnclear
    QString Number;
    QString GUID;
    QString Text;
    QString DueDate;
    QString Status;
    TStringList Attributes;

private:
    friend class TMinutesItemFieldsBlock;
    // The block the fields were made in; a copy is made on the heap.
    struct TBlockRef
    {
        TBlockRef() = default;
        TBlockRef(const TBlockRef &) {}
        TBlockRef &operator=(const TBlockRef &) = delete;
        TMinutesItemFieldsBlock *Block = nullptr;
    } FBlock;
};

// One entry of the minutes.
class TMinutesItem
{
public:
    TMinutesItem();
    virtual ~TMinutesItem();
    TMinutesItem(const TMinutesItem &) = delete;
    TMinutesItem &operator=(const TMinutesItem &) = delete;

    void Clear();
    // Copies every field, the attribute lines included (so a copy that goes
    // through the grid or the undo list keeps them on the next save).
    virtual void Assign(const TMinutesItem &source);

    const QString &Owner() const { return Fields().Owner; }
    void SetOwner(const QString &value) { OwnFields().Owner = value; }
    const QString &Kind() const { return Fields().Kind; }
    void SetKind(const QString &value) { OwnFields().Kind = value; }
    const QString &Number() const { return Fields().Number; }
    void SetNumber(const QString &value) { OwnFields().Number = value; }
    // Reading the GUID creates it when the entry has none yet.
    const QString &GUID() const;
    void SetGUID(const QString &value) { OwnFields().GUID = value; }
    void NeedGUID() const { GUID(); }
    const QString &Text() const { return Fields().Text; }
    void SetText(const QString &value) { OwnFields().Text = value; }
    const QString &DueDate() const { return Fields().DueDate; }
    void SetDueDate(const QString &value) { OwnFields().DueDate = value; }
    const QString &Status() const { return Fields().Status; }
    void SetStatus(const QString &value) { OwnFields().Status = value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    // Row height measured by the grid; -1 when not measured. Never stored.
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    // name=value lines carried with the entry and stored, never interpreted.
    TStringList &Attributes() { return OwnFields().Attributes; }
    const TStringList &Attributes() const { return Fields().Attributes; }

    bool IsEmpty() const;
    bool IsHeadline1() const;
    bool IsHeadline2() const;
    bool IsHeadline() const { return IsHeadline1() || IsHeadline2(); }
    QString KindAsText() const { return KindToText(Kind()); }
    QChar KindAsSymbol() const { return KindToSymbol(Kind()); }
    // "[…]" and "<…>" texts are drawn as form fields by some designs.
    static bool IsFormField(const QString &text);

    // Writing gives the entry a GUID first when it has none.
    virtual void SaveToStream(TStream *stream) const;
    // Leaves the entry unchanged when the read fails.
    virtual void LoadFromStream(TStream *stream);

private:
    friend class TMinutesItemsList;
    // Reads a record straight into new fields, its texts made in the arena,
    // the fields in the fields arena (or on the heap without one): for a new
    // entry, which is dropped when the read fails.
    void ReadFields(TStream *stream, SmartStreams::TStringArena &arena, TMinutesItemFieldsArena *fieldsArena);
    // Exchanges the fields that are stored.
    void SwapStoredFields(TMinutesItem &other) noexcept;

    // An entry without fields of its own reads those of an empty entry.
    const TMinutesItemFields &Fields() const { return FFields ? *std::as_const(FFields) : EmptyFields(); }
    // The entry's own fields, made or unshared first.
    TMinutesItemFields &OwnFields();
    static const TMinutesItemFields &EmptyFields();

    QSharedDataPointer<TMinutesItemFields> FFields;
    bool FSelected = false;
    int FHeight = -1;
};

// Makes the fields of many entries side by side, in blocks of a fixed number;
// a block is freed when the arena and every fields made in it are gone.
class TMinutesItemFieldsArena
{
public:
    TMinutesItemFieldsArena() = default;
    ~TMinutesItemFieldsArena();
    TMinutesItemFieldsArena(const TMinutesItemFieldsArena &) = delete;
    TMinutesItemFieldsArena &operator=(const TMinutesItemFieldsArena &) = delete;

    TMinutesItemFields *NewFields();

private:
    TMinutesItemFieldsBlock *FBlock = nullptr;
};

// An owning list of entries in document order.
class TMinutesItemsList
{
public:
    TMinutesItemsList();
    virtual ~TMinutesItemsList();
    TMinutesItemsList(const TMinutesItemsList &) = delete;
    TMinutesItemsList &operator=(const TMinutesItemsList &) = delete;

    TMinutesItem *Add(std::unique_ptr<TMinutesItem> item);
    // A new empty entry at the end.
    TMinutesItem *Add();
    TMinutesItem *Insert(std::unique_ptr<TMinutesItem> item, int index);
    void Delete(int index);
    void Clear();
    int Count() const { return int(FItems.size()); }
    int IndexOf(const TMinutesItem *item) const;
    TMinutesItem *GetItem(int index) const;
    TMinutesItem *Items(int index) const { return GetItem(index); }
    TMinutesItem *operator[](int index) const { return GetItem(index); }
    void Swap(TMinutesItemsList &other) noexcept
    {
        FBlocks.swap(other.FBlocks);
        FItems.swap(other.FItems);
    }

    // Non-empty entries of the kind.
    int CountOf(const QString &kind) const;
    // The headline an entry belongs to, or nullptr; an entry that is not in
    // the list raises "ITEM NOT IN LIST".
    TMinutesItem *Parent(const TMinutesItem *item) const;

    // A deep copy of source.
    virtual void Assign(const TMinutesItemsList &source);
    // Copies of the entries at the end, side by side in one block.
    void AddCopies(const std::vector<const TMinutesItem *> &items);

    void SaveToStream(TStream *stream) const;
    // Replaces the entries; on a failed read the list stays as it was.
    void LoadFromStream(TStream *stream);

private:
    // Room for a number of entries, side by side: the entries read from a
    // stream are made in one block instead of taking an allocation each. An
    // entry deleted from a block is destroyed at once; its room goes with the
    // block, when the list is cleared, read again or freed.
    struct TItemBlock
    {
        explicit TItemBlock(size_t count);
        ~TItemBlock();
        TItemBlock(const TItemBlock &) = delete;
        TItemBlock &operator=(const TItemBlock &) = delete;
        TMinutesItem *Room;
        size_t Capacity;
    };
    struct TItemDeleter
    {
        bool OwnsMemory = true; // false for an entry made in a block
        void operator()(TMinutesItem *item) const;
    };
    using TItemPtr = std::unique_ptr<TMinutesItem, TItemDeleter>;

    // A block for count more entries, to be made with AddInBlock.
    TMinutesItem *NewBlock(int count);
    TMinutesItem *AddInBlock(TMinutesItem *room);

    // The blocks are declared first, so that they outlive the entries in them.
    std::vector<std::unique_ptr<TItemBlock>> FBlocks;
    std::vector<TItemPtr> FItems;
};

// One participant.
class TMinutesContact
{
public:
    TMinutesContact();
    virtual ~TMinutesContact();
    TMinutesContact(const TMinutesContact &) = delete;
    TMinutesContact &operator=(const TMinutesContact &) = delete;

    void Clear();
    virtual void Assign(const TMinutesContact &source);

    const QString &EMail() const { return FEMail; }
    void SetEMail(const QString &value) { FEMail = value; }
    const QString &Kuerzel() const { return FKuerzel; }
    void SetKuerzel(const QString &value) { FKuerzel = value; }
    const QString &FullName() const { return FFullName; }
    void SetFullName(const QString &value) { FFullName = value; }
    const QString &ExtraText() const { return FExtraText; }
    void SetExtraText(const QString &value) { FExtraText = value; }
    const QString &CompanyName() const { return FCompanyName; }
    void SetCompanyName(const QString &value) { FCompanyName = value; }
    // Set by the contact's source; never created here.
    const QString &GUID() const { return FGUID; }
    void SetGUID(const QString &value) { FGUID = value; }
    // The participant's ID in the management product; -1 when none.
    int KVID() const { return FKVID; }
    void SetKVID(int value) { FKVID = value; }

    bool IsEmpty() const;
    bool IsEmptyData() const;
    // "Full Name (XY)", "(XY)" without a name, the name alone without initials.
    virtual QString DisplayName() const;

    virtual void SaveToStream(TStream *stream) const;
    // Leaves the contact unchanged when the read fails.
    virtual void LoadFromStream(TStream *stream);

private:
    QString FEMail;
    QString FKuerzel;
    QString FFullName;
    QString FExtraText;
    QString FCompanyName;
    QString FGUID;
    int FKVID = -1;
};

// The program user's own contact.
class TMinutesActiveUserContact : public TMinutesContact
{
public:
    // The trimmed full name, or the translated "[IHR NAME]".
    QString DisplayName() const override;
};

// An owning list of participants in document order.
class TMinutesContactList
{
public:
    TMinutesContactList();
    virtual ~TMinutesContactList();
    TMinutesContactList(const TMinutesContactList &) = delete;
    TMinutesContactList &operator=(const TMinutesContactList &) = delete;

    TMinutesContact *Add(std::unique_ptr<TMinutesContact> contact);
    TMinutesContact *Add();
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TMinutesContact *GetItem(int index) const;
    TMinutesContact *Items(int index) const { return GetItem(index); }
    TMinutesContact *operator[](int index) const { return GetItem(index); }
    void Swap(TMinutesContactList &other) noexcept { FItems.swap(other.FItems); }

    // The first participant with these initials, compared exactly when
    // GrossKleinschreibung is set, else without regard to case.
    TMinutesContact *ByInitials(const QString &text, bool GrossKleinschreibung) const;

    virtual void Assign(const TMinutesContactList &source);
    void SaveToStream(TStream *stream) const;
    // Replaces the participants; on a failed read the list stays as it was.
    void LoadFromStream(TStream *stream);

private:
    std::vector<std::unique_ptr<TMinutesContact>> FItems;
};

// The minutes document: header data, entries and participants, and the
// document stream of minutes files and templates.
class TMinutesData
{
public:
    // Derived classes whose Clear sets defaults of their own call it again in
    // their constructor: a base constructor cannot reach the override.
    TMinutesData();
    virtual ~TMinutesData();
    TMinutesData(const TMinutesData &) = delete;
    TMinutesData &operator=(const TMinutesData &) = delete;

    virtual void Clear();
    // A copy of everything the document stream carries, without the bytes:
    // entries without a GUID get theirs first, as writing does, so that the
    // copy and the source name every entry alike; a source without a
    // document GUID hands the copy a new one.
    virtual void Assign(const TMinutesData &source);

    TMinutesItemsList *Items() const { return FItems.get(); }
    TMinutesContactList *Contacts() const { return FContacts.get(); }
    // Created whenever a document without one is written.
    const QString &GUID() const { return FGUID; }
    const QString &Ideenspeicher() const { return FIdeenspeicher; }
    void SetIdeenspeicher(const QString &value) { FIdeenspeicher = value; }
    const QString &Topic() const { return FTopic; }
    void SetTopic(const QString &value) { FTopic = value; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &value) { FDescription = value; }
    const QString &Summary() const { return FSummary; }
    void SetSummary(const QString &value) { FSummary = value; }
    const QString &Ort() const { return FOrt; }
    void SetOrt(const QString &value) { FOrt = value; }
    TDate AppointmentDate() const { return FAppointmentDate; }
    void SetAppointmentDate(TDate value) { FAppointmentDate = value; }
    TTime AppointmentStartTime() const { return FAppointmentStartTime; }
    void SetAppointmentStartTime(TTime value) { FAppointmentStartTime = value; }
    TTime AppointmentEndTime() const { return FAppointmentEndTime; }
    void SetAppointmentEndTime(TTime value) { FAppointmentEndTime = value; }
    // 0 minutes, 1 audit report, 2 Scrum minutes.
    int ProtocolKind() const { return FProtocolKind; }
    void SetProtocolKind(int value) { FProtocolKind = value; }
    bool IsProtected() const { return FIsProtected; }
    void SetIsProtected(bool value) { FIsProtected = value; }
    const QString &ProtectedHash() const { return FProtectedHash; }
    void SetProtectedHash(const QString &value) { FProtectedHash = value; }

    // Gives the document and its entries GUIDs where they have none.
    virtual void SaveToStream(TStream *stream);
    // Reads a document stream of any known version. Fields an older version
    // does not carry keep their values; a read that fails leaves the whole
    // document as it was.
    virtual void LoadFromStream(TStream *stream);
    // Writes a temporary file beside fileName and renames it over, so a
    // failed save leaves an existing file whole.
    void SaveToFile(const QString &fileName);
    void LoadFromFile(const QString &fileName);

private:
    struct THeader;
    THeader Header() const;
    void SetHeader(const THeader &header);
    static void ReadDocument(TStream *stream, THeader &header, TMinutesItemsList &items, TMinutesContactList &contacts);

    std::unique_ptr<TMinutesItemsList> FItems;
    QString FGUID;
    QString FIdeenspeicher;
    QString FTopic;
    QString FDescription;
    QString FSummary;
    QString FOrt;
    TDate FAppointmentDate = 0;
    TTime FAppointmentStartTime = 0;
    TTime FAppointmentEndTime = 0;
    std::unique_ptr<TMinutesContactList> FContacts;
    int FProtocolKind = 0;
    bool FIsProtected = false;
    QString FProtectedHash;
};
