/*
 * Keeps named pictures in an owning list and stores that list as a layout picture file. A saved
 * file is a signature, two version numbers, the compression flag and one block holding the count
 * and the container records, packed or plain. Loading goes the same way back: the list checks the
 * head, unpacks the block and lets each container read its own record. The fields carry no names
 * in the stream, so the saving and loading methods must keep the same order.
 */
#include "ImageContainer.h"

#include "SmartStreams.h"
#include "SmartUtils.h"
#include "ZipMaster.Classes.h"

#include <algorithm>

namespace ImageContainer {

// Written as the first field of a saved list and compared in full on loading, so changing a single
// character makes existing files unreadable.
const char *const LayoutSignature = "****KVIW**** KESTRANE WORKS, MINUTES / STORE ****";

} // namespace ImageContainer

using namespace ImageContainer;

// ---- TImageContainer ------------------------------------------------------

TImageContainer::TImageContainer() = default;
TImageContainer::~TImageContainer() = default;

void TImageContainer::AssignObj(const TImageContainer *Source)
{
    // The target's own description survives the copy, so a container that is reused keeps its old
    // one.
    if (!Source || Source == this)
        return;
    FPicture.Assign(Source->FPicture);
    FAttributes.Assign(Source->FAttributes);
    FName = Source->FName;
}

void TImageContainer::AssignObj(const TPicture *Source)
{
    if (Source)
        FPicture.Assign(*Source);
}

bool TImageContainer::HasAttribute(const QString &name) const { return FAttributes.IndexOfName(name) >= 0; }

void TImageContainer::SaveToStream(TStream *Stream) const
{
    // The version leads the record so that the loader can tell which fields follow. A new field
    // belongs at the end, with a higher ContainerVersion and a matching check in LoadFromStream.
    SmartStreams::WriteSubStreamVersion(Stream, ContainerVersion);
    SmartStreams::SaveToStream(Stream, &FPicture);
    SmartStreams::SaveToStream(Stream, FName);
    SmartStreams::SaveToStream(Stream, FAttributes.Text());
    SmartStreams::SaveToStream(Stream, FDescription);
}

void TImageContainer::LoadFromStream(TStream *Stream)
{
    const qint32 version = SmartStreams::ReadSubStreamVersion(Stream, ContainerVersion);
    SmartStreams::LoadFromStream(Stream, &FPicture);
    SmartStreams::LoadFromStream(Stream, FName);
    QString attributes;
    SmartStreams::LoadFromStream(Stream, attributes);
    FAttributes.SetText(attributes);
    // A version 0 record ends after the attributes; reading on would take bytes of the next
    // record. FDescription then stays as it was, which is empty in the new containers
    // ReadContainers makes.
    if (version >= 1)
        SmartStreams::LoadFromStream(Stream, FDescription);
}

// ---- TImageContainerList --------------------------------------------------

TImageContainerList::TImageContainerList() = default;
TImageContainerList::~TImageContainerList() = default;

int TImageContainerList::Add(std::unique_ptr<TImageContainer> container)
{
    FItems.push_back(std::move(container));
    return Count() - 1;
}

void TImageContainerList::Delete(int index)
{
    // The check comes first because erase with an iterator outside the vector is undefined
    // behaviour.
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    FItems.erase(FItems.begin() + index);
}

void TImageContainerList::Clear() { FItems.clear(); }

void TImageContainerList::Exchange(int index1, int index2)
{
    // A negative index turns into a huge size_t, so at() raises std::out_of_range for it too, not
    // the EListError of Delete. Just the owning pointers change places; the containers keep their
    // addresses.
    std::swap(FItems.at(size_t(index1)), FItems.at(size_t(index2)));
}

// Compares addresses, not names or contents: a copy of a listed container gives -1.
int TImageContainerList::IndexOf(const TImageContainer *container) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == container)
            return int(i);
    return -1;
}

TImageContainer *TImageContainerList::ItemByName(const QString &name) const
{
    for (const auto &item : FItems)
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

void TImageContainerList::AssignObj(const TImageContainerList *Source)
{
    // Without the self check, the clear below would empty the source as well.
    if (!Source || Source == this)
        return;
    // Frees the old containers, so pointers got from Items or ItemByName end here. The Compressed
    // flag is not taken over from the source.
    FItems.clear();
    for (const auto &item : Source->FItems) {
        auto copy = std::make_unique<TImageContainer>();
        copy->AssignObj(item.get());
        FItems.push_back(std::move(copy));
    }
}

void TImageContainerList::Sort()
{
    // Containers with equal names keep their order, so sorting does not change which of them
    // ItemByName finds first.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto &a, const auto &b) { return SmartUtils::StrCompare(a->Name(), b->Name()) < 0; });
}

namespace {

// The count and the container records of the plain block, read completely
// before the caller's list is touched.
std::vector<std::unique_ptr<TImageContainer>> ReadContainers(TStream *Stream)
{
    qint32 count;
    SmartStreams::LoadFromStream(Stream, count);
    // Each record takes well over one byte, so a count beyond the bytes left
    // is damage, not a reason to allocate.
    if (count < 0 || count > Stream->Remaining())
        throw EStreamException(QStringLiteral("FILEFORMAT IS NOT CORRECT"));
    // The records gather in a local vector; if one fails to load, the exception frees those
    // already read.
    std::vector<std::unique_ptr<TImageContainer>> items;
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TImageContainer>();
        item->LoadFromStream(Stream);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

void TImageContainerList::LoadFromStream(TStream *Stream)
{
    QString signature;
    SmartStreams::LoadFromStream(Stream, signature);
    if (signature != QLatin1String(LayoutSignature))
        throw EStreamException(QStringLiteral("FILEFORMAT IS NOT CORRECT"));
    const qint32 fileVersion = SmartStreams::ReadSubStreamVersion(Stream, FileVersion);
    if (fileVersion < 0)
        throw EStreamError(QStringLiteral("OLD FORMAT %1 NOT SUPPORTED - PLEASE CONVERT IT!").arg(fileVersion));
    const qint32 layoutVersion = SmartStreams::ReadSubStreamVersion(Stream, LayoutVersion);

    bool compressed = false;
    std::vector<std::unique_ptr<TImageContainer>> items;
    // From layout version 1 on, a flag and a sub-stream hold the block. In version 0 the count and
    // records follow directly in the outer stream, unpacked.
    if (layoutVersion >= 1) {
        SmartStreams::LoadFromStream(Stream, compressed);
        TMemoryStream blob;
        SmartStreams::LoadFromStream(Stream, &blob);
        TMemoryStream plain;
        if (compressed) {
            TKVZipMaster zip;
            zip.ExtractStreamToStream(&blob, &plain);
        } else {
            plain.LoadFromStream(&blob);
        }
        // Filling the stream may leave the position at its end; ReadContainers has to start at the
        // count.
        plain.SetPosition(0);
        items = ReadContainers(&plain);
    } else {
        items = ReadContainers(Stream);
    }
    // Members change only here, after everything that can raise on bad data. Taking over the flag
    // makes a later save pack the block as the loaded file did.
    FCompressed = compressed;
    FItems = std::move(items);
}

void TImageContainerList::SaveToStream(TStream *Stream) const
{
    SmartStreams::SaveToStream(Stream, QString::fromLatin1(LayoutSignature));
    SmartStreams::WriteSubStreamVersion(Stream, FileVersion);
    SmartStreams::WriteSubStreamVersion(Stream, LayoutVersion);
    SmartStreams::SaveToStream(Stream, FCompressed);
    // The block is built in memory first, since it goes out as one sub-stream whether it is packed
    // or not.
    TMemoryStream plain;
    SmartStreams::SaveToStream(&plain, qint32(FItems.size()));
    for (const auto &item : FItems)
        item->SaveToStream(&plain);
    if (FCompressed) {
        TMemoryStream packed;
        TKVZipMaster zip;
        zip.AddStreamToStream(&plain, &packed);
        SmartStreams::SaveToStream(Stream, &packed);
    } else {
        SmartStreams::SaveToStream(Stream, &plain);
    }
}

void TImageContainerList::LoadFromFile(const QString &FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
    TMemoryStream data;
    data.CopyFrom(&stream, 0);
    data.SetPosition(0);
    LoadFromStream(&data);
}

void TImageContainerList::SaveToFile(const QString &FileName) const
{
    // The whole content is built in memory before the file is touched, so an error while saving a
    // container leaves an existing file as it was.
    TMemoryStream data;
    SaveToStream(&data);
    data.SaveToFile(FileName);
}
