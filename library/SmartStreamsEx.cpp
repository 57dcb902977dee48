/*
 * Writes objects of varying classes to a tagged value stream and rebuilds them through a registry
 * that maps stream names to factories. A list stores a version, its count and, for each element,
 * the stream name followed by whatever the object writes itself. Reading takes each name, has the
 * registry create an empty instance and lets that instance load its own data. A class must
 * therefore be registered before a stream naming it is read, while writing does not consult the
 * registrations. The registry keeps a case-folded map and a list of exact names, which have to
 * change together.
 */
#include "SmartStreamsEx.h"

#include "SmartStreams.h"

#include "rtl/Classes.h"

#include <cstring>

namespace {

// Every element is at least its stream name's header, the object header and
// the base version: a count that asks for more than the bytes left is false.
constexpr qint64 SmallestElementSize = 6 + 6 + 10;

} // namespace

TStreamObject::~TStreamObject() = default;

void TStreamObject::SaveToStream(TStream *stream)
{
    SmartStreams::SaveToStream(stream, SmartStreams::TagStreamObject, 0);
    SmartStreams::WriteSubStreamVersion(stream, 0);
}

void TStreamObject::LoadFromStream(TStream *stream)
{
    qint32 unused;
    SmartStreams::LoadFromStream(stream, SmartStreams::TagStreamObject, unused);
    // A negative limit switches off the version check, so a higher base version does not raise
    // here.
    SmartStreams::ReadSubStreamVersion(stream, -1);
}

TStreamObjectAdapter::TStreamObjectAdapter() = default;
TStreamObjectAdapter::~TStreamObjectAdapter() = default;

void TStreamObjectAdapter::RegisterClass(TStreamObjectClass cls)
{
    if (!cls)
        return;
    const QString name = cls->SubStreamName();
    // The test folds case, so "titem" is refused once "TItem" is registered. It runs before either
    // container is touched, and the record is kept by pointer, so it must outlive its
    // registration.
    if (Registered(name))
        throw EListError(QStringLiteral("A class named %1 already exists").arg(name));
    FClassList.insert(name.toLower(), cls);
    FExactNames.emplace_back(name, cls);
}

bool TStreamObjectAdapter::Registered(const QString &className) const
{
    return FClassList.contains(className.toLower());
}

bool TStreamObjectAdapter::Registered(TStreamObjectClass cls) const { return cls && Registered(cls->SubStreamName()); }

void TStreamObjectAdapter::UnregisterClass(TStreamObjectClass cls)
{
    if (!cls)
        return;
    const QString name = cls->SubStreamName();
    FClassList.remove(name.toLower());
    std::erase_if(FExactNames, [&name](const auto &entry) { return entry.first == name; });
}

TStreamObjectClass TStreamObjectAdapter::GetClass(const QString &name) const
{
    // An exact match is tried first because it needs no case folding; the map then catches names
    // that differ only in case, and gives null for an unknown one.
    for (const auto &[exact, cls] : FExactNames)
        if (exact == name)
            return cls;
    return FClassList.value(name.toLower(), nullptr);
}

std::unique_ptr<TStreamObject> TStreamObjectAdapter::GetObject(const QString &name) const
{
    const TStreamObjectClass cls = GetClass(name);
    return cls ? cls->Create() : nullptr;
}

void TStreamObjectAdapter::WriteToStream(TStream *stream, TStreamObject *object) const
{
    // The name goes first because the reader must know the class before it can create the object
    // that reads the rest. The object must not be null.
    SmartStreams::SaveToStream(stream, object->SubStreamName());
    object->SaveToStream(stream);
}

TStreamObjectClass TStreamObjectAdapter::TakeExactName(TStream *stream) const
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Peeking does not advance the stream, so every return of null leaves it in front of the name,
    // where ReadFromStream can read it the general way.
    const char *header = stream->Peek(6);
    if (!header)
        return nullptr;
    quint16 tag;
    qint32 count;
    std::memcpy(&tag, header, 2);
    std::memcpy(&count, header + 2, 4);
    if (tag != SmartStreams::TagUnicodeString || count < 0)
        return nullptr;
    // The count is widened before doubling so that a huge one cannot overflow 32 bits. A name of 5
    // code units gives 6 + 10 = 16 bytes.
    const qint64 size = 6 + qint64(count) * 2;
    const char *value = stream->Peek(size);
    if (!value)
        return nullptr;
    // Raw bytes can be compared because the stream and the host are both little-endian here.
    // Comparing the lengths first keeps memcmp within both strings.
    for (const auto &[name, cls] : FExactNames)
        if (name.size() == count && std::memcmp(value + 6, name.utf16(), size_t(count) * 2) == 0) {
            stream->Skip(size);
            return cls;
        }
#else
    Q_UNUSED(stream);
#endif
    return nullptr;
}

void TStreamObjectAdapter::ReadFromStream(TStream *stream, std::unique_ptr<TStreamObject> &obj) const
{
    // The caller's pointer is emptied first and filled only after loading has succeeded. If a load
    // raises, the local pointer frees the partly read object and obj stays empty.
    obj.reset();
    std::unique_ptr<TStreamObject> made;
    if (const TStreamObjectClass cls = TakeExactName(stream)) {
        made = cls->Create();
        made->LoadFromStream(stream);
        obj = std::move(made);
        return;
    }
    QString name;
    SmartStreams::LoadFromStream(stream, name);
    made = GetObject(name);
    if (!made)
        TStreamObjectList::RaiseUnexpectedObject(name);
    made->LoadFromStream(stream);
    obj = std::move(made);
}

TStreamObjectAdapter &StreamObjectAdapter()
{
    // A local static is built on the first call, so classes can be registered from static
    // initialisers whatever order those run in.
    static TStreamObjectAdapter adapter;
    return adapter;
}

TStreamObjectList::TStreamObjectList() = default;

void TStreamObjectList::RaiseUnexpectedObject(const QString &name)
{
    throw EStreamError(QStringLiteral("Unerwarteter Objekttyp \"$%1\" beim Lesen aus Stream gefunden.").arg(name));
}
TStreamObjectList::~TStreamObjectList() = default;

int TStreamObjectList::Add(std::unique_ptr<TStreamObject> item)
{
    FItems.push_back(std::move(item));
    return Count() - 1;
}

void TStreamObjectList::Insert(int index, std::unique_ptr<TStreamObject> item)
{
    // An index equal to Count() is allowed and appends, unlike in Extract, where an element must
    // exist at the index.
    if (index < 0 || index > Count())
        RaiseListIndexError(index);
    FItems.insert(FItems.begin() + index, std::move(item));
}

// The returned owner is discarded, which frees the element.
void TStreamObjectList::Delete(int index) { Extract(index); }

std::unique_ptr<TStreamObject> TStreamObjectList::Extract(int index)
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    std::unique_ptr<TStreamObject> item = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return item;
}

void TStreamObjectList::Move(int from, int to)
{
    if (from == to)
        return;
    // The target index counts in the list without the moved element: Move(0, 2) on A B C D leaves
    // B C D, then gives B C A D.
    std::unique_ptr<TStreamObject> item = Extract(from);
    Insert(to, std::move(item));
}

void TStreamObjectList::Exchange(int a, int b)
{
    if (a < 0 || a >= Count())
        RaiseListIndexError(a);
    if (b < 0 || b >= Count())
        RaiseListIndexError(b);
    std::swap(FItems[size_t(a)], FItems[size_t(b)]);
}

void TStreamObjectList::Clear()
{
    // An element freed while the list still holds it must not be reachable.
    std::vector<std::unique_ptr<TStreamObject>> old;
    old.swap(FItems);
}

int TStreamObjectList::IndexOf(const TStreamObject *item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

void TStreamObjectList::SaveToStream(TStream *stream)
{
    SmartStreams::WriteSubStreamVersion(stream, 0);
    SmartStreams::SaveToStream(stream, qint32(Count()));
    for (const auto &item : FItems)
        StreamObjectAdapter().WriteToStream(stream, item.get());
}

void TStreamObjectList::LoadFromStream(TStream *stream)
{
    // The version is checked before Clear, so a version that is too new raises while the old
    // elements are still in place.
    SmartStreams::ReadSubStreamVersion(stream, 0);
    Clear();
    const qint32 count = SmartStreams::LoadValue<qint32>(stream);
    // This bounds the reservation below by what the stream can hold: with 100 bytes left and at
    // least 22 per element, a count above 4 is refused. By then the list is already empty.
    if (count < 0 || count > stream->Remaining() / SmallestElementSize)
        throw EStreamError(QStringLiteral("Ungültige Anzahl %1 beim Lesen aus Stream gefunden.").arg(count));
    FItems.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        std::unique_ptr<TStreamObject> item;
        StreamObjectAdapter().ReadFromStream(stream, item);
        FItems.push_back(std::move(item));
    }
}
