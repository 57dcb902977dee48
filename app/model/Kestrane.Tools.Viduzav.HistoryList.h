#pragma once

#include "rtl/Classes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TUndoList;
class TSnapshotChunks;
class TSnapshotSplit;

// Writes the whole state into the stream, or restores it from the stream.
using TAssignStreamEvent = std::function<void(TUndoList *Sender, TStream *stream)>;
// Writes a state taken earlier into the stream.
using TStateWriter = std::function<void(TStream *stream)>;
using TUndoListEvent = std::function<void(TUndoList *Sender)>;

// One editing step: its caption and the snapshot of the state after it.
// Snapshots are kept as shared pieces: the parts that a step did not change
// are the same bytes as in the steps before, held once.
class TUndoStep
{
public:
    explicit TUndoStep(const QString &caption);
    virtual ~TUndoStep();
    TUndoStep(const TUndoStep &) = delete;
    TUndoStep &operator=(const TUndoStep &) = delete;

    const QString &Caption() const { return FCaption; }
    // The snapshot as a stream, positioned at its start.
    TMemoryStream *Stream();
    // Bytes of the snapshot (before sharing).
    qint64 Size() const { return FSize; }
    // The snapshot as the pieces it is held in, in order; the arrays share
    // the step's bytes, nothing is copied.
    QList<QByteArray> Pieces() const;
    // The step record of the crash history.
    void SaveToStream(TStream *stream);

private:
    friend class TUndoList;
    // Keeps the snapshot as shared pieces, trying those of `previous` first.
    void Seal(const QByteArray &snapshot, TSnapshotChunks &store, const TUndoStep *previous);
    void ReleaseStream() { FStream.reset(); }
    void SetPieces(qint64 size, std::vector<std::shared_ptr<const QByteArray>> chunks);

    QString FCaption;
    std::unique_ptr<TMemoryStream> FStream;
    std::vector<std::shared_ptr<const QByteArray>> FChunks;
    qint64 FSize = 0;
};

// Snapshot undo and redo: each store point asks the owner for the whole
// state, undoing and redoing hand an earlier or later snapshot back.
class TUndoList
{
public:
    // When the distinct snapshot bytes exceed this, the oldest steps go.
    static constexpr qint64 DefaultMaxMemory = 256LL * 1024 * 1024;

    TUndoList();
    virtual ~TUndoList();
    TUndoList(const TUndoList &) = delete;
    TUndoList &operator=(const TUndoList &) = delete;

    void SetStorePoint(const QString &caption, bool Initially = false);
    // An initial store point for a state too large to write and share while
    // the user waits (a long document just opened): `writer` holds a copy
    // of the state taken by the caller and writes it after the event loop's
    // next turn on a worker thread (so it may use nothing but that copy),
    // and the snapshot is then shared in short slices. Whatever uses the
    // list before (a store point, undo, redo, a step, the history) finishes
    // it first, on this thread. The current step is announced once it is
    // done.
    void SetInitialStorePointLater(const QString &caption, TStateWriter writer);
    // Finishes a store point begun later at once.
    void Settle();
    // A store point begun later is not finished yet.
    bool Settling() const;
    bool CanUndo() const;
    bool CanRedo() const;
    void DoUndo(int count = 1);
    void DoRedo(int count = 1);
    QString UndoCaption(int index) const;
    int UndoCount() const { return int(FUndoList.size()); }
    int UndoPos() const { return FUndoPos; }
    // The step, finished first when it was begun later.
    TUndoStep *Steps(int index);
    // The whole history, for the crash backup; it is never read back.
    void SaveToStream(TStream *stream);

    // Bytes held by the snapshots after sharing.
    qint64 MemoryUsage() const;
    qint64 MaxMemory() const { return FMaxMemory; }
    void SetMaxMemory(qint64 bytes) { FMaxMemory = bytes; }

    TAssignStreamEvent OnAssignToStream;
    TAssignStreamEvent OnAssignFromStream;
    // The step at the position, the state shown, is another one: after a
    // store point, an undo and a redo.
    TUndoListEvent OnCurrentChanged;

private:
    void Restore(int index);
    void CurrentChanged();
    void DropOldSteps();
    // Goes on with a store point begun later until the time is used up
    // (negative: to its end).
    void SettleSlice(qint64 budgetNs);
    void DropPending();
    void CheckIndex(int index) const;

    // Declared before the steps: it outlives every piece they hold.
    std::unique_ptr<TSnapshotChunks> FChunks;
    std::vector<std::unique_ptr<TUndoStep>> FUndoList;
    TMemoryStream FScratch;
    int FUndoPos = 0;
    qint64 FMaxMemory = DefaultMaxMemory;
    // A store point begun later: its writer until it writes, its writing on
    // a worker thread, then the sharing of its snapshot, for the newest step.
    TStateWriter FPendingWriter;
    class TBackgroundWrite;
    std::shared_ptr<TBackgroundWrite> FPendingWrite;
    std::unique_ptr<TSnapshotSplit> FPendingSplit;
    std::unique_ptr<QTimer> FSettleTimer;
    // Tells the posted first turn of a store point begun later from one of
    // a store point dropped since.
    quint64 FPendingGeneration = 0;
};
