/*
 * Holds a minutes document in memory, with its entries, participants and header, and reads and
 * writes it as a versioned binary stream. Entries share their texts until one side changes them,
 * and bulk loading and copying place entries in blocks instead of allocating each one. Loading
 * builds the new content in local objects and swaps it in at the end, so an exception leaves the
 * old document in place. Writers and readers must keep the same field order, and the readers use
 * the stored version numbers to tell which fields are present.
 */
#include "Kestrane.Tools.Viduzav.Classes.h"

#include "LocUtils.h"
#include "SmartStreams.h"

#include <QUuid>

namespace {

// The first string of a document. ReadDocument rejects a stream that starts with anything else, so
// changing this text would shut out the files already saved.
const QString Signature = QStringLiteral("****KVMW**** KESTRANE WORKS, MINUTES / STORE ****");
// Version numbers written ahead of each part. A new stored field needs a higher number for its
// part and a reader that expects the field only from that number on, since saved files keep their
// old layout.
constexpr qint32 DocumentVersion = 2010;
constexpr qint32 OldestDocumentVersion = 2000;
constexpr qint32 ItemListVersion = 0;
constexpr qint32 ItemVersion = 2;
constexpr qint32 HeaderVersion = 7;
constexpr qint32 ContactListVersion = 0;
constexpr qint32 ContactVersion = 1;

// The smallest records a count can stand for: a version and the texts that
// every version carries (an Integer value is 10 bytes, a string at least 6).
constexpr qint64 MinItemRecord = 10 + 7 * 6;
// An entry thus takes at least 10 + 7 * 6 = 52 bytes and a participant 10 + 5 * 6 = 40. Fields
// added by later versions are left out, because older records lack them.
constexpr qint64 MinContactRecord = 10 + 5 * 6;

QString NewGUID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Reads a record count and checks that the stream can hold that many records.
int ReadCount(TStream *stream, qint64 minRecordSize)
{
    const qint32 count = SmartStreams::LoadValue<qint32>(stream);
    // Catches a damaged count before the callers reserve room for it: 1000 entries need 52000
    // bytes left in the stream. The product is formed in 64 bits, so a large count does not
    // overflow.
    stream->CheckRemaining(qint64(count) * minRecordSize);
    return count;
}

// One row per kind of entry. Plural holds both forms with a bar between them and is passed on
// whole, not split here.
struct KindInfo
{
    QLatin1String Code;
    const char *Text;
    const char *Plural; // nullptr: the same as Text
    char16_t Symbol;
    // False returns the German text as it stands, without calling Translate.
    bool Translated;
};

// clang-format off
const KindInfo Kinds[] = {
    {ikHeadline1, "Bereich", "Bereich|Bereiche", u'1', true},
    {ikHeadline2, "Thema", "Thema|Themen", u'2', true},
    {ikFinding, "Feststellung", "Feststellung|Feststellungen", u'6', true},
    {ikIdea, "Idee", "Idee|Ideen", u'5', true},
    {ikTask, "Aufgabe", "Aufgabe|Aufgaben", u'4', true},
    {ikDecision, "Beschluss", "Beschluss|Beschlüsse", u'3', true},
    {ikUnclear, "Unklar", "Unklar|Unklare", u'7', true},
    {ikMajorDeviation, "Hauptabweichung", nullptr, u'a', false},
    {ikMinorDeviation, "Nebenabweichung", nullptr, u'b', false},
    {ikObservation, "Beobachtung", nullptr, u'c', false},
    {ikPositiveFinding, "Positive Feststellung", nullptr, u'd', false},
    {ikRecommendation, "Empfehlung", nullptr, u'e', false},
};
// clang-format on

const KindInfo *FindKind(const QString &kind)
{
    for (const KindInfo &k : Kinds)
        if (kind == k.Code)
            return &k;
    // Unknown and empty codes have no row; the callers turn this into an empty text or a blank
    // symbol.
    return nullptr;
}

QString KindText(const KindInfo &k, const char *text)
{
    // The table holds char literals, and "Beschlüsse" has an umlaut, so the bytes must be decoded
    // as UTF-8.
    const QString source = QString::fromUtf8(text);
    return k.Translated ? Translate(source) : source;
}

// New entries and kind codes read from a stream share one string per code
// instead of each entry holding a copy of its own.
// The strings are literals, so copying one costs no reference count. (Every
// kind read back from a file is checked by the tests of the stored format.)
QString SharedKind(const QString &kind)
{
    // An empty or longer text is no known code and stays as read; this check also makes front()
    // below valid.
    if (kind.size() != 1)
        return kind;
    // Each returned literal must equal the constant in its case label. A kind without a case still
    // loads, but keeps the string it was read with.
    switch (kind.front().unicode()) {
    case ikHeadline1.front().toLatin1(): return QStringLiteral("1");
    case ikHeadline2.front().toLatin1(): return QStringLiteral("2");
    case ikFinding.front().toLatin1(): return QStringLiteral("F");
    case ikIdea.front().toLatin1(): return QStringLiteral("I");
    case ikTask.front().toLatin1(): return QStringLiteral("A");
    case ikDecision.front().toLatin1(): return QStringLiteral("B");
    case ikUnclear.front().toLatin1(): return QStringLiteral("?");
    case ikMajorDeviation.front().toLatin1(): return QStringLiteral("M");
    case ikMinorDeviation.front().toLatin1(): return QStringLiteral("N");
    case ikObservation.front().toLatin1(): return QStringLiteral("K");
    case ikPositiveFinding.front().toLatin1(): return QStringLiteral("L");
    case ikRecommendation.front().toLatin1(): return QStringLiteral("O");
    default: return kind;
    }
}

bool IsBlank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

QString KindToText(const QString &kind)
{
    const KindInfo *k = FindKind(kind);
    return k ? KindText(*k, k->Text) : QString();
}

QString KindToPluralText(const QString &kind)
{
    const KindInfo *k = FindKind(kind);
    if (!k)
        return QString();
    return KindText(*k, k->Plural ? k->Plural : k->Text);
}

QChar KindToSymbol(const QString &kind)
{
    const KindInfo *k = FindKind(kind);
    return k ? QChar(k->Symbol) : QChar(u' ');
}

// --- TMinutesItemFields -----------------------------------------------------

// Room for a number of fields side by side. It counts the fields living in
// it and the arena filling it; fields may go on any thread (a worker's copy),
// so the count is atomic.
class TMinutesItemFieldsBlock
{
public:
    static constexpr size_t Capacity = 1024;

    // Allocates raw room only. New constructs the fields one by one, and the destructor just hands
    // the memory back, because the last Release comes after the last fields in the block were
    // destroyed.
    TMinutesItemFieldsBlock() : FRoom(std::allocator<TMinutesItemFields>().allocate(Capacity)) {}
    ~TMinutesItemFieldsBlock() { std::allocator<TMinutesItemFields>().deallocate(FRoom, Capacity); }
    TMinutesItemFieldsBlock(const TMinutesItemFieldsBlock &) = delete;
    TMinutesItemFieldsBlock &operator=(const TMinutesItemFieldsBlock &) = delete;

    // Slots are filled front to back and not used again after a release, so FUsed only grows.
    bool Full() const { return FUsed == Capacity; }
    TMinutesItemFields *New()
    {
        auto *fields = new (FRoom + FUsed++) TMinutesItemFields;
        // This back pointer tells operator delete that the fields live in a block and not on the
        // heap.
        fields->FBlock.Block = this;
        // Relaxed order is enough for adding, since the arena's own hold keeps the block alive
        // during the call.
        FLive.fetch_add(1, std::memory_order_relaxed);
        return fields;
    }
    void Release()
    {
        // Whoever takes the count from 1 to 0 frees the block. The acquire-release order makes
        // sure that the other threads' work on their fields is finished and visible before the
        // memory goes.
        if (FLive.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    TMinutesItemFields *FRoom;
    size_t FUsed = 0;
    std::atomic<size_t> FLive {1}; // the arena's own hold while it fills the block
};

// As a destroying delete, this gets the object while it is still alive, so the block pointer can
// be read before the destructor ends it. Fields in a block then give up their share of the block;
// single ones go back to the heap.
void TMinutesItemFields::operator delete(TMinutesItemFields *fields, std::destroying_delete_t)
{
    TMinutesItemFieldsBlock *block = fields->FBlock.Block;
    fields->~TMinutesItemFields();
    if (block)
        block->Release();
    else
        ::operator delete(fields);
}

TMinutesItemFieldsArena::~TMinutesItemFieldsArena()
{
    // Gives up the arena's hold only. The block lives on while entries use fields in it, so an
    // arena can go out of scope right after loading.
    if (FBlock)
        FBlock->Release();
}

TMinutesItemFields *TMinutesItemFieldsArena::NewFields()
{
    // A full block is let go and stays alive through its fields. At 1024 fields per block, 2500
    // entries fill two blocks and 452 slots of a third.
    if (!FBlock || FBlock->Full()) {
        if (FBlock)
            FBlock->Release();
        // Cleared before the allocation: if that throws, the arena's destructor must not release
        // the old block a second time.
        FBlock = nullptr;
        FBlock = new TMinutesItemFieldsBlock;
    }
    return FBlock->New();
}

// --- TMinutesItem -----------------------------------------------------------

TMinutesItem::TMinutesItem() = default;

TMinutesItem::~TMinutesItem() = default;

const TMinutesItemFields &TMinutesItem::EmptyFields()
{
    static const TMinutesItemFields empty;
    return empty;
}

// Gives fields that may be written, creating them on first use and splitting them off when a copy
// shares them. Call it before changing an entry's fields, or the change would show in its copies.
TMinutesItemFields &TMinutesItem::OwnFields()
{
    if (!FFields)
        FFields = new TMinutesItemFields;
    return *FFields; // unshared by the pointer when another copy holds it
}

void TMinutesItem::Clear()
{
    // The attribute lines stay: they belong to whoever put them there.
    const TStringList attributes = Fields().Attributes;
    // This drops the GUID as well, so a cleared entry gets a new one when it is next asked for.
    FFields.reset();
    if (attributes.Count() > 0)
        OwnFields().Attributes = attributes;
    FSelected = false;
    FHeight = -1;
}

void TMinutesItem::Assign(const TMinutesItem &source)
{
    if (&source == this)
        return;
    // Shares the source's fields instead of copying the texts; the first change on either side
    // splits them. A GUID the source already has comes along, so both entries then carry the same
    // one.
    FFields = source.FFields;
    FSelected = source.FSelected;
    FHeight = source.FHeight;
}

// Const for the caller, yet the first call on an entry without a GUID writes one into it. The
// reference points into the entry's fields, so copy the text before clearing or reassigning the
// entry.
const QString &TMinutesItem::GUID() const
{
    if (Fields().GUID.isEmpty()) {
        // Made once for this entry; a copy that shares the fields and has no
        // GUID yet either gets one of its own, as a copy of the text would.
        return const_cast<TMinutesItem *>(this)->OwnFields().GUID = NewGUID();
    }
    return Fields().GUID;
}

bool TMinutesItem::IsEmpty() const
{
    // Kind, GUID and attributes do not count: an entry with only a kind chosen is still empty, as
    // is one whose texts are just spaces.
    const TMinutesItemFields &f = Fields();
    return IsBlank(f.Text) && IsBlank(f.Number) && IsBlank(f.Owner) && IsBlank(f.DueDate) && IsBlank(f.Status);
}

bool TMinutesItem::IsHeadline1() const { return Kind() == ikHeadline1; }

bool TMinutesItem::IsHeadline2() const
{
    // Besides ikHeadline2, five more kinds rank as second-level headings, so Parent looks for an
    // ikHeadline1 entry above them. ikFinding is not one of them.
    const QString &kind = Kind();
    return kind == ikHeadline2 || kind == ikMajorDeviation || kind == ikMinorDeviation || kind == ikObservation ||
        kind == ikPositiveFinding || kind == ikRecommendation;
}

bool TMinutesItem::IsFormField(const QString &text)
{
    // The brackets must be a pair: "[Name]" and "<Name>" match, "[Name>" and a lone "[" do not.
    return (text.startsWith(u'[') && text.endsWith(u']')) || (text.startsWith(u'<') && text.endsWith(u'>'));
}

void TMinutesItem::SaveToStream(TStream *stream) const
{
    SmartStreams::WriteSubStreamVersion(stream, ItemVersion);
    // Must come before Fields(): creating a missing GUID can give the entry new fields, and f
    // would then refer to the old ones.
    const QString &guid = GUID();
    const TMinutesItemFields &f = Fields();
    for (const QString *text : {&f.Owner, &f.Kind, &f.Number, &guid, &f.Text, &f.DueDate, &f.Status})
        SmartStreams::SaveToStream(stream, *text);
    SmartStreams::SaveToStream(stream, f.Attributes.Text());
    SmartStreams::SaveToStream(stream, FSelected);
}

void TMinutesItem::LoadFromStream(TStream *stream)
{
    // Read aside and taken over only when the whole record was read.
    TMinutesItem read;
    SmartStreams::TStringArena arena;
    read.ReadFields(stream, arena, nullptr);
    SwapStoredFields(read);
}

// Reads straight into this entry, so an exception leaves it half filled. The callers therefore use
// a temporary entry or list and swap it in afterwards.
void TMinutesItem::ReadFields(TStream *stream, SmartStreams::TStringArena &arena, TMinutesItemFieldsArena *fieldsArena)
{
    using SmartStreams::LoadFromStream;
    // The fields are new in either case and belong to this entry alone, so writing through f
    // cannot reach a copy.
    FFields = fieldsArena ? fieldsArena->NewFields() : new TMinutesItemFields;
    TMinutesItemFields &f = *FFields;
    const qint32 version = SmartStreams::ReadSubStreamVersion(stream, ItemVersion);
    LoadFromStream(stream, f.Owner, arena);
    LoadFromStream(stream, f.Kind, arena);
    f.Kind = SharedKind(f.Kind);
    LoadFromStream(stream, f.Number, arena);
    LoadFromStream(stream, f.GUID, arena);
    LoadFromStream(stream, f.Text, arena);
    LoadFromStream(stream, f.DueDate, arena);
    LoadFromStream(stream, f.Status, arena);
    // Version 2 put the attributes between Status and the selection flag; in a version 1 record
    // the flag follows Status directly.
    if (version >= 2) {
        QString text;
        LoadFromStream(stream, text, arena);
        if (!text.isEmpty())
            f.Attributes.SetText(text);
    }
    // A version 0 record ends before the flag and loads as not selected.
    FSelected = version >= 1 ? SmartStreams::LoadValue<bool>(stream) : false;
}

void TMinutesItem::SwapStoredFields(TMinutesItem &other) noexcept
{
    // Only what the stream carries changes hands; FHeight stays with each entry.
    FFields.swap(other.FFields);
    std::swap(FSelected, other.FSelected);
}

// --- TMinutesItemsList ------------------------------------------------------

TMinutesItemsList::TMinutesItemsList() = default;
TMinutesItemsList::~TMinutesItemsList() = default;

namespace {
[[noreturn]] void RaiseIndexError(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
} // namespace

// Raw room for entries: AddInBlock constructs them in it and TItemDeleter destroys them, so the
// block's destructor frees memory only.
TMinutesItemsList::TItemBlock::TItemBlock(size_t count)
    : Room(std::allocator<TMinutesItem>().allocate(count))
    , Capacity(count)
{}

TMinutesItemsList::TItemBlock::~TItemBlock() { std::allocator<TMinutesItem>().deallocate(Room, Capacity); }

void TMinutesItemsList::TItemDeleter::operator()(TMinutesItem *item) const
{
    // An entry in a block is destroyed in place, because its memory belongs to the block. Entries
    // added singly own their memory and are deleted.
    if (OwnsMemory)
        delete item;
    else
        item->~TMinutesItem();
}

// Returns the first of count raw slots, which the callers fill in order with AddInBlock(room++).
// They skip the call when there is nothing to add.
TMinutesItem *TMinutesItemsList::NewBlock(int count)
{
    FItems.reserve(FItems.size() + size_t(count));
    return FBlocks.emplace_back(std::make_unique<TItemBlock>(size_t(count)))->Room;
}

TMinutesItem *TMinutesItemsList::AddInBlock(TMinutesItem *room)
{
    // The room for it was reserved with its block, so the push cannot throw
    // and leave the entry without an owner.
    FItems.push_back(TItemPtr(new (room) TMinutesItem, TItemDeleter {false}));
    return FItems.back().get();
}

TMinutesItem *TMinutesItemsList::Add(std::unique_ptr<TMinutesItem> item)
{
    Q_ASSERT(item); // the list holds entries, never gaps
    // The temporary pointer owns the entry during the push and frees it if the vector cannot grow.
    FItems.push_back(TItemPtr(item.release()));
    return FItems.back().get();
}

TMinutesItem *TMinutesItemsList::Add() { return Add(std::make_unique<TMinutesItem>()); }

TMinutesItem *TMinutesItemsList::Insert(std::unique_ptr<TMinutesItem> item, int index)
{
    Q_ASSERT(item);
    // An index equal to Count() is allowed and appends: with three entries 0 to 3 are valid here,
    // but only 0 to 2 in Delete and GetItem.
    if (index < 0 || index > Count())
        RaiseIndexError(index);
    return FItems.insert(FItems.begin() + index, TItemPtr(item.release()))->get();
}

void TMinutesItemsList::Delete(int index)
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    // Only pointers move up, so pointers to the other entries stay valid. The room of an entry in
    // a block stays unused until the whole block is freed.
    FItems.erase(FItems.begin() + index);
}

void TMinutesItemsList::Clear()
{
    // The entries must go before the blocks, or their destructors would run on freed memory.
    FItems.clear();
    FBlocks.clear();
}

int TMinutesItemsList::IndexOf(const TMinutesItem *item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == item)
            return i;
    return -1;
}

TMinutesItem *TMinutesItemsList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    return FItems[size_t(index)].get();
}

int TMinutesItemsList::CountOf(const QString &kind) const
{
    int n = 0;
    for (const auto &item : FItems)
        if (item->Kind() == kind && !item->IsEmpty())
            ++n;
    return n;
}

// Walks up to the nearest heading that can hold the entry: any heading for a plain entry, only
// ikHeadline1 for a second-level one. With ikHeadline1, ikHeadline2 and ikTask in rows 0 to 2, the
// task belongs to row 1, row 1 to row 0, and row 0 has no parent.
TMinutesItem *TMinutesItemsList::Parent(const TMinutesItem *item) const
{
    if (!item)
        return nullptr;
    const int index = IndexOf(item);
    // An entry from elsewhere raises an error, as null already means that there is no parent.
    if (index < 0)
        throw Exception(QStringLiteral("ITEM NOT IN LIST"));
    if (item->IsHeadline1())
        return nullptr;
    const bool wantLevel1 = item->IsHeadline2();
    for (int i = index - 1; i >= 0; --i) {
        TMinutesItem *above = FItems[size_t(i)].get();
        if (wantLevel1 ? above->IsHeadline1() : above->IsHeadline())
            return above;
    }
    return nullptr;
}

void TMinutesItemsList::Assign(const TMinutesItemsList &source)
{
    if (&source == this)
        return;
    // Built aside, so an exception keeps the present list. After the swap the old entries are
    // destroyed along with this local list, and pointers to them become invalid.
    TMinutesItemsList copy;
    if (!source.FItems.empty()) {
        TMinutesItem *room = copy.NewBlock(source.Count());
        for (const auto &item : source.FItems)
            copy.AddInBlock(room++)->Assign(*item);
    }
    Swap(copy);
}

void TMinutesItemsList::AddCopies(const std::vector<const TMinutesItem *> &items)
{
    if (items.empty())
        return;
    // The copies get a block of their own behind the present entries. Entries of this same list
    // may serve as sources, because growing it moves pointers and not the entries.
    TMinutesItem *room = NewBlock(int(items.size()));
    for (const TMinutesItem *item : items)
        AddInBlock(room++)->Assign(*item);
}

void TMinutesItemsList::SaveToStream(TStream *stream) const
{
    SmartStreams::WriteSubStreamVersion(stream, ItemListVersion);
    SmartStreams::SaveToStream(stream, qint32(Count()));
    for (const auto &item : FItems)
        item->SaveToStream(stream);
}

void TMinutesItemsList::LoadFromStream(TStream *stream)
{
    SmartStreams::ReadSubStreamVersion(stream, ItemListVersion);
    const int count = ReadCount(stream, MinItemRecord);
    TMinutesItemsList read;
    if (count > 0) {
        TMinutesItem *room = read.NewBlock(count);
        SmartStreams::TStringArena arena;
        TMinutesItemFieldsArena fieldsArena;
        for (int i = 0; i < count; ++i)
            read.AddInBlock(room++)->ReadFields(stream, arena, &fieldsArena);
    }
    Swap(read);
}

// --- TMinutesContact --------------------------------------------------------

TMinutesContact::TMinutesContact() { Clear(); }

TMinutesContact::~TMinutesContact() = default;

void TMinutesContact::Clear()
{
    FEMail.clear();
    FKuerzel.clear();
    FFullName.clear();
    FExtraText.clear();
    FCompanyName.clear();
    FGUID.clear();
    FKVID = -1;
}

void TMinutesContact::Assign(const TMinutesContact &source)
{
    FEMail = source.FEMail;
    FKuerzel = source.FKuerzel;
    FFullName = source.FFullName;
    FExtraText = source.FExtraText;
    FCompanyName = source.FCompanyName;
    FGUID = source.FGUID;
    FKVID = source.FKVID;
}

bool TMinutesContact::IsEmpty() const { return IsBlank(FEMail + FKuerzel + FFullName + FCompanyName + FExtraText); }

// Leaves out the initials and the extra text, so a participant with only those two has empty data
// without being empty.
bool TMinutesContact::IsEmptyData() const { return IsBlank(FEMail + FFullName + FCompanyName); }

QString TMinutesContact::DisplayName() const
{
    QString result = FFullName;
    // Gives "Muster (MU)" with both parts, "(MU)" without a name and "Muster" without initials.
    if (!FKuerzel.isEmpty()) {
        if (!result.isEmpty())
            result += u' ';
        result += u'(' + FKuerzel + u')';
    }
    return result;
}

void TMinutesContact::SaveToStream(TStream *stream) const
{
    SmartStreams::WriteSubStreamVersion(stream, ContactVersion);
    // The first five match texts[0] to texts[4] in LoadFromStream. FGUID and FKVID came with
    // version 1 and so stand at the end.
    for (const QString *text : {&FKuerzel, &FEMail, &FFullName, &FCompanyName, &FExtraText, &FGUID})
        SmartStreams::SaveToStream(stream, *text);
    SmartStreams::SaveToStream(stream, qint32(FKVID));
}

void TMinutesContact::LoadFromStream(TStream *stream)
{
    const qint32 version = SmartStreams::ReadSubStreamVersion(stream, ContactVersion);
    // Everything is read into locals first, so a record that breaks off leaves the participant
    // unchanged.
    QString texts[5];
    for (QString &text : texts)
        text = SmartStreams::LoadValue<QString>(stream);
    // A version 0 record carries neither value, so the present ones stay; in a new participant
    // these are an empty text and -1.
    QString guid = FGUID;
    int kvid = FKVID;
    if (version >= 1) {
        guid = SmartStreams::LoadValue<QString>(stream);
        kvid = SmartStreams::LoadValue<qint32>(stream);
    }
    FKuerzel = texts[0];
    FEMail = texts[1];
    FFullName = texts[2];
    FCompanyName = texts[3];
    FExtraText = texts[4];
    FGUID = guid;
    FKVID = kvid;
}

QString TMinutesActiveUserContact::DisplayName() const
{
    // Unlike the base class this omits the initials. A name made of spaces only also gives way to
    // the placeholder.
    const QString name = FullName().trimmed();
    return name.isEmpty() ? Translate(QStringLiteral("[IHR NAME]")) : name;
}

// --- TMinutesContactList ----------------------------------------------------

TMinutesContactList::TMinutesContactList() = default;
TMinutesContactList::~TMinutesContactList() = default;

TMinutesContact *TMinutesContactList::Add(std::unique_ptr<TMinutesContact> contact)
{
    Q_ASSERT(contact); // the list holds participants, never gaps
    FItems.push_back(std::move(contact));
    return FItems.back().get();
}

TMinutesContact *TMinutesContactList::Add() { return Add(std::make_unique<TMinutesContact>()); }

void TMinutesContactList::Delete(int index)
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    FItems.erase(FItems.begin() + index);
}

TMinutesContact *TMinutesContactList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    return FItems[size_t(index)].get();
}

TMinutesContact *TMinutesContactList::ByInitials(const QString &text, bool GrossKleinschreibung) const
{
    const Qt::CaseSensitivity cs = GrossKleinschreibung ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The first match wins when several share the initials. An empty text finds the first
    // participant without initials.
    for (const auto &contact : FItems)
        if (contact->Kuerzel().compare(text, cs) == 0)
            return contact.get();
    return nullptr;
}

void TMinutesContactList::Assign(const TMinutesContactList &source)
{
    if (&source == this)
        return;
    // Participants are copied in full, each as an object of its own, and swapped in only when all
    // copies exist.
    std::vector<std::unique_ptr<TMinutesContact>> copy;
    copy.reserve(source.FItems.size());
    for (const auto &contact : source.FItems) {
        copy.push_back(std::make_unique<TMinutesContact>());
        copy.back()->Assign(*contact);
    }
    FItems.swap(copy);
}

void TMinutesContactList::SaveToStream(TStream *stream) const
{
    SmartStreams::WriteSubStreamVersion(stream, ContactListVersion);
    SmartStreams::SaveToStream(stream, qint32(Count()));
    for (const auto &contact : FItems)
        contact->SaveToStream(stream);
}

void TMinutesContactList::LoadFromStream(TStream *stream)
{
    SmartStreams::ReadSubStreamVersion(stream, ContactListVersion);
    const int count = ReadCount(stream, MinContactRecord);
    TMinutesContactList read;
    // ReadCount has already held the count against the bytes left, so this reservation stays in
    // proportion to the stream.
    read.FItems.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        read.Add()->LoadFromStream(stream);
    Swap(read);
}

// --- TMinutesData -----------------------------------------------------------

struct TMinutesData::THeader
{
    QString GUID;
    QString Ideenspeicher;
    QString Topic;
    QString Description;
    QString Summary;
    QString Ort;
    TDate AppointmentDate = 0;
    TTime AppointmentStartTime = 0;
    TTime AppointmentEndTime = 0;
    int ProtocolKind = 0;
    bool IsProtected = false;
    QString ProtectedHash;
};

TMinutesData::TMinutesData()
    : FItems(std::make_unique<TMinutesItemsList>())
    , FContacts(std::make_unique<TMinutesContactList>())
{
    Clear();
}

TMinutesData::~TMinutesData() = default;

void TMinutesData::Clear()
{
    // A default header also empties the GUID, so a cleared document gets a new one at its next
    // save.
    SetHeader(THeader());
    FItems->Clear();
    FContacts->Clear();
}

void TMinutesData::Assign(const TMinutesData &source)
{
    if (&source == this)
        return;
    const TMinutesItemsList &entries = *source.FItems;
    for (int i = 0; i < entries.Count(); ++i)
        entries.GetItem(i)->NeedGUID();
    TMinutesItemsList items;
    items.Assign(entries);
    // The stream does not carry a measured height; the copy measures anew.
    for (int i = 0; i < items.Count(); ++i)
        items.GetItem(i)->SetHeight(-1);
    TMinutesContactList contacts;
    contacts.Assign(*source.FContacts);
    THeader header = source.Header();
    // Only the copy gets the new GUID; the source stays without one.
    if (header.GUID.isEmpty())
        header.GUID = NewGUID();
    // The copying that can throw is done by now, so the document changes as a whole or not at all.
    SetHeader(header);
    FItems->Swap(items);
    FContacts->Swap(contacts);
}

TMinutesData::THeader TMinutesData::Header() const
{
    // Filled by position, so a new member needs the same place here as in THeader, plus a line in
    // SetHeader. Swapped neighbours of the same type, such as FTopic and FDescription, would
    // compile unnoticed.
    return THeader {FGUID,
                    FIdeenspeicher,
                    FTopic,
                    FDescription,
                    FSummary,
                    FOrt,
                    FAppointmentDate,
                    FAppointmentStartTime,
                    FAppointmentEndTime,
                    FProtocolKind,
                    FIsProtected,
                    FProtectedHash};
}

void TMinutesData::SetHeader(const THeader &h)
{
    FGUID = h.GUID;
    FIdeenspeicher = h.Ideenspeicher;
    FTopic = h.Topic;
    FDescription = h.Description;
    FSummary = h.Summary;
    FOrt = h.Ort;
    FAppointmentDate = h.AppointmentDate;
    FAppointmentStartTime = h.AppointmentStartTime;
    FAppointmentEndTime = h.AppointmentEndTime;
    FProtocolKind = h.ProtocolKind;
    FIsProtected = h.IsProtected;
    FProtectedHash = h.ProtectedHash;
}

void TMinutesData::SaveToStream(TStream *stream)
{
    using namespace SmartStreams;
    // Saving can change the document: a missing GUID is made here and kept, so later saves write
    // the same one.
    if (FGUID.isEmpty())
        FGUID = NewGUID();
    SmartStreams::SaveToStream(stream, Signature);
    WriteSubStreamVersion(stream, DocumentVersion);
    FItems->SaveToStream(stream);

    WriteSubStreamVersion(stream, HeaderVersion);
    SmartStreams::SaveToStream(stream, FGUID);
    SmartStreams::SaveToStream(stream, qint32(FProtocolKind));
    SmartStreams::SaveToStream(stream, FIsProtected);
    SmartStreams::SaveToStream(stream, FProtectedHash);
    for (const QString *text : {&FIdeenspeicher, &FTopic, &FDescription, &FSummary})
        SmartStreams::SaveToStream(stream, *text);
    // A former editor state, kept in the layout for older readers.
    SmartStreams::SaveToStream(stream, false);
    SmartStreams::SaveToStream(stream, TPoint(0, 0));
    SmartStreams::SaveToStream(stream, TPoint(0, 0));
    SmartStreams::SaveToStream(stream, qint32(0));
    SmartStreams::SaveToStream(stream, FOrt);
    // The casts fix the stored type as TDateTime, which ReadDocument loads for all three values.
    SmartStreams::SaveToStream(stream, TDateTime(FAppointmentDate));
    SmartStreams::SaveToStream(stream, TDateTime(FAppointmentStartTime));
    SmartStreams::SaveToStream(stream, TDateTime(FAppointmentEndTime));

    FContacts->SaveToStream(stream);
}

// Fills the objects passed in and leaves the document's members alone, so the caller decides when
// to take them over. The parts come in the order of SaveToStream: signature, version, entries,
// header, participants.
void TMinutesData::ReadDocument(TStream *stream, THeader &h, TMinutesItemsList &items, TMinutesContactList &contacts)
{
    using namespace SmartStreams;
    if (SmartStreams::LoadValue<QString>(stream) != Signature)
        throw EStreamException(QStringLiteral("FILEFORMAT IS NOT CORRECT"));
    const qint32 version = ReadSubStreamVersion(stream, DocumentVersion);
    // Version 2000 still passes this check, while 1999 is turned away before any entry is read.
    if (version < OldestDocumentVersion)
        throw EStreamError(QStringLiteral("OLD FORMAT %1 NOT SUPPORTED - PLEASE CONVERT IT!").arg(version));
    items.LoadFromStream(stream);

    // The steps below add up: a version 4 header passes the checks for 1 to 4. Versions 6 and 7
    // put their fields right behind the GUID, so the stream order is not the order of the
    // versions.
    const qint32 v = ReadSubStreamVersion(stream, HeaderVersion);
    if (v >= 1) {
        h.GUID = SmartStreams::LoadValue<QString>(stream);
        if (v >= 6)
            h.ProtocolKind = SmartStreams::LoadValue<qint32>(stream);
        if (v >= 7) {
            h.IsProtected = SmartStreams::LoadValue<bool>(stream);
            h.ProtectedHash = SmartStreams::LoadValue<QString>(stream);
        } else {
            // Reset explicitly, because h arrives with the values of the document being replaced
            // and an older file must not take over its protection.
            h.IsProtected = false;
            h.ProtectedHash.clear();
        }
        h.Ideenspeicher = SmartStreams::LoadValue<QString>(stream);
    }
    if (v >= 2) {
        h.Topic = SmartStreams::LoadValue<QString>(stream);
        h.Description = SmartStreams::LoadValue<QString>(stream);
        h.Summary = SmartStreams::LoadValue<QString>(stream);
    }
    if (v >= 3) {
        // These values are not used but must be read, or Ort would start at the wrong place in the
        // stream.
        SmartStreams::LoadValue<bool>(stream);
        TPoint ignored;
        SmartStreams::LoadFromStream(stream, ignored);
        SmartStreams::LoadFromStream(stream, ignored);
        SmartStreams::LoadValue<qint32>(stream);
    }
    if (v >= 4) {
        h.Ort = SmartStreams::LoadValue<QString>(stream);
        h.AppointmentDate = SmartStreams::LoadValue<TDateTime>(stream);
        h.AppointmentStartTime = SmartStreams::LoadValue<TDateTime>(stream);
        h.AppointmentEndTime = SmartStreams::LoadValue<TDateTime>(stream);
    }
    // The participants have a part of their own behind the header, but it is the header's version
    // that tells whether they are there.
    if (v >= 5)
        contacts.LoadFromStream(stream);
    else
        contacts.Clear();
}

void TMinutesData::LoadFromStream(TStream *stream)
{
    // Read aside and take the result only when the whole stream was read, so
    // a damaged file leaves no half document behind.
    THeader header = Header();
    TMinutesItemsList items;
    TMinutesContactList contacts;
    ReadDocument(stream, header, items, contacts);
    SetHeader(header);
    FItems->Swap(items);
    FContacts->Swap(contacts);
}

void TMinutesData::SaveToFile(const QString &fileName)
{
    // Written to memory first, so an error while the document is being put together does not touch
    // an existing file.
    TMemoryStream data;
    SaveToStream(&data);
    data.SaveToFile(fileName);
}

void TMinutesData::LoadFromFile(const QString &fileName)
{
    // Deny-none sharing lets the file be read while others have it open. The buffer suits the many
    // small reads of loading.
    TBufferedFileStream file(fileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(&file);
}
