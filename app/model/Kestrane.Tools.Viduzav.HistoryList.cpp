#include "Kestrane.Tools.Viduzav.HistoryList.h"

#include "SmartStreams.h"
#include "rtl/PostedCalls.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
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

    // Pieces of data, trying the pieces of the step before first (see
    // TSnapshotSplit).
    TChunks Split(const QByteArray &data, const TChunks &previous);

    qint64 Bytes() const { return FBytes; }

private:
    friend class TSnapshotSplit;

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

// Cuts one snapshot into pieces of the store, in as many runs as its caller
// likes. The pieces of the step before are tried first, in their order, by
// comparing bytes: typing changes one place of a snapshot, and everything
// else is found again without hashing. Where a piece differs, cut points are
// searched by content from there until a piece is one already held, and the
// step before's order is tried again after it.
class TSnapshotSplit
{
public:
    using TChunks = TSnapshotChunks::TChunks;

    TSnapshotSplit(TSnapshotChunks &store, const QByteArray &data, const TChunks &previous)
        : FStore(store)
        , FData(data)
        , FPrevious(previous)
    {
        FPreviousIndex.reserve(qsizetype(FPrevious.size()));
        for (int i = 0; i < int(FPrevious.size()); ++i)
            FPreviousIndex.insert(FPrevious[size_t(i)].get(), i);
        FChunks.reserve(FPrevious.size() + 4);
    }

    qint64 Size() const { return FData.size(); }

    // Cuts on until the time is used up (negative: to the end); true once
    // the whole snapshot is in pieces.
    bool Run(qint64 budgetNs)
    {
        QElapsedTimer clock;
        clock.start();
        const char *bytes = FData.constData();
        const qsizetype n = FData.size();
        int sinceCheck = 0;
        while (FPos < n) {
            if (budgetNs >= 0 && ++sinceCheck == 16) {
                sinceCheck = 0;
                if (clock.nsecsElapsed() >= budgetNs)
                    return false;
            }
            if (FNext >= 0 && FNext < int(FPrevious.size())) {
                const QByteArray &candidate = *FPrevious[size_t(FNext)];
                if (candidate.size() <= n - FPos &&
                    std::memcmp(candidate.constData(), bytes + FPos, size_t(candidate.size())) == 0) {
                    FChunks.push_back(FPrevious[size_t(FNext)]);
                    FPos += candidate.size();
                    ++FNext;
                    continue;
                }
            }
            const qsizetype end = FStore.Cut(bytes, FPos, n);
            FChunks.push_back(FStore.Intern(bytes + FPos, end - FPos));
            FPos = end;
            const auto found = FPreviousIndex.constFind(FChunks.back().get());
            FNext = found == FPreviousIndex.cend() ? -1 : found.value() + 1;
        }
        return true;
    }

    TChunks Take() { return std::move(FChunks); }

private:
    TSnapshotChunks &FStore;
    const QByteArray FData;
    const TChunks FPrevious;
    QHash<const QByteArray *, int> FPreviousIndex;
    TChunks FChunks;
    qsizetype FPos = 0;
    int FNext = 0;
};

TSnapshotChunks::TChunks TSnapshotChunks::Split(const QByteArray &data, const TChunks &previous)
{
    TSnapshotSplit split(*this, data, previous);
    split.Run(-1);
    return split.Take();
}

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

void TUndoStep::SetPieces(qint64 size, std::vector<std::shared_ptr<const QByteArray>> chunks)
{
    FSize = size;
    FChunks = std::move(chunks);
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

TUndoList::~TUndoList()
{
    DropPending();
    FUndoList.clear();
}

namespace {

// One slice of sharing a snapshot begun later: short enough for the window
// to go on painting and taking input between slices.
constexpr qint64 SettleBudgetNs = 8'000'000;
// How often the window looks whether the state written on a worker thread is
// there.
constexpr int WritePollMs = 5;

} // namespace

// A state written on a worker thread: the writer runs there with the copy it
// holds, and its bytes, or what it raised, wait for the list to take them.
// The list may drop it while it runs; the worker then frees it.
class TUndoList::TBackgroundWrite
{
public:
    static std::shared_ptr<TBackgroundWrite> Start(TStateWriter writer)
    {
        auto job = std::make_shared<TBackgroundWrite>();
        QThreadPool::globalInstance()->start([job, writer = std::move(writer)]() mutable {
            TMemoryStream stream;
            std::exception_ptr error;
            try {
                writer(&stream);
            } catch (...) {
                error = std::current_exception();
            }
            writer = nullptr; // the copy of the state goes here, not on the window's thread
            const std::lock_guard<std::mutex> lock(job->FLock);
            job->FBytes = stream.Bytes();
            job->FError = error;
            job->FFinished = true;
            job->FDone.notify_all();
        });
        return job;
    }
    bool Finished()
    {
        const std::lock_guard<std::mutex> lock(FLock);
        return FFinished;
    }
    // Waits for the writer; raises what it raised.
    QByteArray Take()
    {
        std::unique_lock<std::mutex> lock(FLock);
        FDone.wait(lock, [this] { return FFinished; });
        if (FError)
            std::rethrow_exception(FError);
        return std::move(FBytes);
    }

private:
    std::mutex FLock;
    std::condition_variable FDone;
    bool FFinished = false;
    QByteArray FBytes;
    std::exception_ptr FError;
};

void TUndoList::SetInitialStorePointLater(const QString &caption, TStateWriter writer)
{
    if (!FSettleTimer) {
        FSettleTimer = std::make_unique<QTimer>();
        FSettleTimer->setSingleShot(true);
        FSettleTimer->setInterval(0);
        QObject::connect(FSettleTimer.get(), &QTimer::timeout, [this] { SettleSlice(SettleBudgetNs); });
    }
    // The previous document's steps, and its state if still unwritten, are
    // as long as that document: they go once the window shows the new one.
    PostAfterRepaints(FSettleTimer.get(),
                      [steps = std::make_shared<decltype(FUndoList)>(std::move(FUndoList)),
                       unwritten = std::move(FPendingWriter)] {});
    DropPending();
    FUndoList.clear();
    FUndoPos = 0;
    FUndoList.push_back(std::make_unique<TUndoStep>(caption));
    FPendingWriter = std::move(writer);
    const quint64 generation = ++FPendingGeneration;
    // The window shows the document before the step is written, and the
    // writing has an event loop turn of its own.
    PostAfterRepaints(FSettleTimer.get(), [this, generation] {
        if (generation == FPendingGeneration && FPendingWriter)
            FSettleTimer->start(0);
    });
}

bool TUndoList::Settling() const { return FPendingWriter || FPendingWrite || FPendingSplit; }

void TUndoList::Settle()
{
    if (Settling())
        SettleSlice(-1);
}

void TUndoList::SettleSlice(qint64 budgetNs)
{
    if (FSettleTimer)
        FSettleTimer->stop();
    if (FPendingWriter && budgetNs >= 0) {
        // Writing is one piece of work, as long as the document: a worker
        // thread does it while the window goes on.
        FPendingWrite = TBackgroundWrite::Start(std::exchange(FPendingWriter, nullptr));
        FSettleTimer->start(WritePollMs);
        return;
    }
    if (FPendingWriter) {
        FScratch.SetSize(0);
        const TStateWriter writer = std::exchange(FPendingWriter, nullptr);
        writer(&FScratch);
        FPendingSplit = std::make_unique<TSnapshotSplit>(*FChunks, FScratch.Bytes(), TSnapshotChunks::TChunks());
    }
    if (FPendingWrite) {
        if (budgetNs >= 0 && !FPendingWrite->Finished()) {
            FSettleTimer->start(WritePollMs);
            return;
        }
        const std::shared_ptr<TBackgroundWrite> write = std::move(FPendingWrite);
        FPendingSplit = std::make_unique<TSnapshotSplit>(*FChunks, write->Take(), TSnapshotChunks::TChunks());
        // Sharing the snapshot waits for the next turn when it is done in slices.
        if (budgetNs >= 0) {
            FSettleTimer->start(0);
            return;
        }
    }
    if (!FPendingSplit)
        return;
    if (!FPendingSplit->Run(budgetNs)) {
        FSettleTimer->start(0);
        return;
    }
    const std::unique_ptr<TSnapshotSplit> split = std::move(FPendingSplit);
    FUndoList.back()->SetPieces(split->Size(), split->Take());
    DropOldSteps();
    CurrentChanged();
}

void TUndoList::DropPending()
{
    if (FSettleTimer)
        FSettleTimer->stop();
    FPendingWriter = nullptr;
    FPendingWrite.reset(); // a writing worker frees it when done
    FPendingSplit.reset();
}

void TUndoList::SetStorePoint(const QString &caption, bool Initially)
{
    if (Initially)
        DropPending();
    else
        Settle();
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

void TUndoList::CheckIndex(int index) const
{
    if (index < 0 || index >= UndoCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TUndoStep *TUndoList::Steps(int index)
{
    CheckIndex(index);
    Settle();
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
    Settle();
    if (FUndoList.empty() || FUndoPos == 0)
        return;
    Restore(FUndoPos - count);
    FUndoPos -= count;
    CurrentChanged();
}

void TUndoList::DoRedo(int count)
{
    Settle();
    if (FUndoList.empty() || FUndoPos >= UndoCount() - 1)
        return;
    Restore(FUndoPos + count);
    FUndoPos += count;
    CurrentChanged();
}

QString TUndoList::UndoCaption(int index) const
{
    CheckIndex(index);
    return FUndoList[size_t(index)]->Caption();
}

void TUndoList::SaveToStream(TStream *stream)
{
    Settle();
    SmartStreams::WriteSubStreamVersion(stream, 1);
    SmartStreams::SaveToStream(stream, qint32(FUndoPos));
    SmartStreams::SaveToStream(stream, qint32(UndoCount()));
    for (const auto &step : FUndoList)
        step->SaveToStream(stream);
}

qint64 TUndoList::MemoryUsage() const { return FChunks->Bytes(); }
