#include "Kestrane.Tools.Viduzav.HistoryList.h"

#include "SmartStreams.h"

#include <QHash>

#include <array>
#include <cstring>
#include <random>

// Splits snapshots into pieces at places chosen by their content (a rolling
// hash over the bytes), so an insertion early in a snapshot moves the cut
// points after it along with the bytes and the later pieces stay equal to
// those of the step before. Equal pieces are held once.
class TSnapshotChunks
{
public:
    static constexpr qsizetype MinChunk = 1024;
    static constexpr qsizetype MaxChunk = 32 * 1024;
    // A cut where the top 12 bits of the hash are zero: about 5 KB apart.
    // The top bits depend on all of the last 64 bytes; the low bits only on
    // the last few, which in UTF-16 text are half zero bytes.
    static constexpr int CutShift = 64 - 12;

    TSnapshotChunks()
    {
        std::mt19937_64 rng(0x4b56554e444fULL);
        for (quint64 &g : FGear)
            g = rng();
    }

    ~TSnapshotChunks()
    {
        // Every step, and with it every piece, is gone before the store.
        Q_ASSERT(FBytes == 0);
    }

    using TChunks = std::vector<std::shared_ptr<const QByteArray>>;

    // Pieces of data. The pieces of the step before are tried first, in
    // their order, by comparing bytes: typing changes one place of a
    // snapshot, and everything else is found again without hashing. Where a
    // piece differs, cut points are searched by content from there until a
    // piece is one already held, and the step before's order is tried again
    // after it.
    TChunks Split(const QByteArray &data, const TChunks &previous)
    {
        QHash<const QByteArray *, int> previousIndex;
        previousIndex.reserve(qsizetype(previous.size()));
        for (int i = 0; i < int(previous.size()); ++i)
            previousIndex.insert(previous[size_t(i)].get(), i);
        TChunks chunks;
        chunks.reserve(previous.size() + 4);
        const char *bytes = data.constData();
        const qsizetype n = data.size();
        qsizetype pos = 0;
        int next = 0;
        while (pos < n) {
            if (next >= 0 && next < int(previous.size())) {
                const QByteArray &candidate = *previous[size_t(next)];
                if (candidate.size() <= n - pos &&
                    std::memcmp(candidate.constData(), bytes + pos, size_t(candidate.size())) == 0) {
                    chunks.push_back(previous[size_t(next)]);
                    pos += candidate.size();
                    ++next;
                    continue;
                }
            }
            const qsizetype end = Cut(bytes, pos, n);
            chunks.push_back(Intern(bytes + pos, end - pos));
            pos = end;
            const auto found = previousIndex.constFind(chunks.back().get());
            next = found == previousIndex.cend() ? -1 : found.value() + 1;
        }
        return chunks;
    }

    qint64 Bytes() const { return FBytes; }

private:
    // The end of the piece that starts at `start`, found by a rolling hash
    // of the bytes: the same bytes give the same cut wherever they stand.
    qsizetype Cut(const char *data, qsizetype start, qsizetype n) const
    {
        const auto *p = reinterpret_cast<const uchar *>(data);
        const qsizetype limit = qMin(n, start + MaxChunk);
        const qsizetype minEnd = qMin(limit, start + MinChunk);
        // The hash only remembers the last 64 bytes, so the bytes before
        // need not be hashed at all.
        qsizetype end = qMax(start, minEnd - 64);
        quint64 h = 0;
        for (; end < minEnd; ++end)
            h = (h << 1) + FGear[p[end]];
        // Two bytes a turn: the hash after the second byte is taken from the
        // one before the pair, so that the turn waits for one shift and one
        // addition instead of two of each; the cuts are the same.
        for (; end + 1 < limit; end += 2) {
            const quint64 first = (h << 1) + FGear[p[end]];
            h = (h << 2) + ((FGear[p[end]] << 1) + FGear[p[end + 1]]);
            if ((first >> CutShift) == 0)
                return end + 1;
            if ((h >> CutShift) == 0)
                return end + 2;
        }
        if (end < limit) {
            h = (h << 1) + FGear[p[end]];
            if ((h >> CutShift) == 0)
                return end + 1;
        }
        return limit;
    }

    // A hash of a piece's bytes for the index: four lanes of eight bytes,
    // each multiplied on its own, so that a first snapshot of a long
    // document, whose every piece is new, is hashed at the speed of reading
    // it. Equal pieces are told apart from unequal ones by their bytes.
    static size_t PieceHash(const char *data, qsizetype size)
    {
        constexpr quint64 k = 0x9e3779b97f4a7c15ULL;
        quint64 lane[4] = {quint64(size), k, ~k, k ^ quint64(size)};
        qsizetype i = 0;
        for (; i + 32 <= size; i += 32)
            for (int l = 0; l < 4; ++l) {
                quint64 w;
                std::memcpy(&w, data + i + 8 * l, 8);
                lane[l] = (lane[l] ^ w) * k;
                lane[l] ^= lane[l] >> 29;
            }
        quint64 h = lane[0] ^ (lane[1] * 3) ^ (lane[2] * 5) ^ (lane[3] * 7);
        for (; i < size; ++i)
            h = (h ^ uchar(data[i])) * k;
        return size_t(h ^ (h >> 32));
    }

    std::shared_ptr<const QByteArray> Intern(const char *data, qsizetype size)
    {
        const size_t hash = PieceHash(data, size);
        auto range = FIndex.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it) {
            const QByteArray *held = it.value();
            if (held->size() == size && std::memcmp(held->constData(), data, size_t(size)) == 0) {
                if (auto shared = FOwners.value(held).lock())
                    return shared;
            }
        }
        auto *bytes = new QByteArray(data, size);
        FBytes += size;
        std::shared_ptr<const QByteArray> shared(bytes, [this, hash](const QByteArray *b) {
            Forget(hash, b);
            delete b;
        });
        FIndex.insert(hash, bytes);
        FOwners.insert(bytes, shared);
        return shared;
    }

    void Forget(size_t hash, const QByteArray *bytes)
    {
        FBytes -= bytes->size();
        FIndex.remove(hash, bytes);
        FOwners.remove(bytes);
    }

    std::array<quint64, 256> FGear;
    QMultiHash<size_t, const QByteArray *> FIndex;
    QHash<const QByteArray *, std::weak_ptr<const QByteArray>> FOwners;
    qint64 FBytes = 0;
};

// ---- TUndoStep --------------------------------------------------------------

TUndoStep::TUndoStep(const QString &caption) : FCaption(caption) {}

TUndoStep::~TUndoStep() = default;

TMemoryStream *TUndoStep::Stream()
{
    if (!FStream) {
        QByteArray bytes;
        bytes.reserve(FSize);
        for (const auto &chunk : FChunks)
            bytes += *chunk;
        FStream = std::make_unique<TMemoryStream>(bytes);
    }
    FStream->SetPosition(0);
    return FStream.get();
}

QList<QByteArray> TUndoStep::Pieces() const
{
    QList<QByteArray> pieces;
    pieces.reserve(qsizetype(FChunks.size()));
    for (const auto &chunk : FChunks)
        pieces.append(*chunk);
    return pieces;
}

void TUndoStep::Seal(const QByteArray &snapshot, TSnapshotChunks &store, const TUndoStep *previous)
{
    FSize = snapshot.size();
    FChunks = store.Split(snapshot, previous ? previous->FChunks : decltype(FChunks)());
    FStream.reset();
}

void TUndoStep::SaveToStream(TStream *stream)
{
    SmartStreams::WriteSubStreamVersion(stream, 1);
    SmartStreams::SaveToStream(stream, FCaption);
    SmartStreams::SaveToStream(stream, static_cast<TStream *>(Stream()));
    ReleaseStream();
}

// ---- TUndoList --------------------------------------------------------------

TUndoList::TUndoList() : FChunks(std::make_unique<TSnapshotChunks>()) {}

TUndoList::~TUndoList() { FUndoList.clear(); }

void TUndoList::SetStorePoint(const QString &caption, bool Initially)
{
    if (Initially) {
        FUndoList.clear();
        FUndoPos = 0;
    } else if (FUndoPos + 1 < UndoCount()) {
        FUndoList.erase(FUndoList.begin() + (FUndoPos + 1), FUndoList.end()); // redo is lost
    }
    auto step = std::make_unique<TUndoStep>(caption);
    // One stream serves every store point, so its room is already there.
    FScratch.SetSize(0);
    if (OnAssignToStream)
        OnAssignToStream(this, &FScratch);
    step->Seal(FScratch.Bytes(), *FChunks, FUndoList.empty() ? nullptr : FUndoList.back().get());
    FUndoList.push_back(std::move(step));
    if (!Initially)
        ++FUndoPos;
    DropOldSteps();
    CurrentChanged();
}

void TUndoList::CurrentChanged()
{
    if (OnCurrentChanged)
        OnCurrentChanged(this);
}

void TUndoList::DropOldSteps()
{
    // The current step and the newest stay whatever they hold.
    int drop = 0;
    while (FChunks->Bytes() > FMaxMemory && drop < FUndoPos && drop < UndoCount() - 1) {
        FUndoList[size_t(drop)].reset();
        ++drop;
    }
    if (drop > 0) {
        FUndoList.erase(FUndoList.begin(), FUndoList.begin() + drop);
        FUndoPos -= drop;
    }
}

bool TUndoList::CanUndo() const { return FUndoPos > 0; }

bool TUndoList::CanRedo() const { return FUndoPos < UndoCount() - 1; }

TUndoStep *TUndoList::Steps(int index) const
{
    if (index < 0 || index >= UndoCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FUndoList[size_t(index)].get();
}

void TUndoList::Restore(int index)
{
    TUndoStep *step = Steps(index); // raises before anything changes
    if (OnAssignFromStream)
        OnAssignFromStream(this, step->Stream());
    step->ReleaseStream();
}

void TUndoList::DoUndo(int count)
{
    if (FUndoList.empty() || FUndoPos == 0)
        return;
    Restore(FUndoPos - count);
    FUndoPos -= count;
    CurrentChanged();
}

void TUndoList::DoRedo(int count)
{
    if (FUndoList.empty() || FUndoPos >= UndoCount() - 1)
        return;
    Restore(FUndoPos + count);
    FUndoPos += count;
    CurrentChanged();
}

QString TUndoList::UndoCaption(int index) const { return Steps(index)->Caption(); }

void TUndoList::SaveToStream(TStream *stream)
{
    SmartStreams::WriteSubStreamVersion(stream, 1);
    SmartStreams::SaveToStream(stream, qint32(FUndoPos));
    SmartStreams::SaveToStream(stream, qint32(UndoCount()));
    for (const auto &step : FUndoList)
        step->SaveToStream(stream);
}

qint64 TUndoList::MemoryUsage() const { return FChunks->Bytes(); }
