/*
 * Tests the undo list together with the document snapshots it holds. The list has no knowledge of
 * the document: storing a step calls OnAssignToStream to write the present state, and undo or redo
 * moves the position and hands the stored bytes to OnAssignFromStream. The first tests follow
 * position, captions and redo tail, the middle ones memory use and stream layouts, and the last
 * ones an initial step whose bytes are written after the call. That late step needs a running
 * event loop, or another use of the list, to be finished.
 */
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "rtl/PostedCalls.h"

#include "SmartStreams.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// The owner's side: a document with editing state that the list snapshots.
struct Editor
{
    TMinutesDataUndo Doc;
    TUndoList Undo;
    int Restores = 0;

    Editor()
    {
        // Both handlers capture this, so an Editor has to stay where it was built.
        Undo.OnAssignToStream = [this](TUndoList *, TStream *s) { Doc.SaveToStream(s); };
        Undo.OnAssignFromStream = [this](TUndoList *, TStream *s) {
            // Loading goes into a temporary first, so a load that throws leaves Doc and the
            // Restores counter as they were.
            TMinutesDataUndo restored;
            restored.LoadFromStream(s);
            Copy(restored, Doc);
            ++Restores;
        };
    }

    static void Copy(TMinutesDataUndo &from, TMinutesDataUndo &to) { to.Assign(from); }

    void Type(const QString &text, int row = 0)
    {
        // Rows are added until the wanted one exists: row 20 in an empty document creates 21
        // items. The text of the row is replaced, not appended to.
        while (Doc.Items()->Count() <= row)
            Doc.Items()->Add()->SetKind(QStringLiteral("F"));
        Doc.Items()->GetItem(row)->SetText(text);
    }

    QString Text(int row = 0) const { return Doc.Items()->GetItem(row)->Text(); }
};

QString Filler(QRandomGenerator &rng, int length)
{
    QString s;
    // Letters a to z only, so one character is one byte in UTF-8 and Latin-1 alike and the length
    // is also the byte count. The callers seed the generator with fixed numbers, which makes each
    // run repeat the same text.
    for (int i = 0; i < length; ++i)
        s += QChar(u'a' + int(rng.bounded(26)));
    return s;
}

} // namespace

TEST(UndoList, InitialStorePointOffersNeitherUndoNorRedo)
{
    Editor e;
    e.Undo.SetStorePoint(QStringLiteral("Start"), true);
    EXPECT_FALSE(e.Undo.CanUndo());
    EXPECT_FALSE(e.Undo.CanRedo());
    EXPECT_EQ(e.Undo.UndoCount(), 1);
    // An initial step is itself the current state, so the position rests on it at 0. Undo and redo
    // by one then do nothing, without raising, as the restore count shows.
    EXPECT_EQ(e.Undo.UndoPos(), 0);
    e.Undo.DoUndo(1);
    e.Undo.DoRedo(1);
    EXPECT_EQ(e.Restores, 0);
}

TEST(UndoList, StorePointAfterUndoDropsTheRedoTail)
{
    Editor e;
    e.Type(QStringLiteral("a"));
    e.Undo.SetStorePoint(QStringLiteral("Start"), true);
    for (const char *t : {"ab", "abc", "abcd"}) {
        e.Type(QString::fromLatin1(t));
        e.Undo.SetStorePoint(QStringLiteral("Text verändert ") + QString::fromLatin1(t));
    }
    // The steps are 0 \"a\", 1 \"ab\", 2 \"abc\" and 3 \"abcd\" with the position on 3; two undos
    // lead to step 1.
    e.Undo.DoUndo(1);
    e.Undo.DoUndo(1);
    EXPECT_EQ(e.Text(), QStringLiteral("ab"));
    EXPECT_TRUE(e.Undo.CanRedo());
    e.Type(QStringLiteral("ab!"));
    e.Undo.SetStorePoint(QStringLiteral("Neu"));
    // Steps 2 and 3 lay ahead of the position and are cut off before the new step takes index 2,
    // which leaves three.
    EXPECT_EQ(e.Undo.UndoCount(), 3);
    EXPECT_EQ(e.Undo.UndoPos(), 2);
    EXPECT_FALSE(e.Undo.CanRedo());
    EXPECT_EQ(e.Undo.UndoCaption(1), QStringLiteral("Text verändert ab"));
    EXPECT_EQ(e.Undo.UndoCaption(2), QStringLiteral("Neu"));
    // One call can go back several steps: from position 2 straight to 0.
    e.Undo.DoUndo(2);
    EXPECT_EQ(e.Text(), QStringLiteral("a"));
}

TEST(UndoList, UndoThenRedoRestoresTheLaterSnapshotWithCaretAndSelection)
{
    Editor e;
    e.Type(QStringLiteral("Protokoll"));
    e.Undo.SetStorePoint(QStringLiteral("Start"), true);
    e.Type(QStringLiteral("Protokoll der Sitzung"));
    e.Doc.SetItemsMode(true);
    e.Doc.SetItemsEditorPos(TPoint(3, 7));
    e.Doc.SetItemsEditorSel(TPoint(4, 9));
    e.Doc.SetItemsIndex(7);
    e.Undo.SetStorePoint(QStringLiteral("Text verändert"));
    e.Undo.DoUndo(1);
    EXPECT_EQ(e.Text(), QStringLiteral("Protokoll"));
    // The first step was stored before the caret and selection were set, so undo brings back the
    // default selection along with the old text.
    EXPECT_EQ(e.Doc.ItemsEditorSel(), TPoint(-1, -1));
    e.Undo.DoRedo(1);
    EXPECT_EQ(e.Text(), QStringLiteral("Protokoll der Sitzung"));
    EXPECT_TRUE(e.Doc.ItemsMode());
    EXPECT_EQ(e.Doc.ItemsEditorPos(), TPoint(3, 7));
    EXPECT_EQ(e.Doc.ItemsEditorSel(), TPoint(4, 9));
    EXPECT_EQ(e.Doc.ItemsIndex(), 7);
}

TEST(UndoList, StorePointWithoutInitialOneLeavesThePositionPastTheStep)
{
    Editor e;
    e.Type(QStringLiteral("x"));
    e.Undo.SetStorePoint(QStringLiteral("Einfügen"));
    EXPECT_EQ(e.Undo.UndoCount(), 1);
    // Without an initial step the position is one past the last step, not on it. Undo therefore
    // goes from 1 to 0 and restores step 0 itself, and the text typed since then is lost because
    // no step holds it.
    EXPECT_EQ(e.Undo.UndoPos(), 1);
    EXPECT_TRUE(e.Undo.CanUndo());
    e.Type(QStringLiteral("changed"));
    e.Undo.DoUndo(1);
    EXPECT_EQ(e.Text(), QStringLiteral("x"));
    EXPECT_EQ(e.Undo.UndoPos(), 0);
}

TEST(UndoList, CountsBeyondTheEndsRaiseBeforeThePositionMoves)
{
    Editor e;
    e.Undo.SetStorePoint(QStringLiteral("Start"), true);
    e.Undo.SetStorePoint(QStringLiteral("Eins"));
    // From position 1 two steps back would be -1, and further down five steps forward from 0 would
    // pass the last index, 1. Both must raise before anything changes, so the single restore
    // counted at the end comes from the valid undo.
    EXPECT_THROW(e.Undo.DoUndo(2), EListError);
    EXPECT_EQ(e.Undo.UndoPos(), 1);
    e.Undo.DoUndo(1);
    EXPECT_THROW(e.Undo.DoRedo(5), EListError);
    EXPECT_EQ(e.Undo.UndoPos(), 0);
    EXPECT_EQ(e.Restores, 1);
}

TEST(UndoList, SharedSnapshotsComeBackByteForByte)
{
    // Typing in a large document: every step must restore exactly what was
    // written, although the steps share most of their bytes.
    QRandomGenerator rng(7);
    TUndoList undo;
    QByteArray current;
    undo.OnAssignToStream = [&](TUndoList *, TStream *s) { s->WriteBuffer(current.constData(), current.size()); };
    QByteArray restored;
    undo.OnAssignFromStream = [&](TUndoList *, TStream *s) {
        restored.resize(s->Size());
        s->ReadBuffer(restored.data(), restored.size());
    };
    current = Filler(rng, 200000).toUtf8();
    // Entry i is the state stored as step i, with the opening text as entry 0; the comparisons
    // below rely on this pairing.
    std::vector<QByteArray> written {current};
    undo.SetStorePoint(QStringLiteral("Start"), true);
    for (int i = 0; i < 150; ++i) {
        // Edits fall anywhere in the text, so the bytes after them shift. Sharing has to survive
        // moved content, not just content that is equal at the same offset.
        const int at = int(rng.bounded(current.size()));
        if (i % 3 == 0)
            current.remove(at, int(rng.bounded(1, 50)));
        else
            current.insert(at, Filler(rng, int(rng.bounded(1, 30))).toUtf8());
        written.push_back(current);
        undo.SetStorePoint(QStringLiteral("Text verändert"));
    }
    // Far less than 151 full copies.
    EXPECT_LT(undo.MemoryUsage(), 20 * qint64(current.size()));
    // The position starts at 150, on the last step, so the first undo must deliver entry 149.
    for (int i = 149; i >= 0; --i) {
        undo.DoUndo(1);
        ASSERT_EQ(restored, written[size_t(i)]) << i;
    }
    undo.DoRedo(150);
    EXPECT_EQ(restored, written.back());
    EXPECT_EQ(undo.Steps(3)->Size(), written[3].size());
}

TEST(UndoList, MemoryBoundDropsTheOldestSteps)
{
    QRandomGenerator rng(3);
    TUndoList undo;
    QByteArray current;
    undo.OnAssignToStream = [&](TUndoList *, TStream *s) { s->WriteBuffer(current.constData(), current.size()); };
    // 1,048,576 bytes leave room for about ten of the 40 snapshots of 100,000 bytes each, so the
    // list has to drop steps while it is being filled.
    undo.SetMaxMemory(1024 * 1024);
    QString firstCaption;
    for (int i = 0; i < 40; ++i) {
        current = Filler(rng, 100000).toLatin1(); // nothing shared
        undo.SetStorePoint(QStringLiteral("Schritt %1").arg(i), i == 0);
    }
    EXPECT_LE(undo.MemoryUsage(), undo.MaxMemory());
    EXPECT_LT(undo.UndoCount(), 40);
    EXPECT_GT(undo.UndoCount(), 1);
    // Dropping steps from the front shifts the indices, and the position has to shift with them to
    // stay on the newest step.
    EXPECT_EQ(undo.UndoPos(), undo.UndoCount() - 1);
    EXPECT_EQ(undo.UndoCaption(undo.UndoPos()), QStringLiteral("Schritt 39"));
    QByteArray restored;
    undo.OnAssignFromStream = [&](TUndoList *, TStream *s) {
        restored.resize(s->Size());
        s->ReadBuffer(restored.data(), restored.size());
    };
    // Undoing by the position itself leads to index 0, the oldest step still held. It must come
    // back complete even though the steps before it are gone.
    undo.DoUndo(undo.UndoPos());
    EXPECT_EQ(restored.size(), 100000);
    EXPECT_FALSE(undo.CanUndo());
}

TEST(UndoList, HistoryStreamHoldsEveryStep)
{
    Editor e;
    e.Type(QStringLiteral("eins"));
    e.Undo.SetStorePoint(QStringLiteral("Start"), true);
    e.Type(QStringLiteral("zwei"));
    e.Undo.SetStorePoint(QStringLiteral("Text verändert"));
    e.Undo.DoUndo(1);
    TMemoryStream history;
    e.Undo.SaveToStream(&history);
    history.SetPosition(0);
    using namespace SmartStreams;
    // The history starts with a version, the position and the step count. Each step follows with
    // its own version, its caption and its snapshot as a nested stream, and the reads below have
    // to keep this order.
    EXPECT_EQ(ReadSubStreamVersion(&history, 1), 1);
    qint32 pos = -1, count = -1;
    LoadFromStream(&history, pos);
    LoadFromStream(&history, count);
    // The position is saved as undo left it, yet both steps are written, including the one that
    // could only be reached by redo.
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(count, 2);
    for (const char *caption : {"Start", "Text verändert"}) {
        EXPECT_EQ(ReadSubStreamVersion(&history, 1), 1);
        QString c;
        LoadFromStream(&history, c);
        EXPECT_EQ(c, QString::fromUtf8(caption));
        TMemoryStream snapshot;
        LoadFromStream(&history, &snapshot);
        snapshot.SetPosition(0);
        TMinutesDataUndo doc;
        doc.LoadFromStream(&snapshot);
        EXPECT_EQ(doc.Items()->Count(), 1);
    }
    // Nothing may be left over: a field written but not read above would show up here.
    EXPECT_EQ(history.Remaining(), 0);
}

TEST(MinutesDataUndo, ClearSetsTheEditorDefaultsAndValuesFollowTheDocument)
{
    TMinutesDataUndo doc;
    EXPECT_TRUE(doc.ItemsMode());
    EXPECT_EQ(doc.ItemsEditorPos(), TPoint(1, 0));
    EXPECT_EQ(doc.ItemsEditorSel(), TPoint(-1, -1));
    EXPECT_EQ(doc.ItemsIndex(), 0);
    doc.SetTopic(QStringLiteral("Planung"));
    doc.SetItemsMode(false);
    doc.SetItemsEditorPos(TPoint(2, 5));
    doc.SetItemsIndex(5);
    TMemoryStream m;
    doc.SaveToStream(&m);

    // The plain document reads the same stream and stops before the values.
    m.SetPosition(0);
    TMinutesData plain;
    plain.LoadFromStream(&m);
    EXPECT_EQ(plain.Topic(), QStringLiteral("Planung"));
    // Starts as the opposite of the stored value, so a read that leaves it alone is noticed. The
    // mode is the first value after the document, which is why it can be read right where the
    // plain document stopped.
    bool mode = true;
    SmartStreams::LoadFromStream(&m, mode);
    EXPECT_FALSE(mode);

    m.SetPosition(0);
    TMinutesDataUndo back;
    back.LoadFromStream(&m);
    EXPECT_FALSE(back.ItemsMode());
    EXPECT_EQ(back.ItemsEditorPos(), TPoint(2, 5));
    EXPECT_EQ(back.ItemsIndex(), 5);
    back.Clear();
    EXPECT_TRUE(back.ItemsMode());
    EXPECT_TRUE(back.Topic().isEmpty());
}

// A snapshot copied without the stream brings its editing state along; a
// plain document leaves it as it was.
TEST(MinutesDataUndo, AssignCopiesTheEditingStateAsTheStreamDoes)
{
    TMinutesDataUndo source;
    source.SetTopic(QStringLiteral("Planung"));
    source.Items()->Add()->SetText(QStringLiteral("eins"));
    source.SetItemsMode(false);
    source.SetItemsEditorPos(TPoint(3, 0));
    source.SetItemsEditorSel(TPoint(2, 4));
    source.SetItemsIndex(0);
    auto bytes = [](TMinutesDataUndo &doc) {
        TMemoryStream m;
        doc.SaveToStream(&m);
        return m.Bytes();
    };
    // Saving has to come before Assign, so that the copy takes over the GUID made by saving and
    // the two byte arrays can be equal.
    const QByteArray written = bytes(source); // the document's GUID made
    TMinutesDataUndo copy;
    copy.Assign(source);
    EXPECT_EQ(bytes(copy), written);

    TMinutesData plain;
    plain.SetTopic(QStringLiteral("anders"));
    copy.Assign(plain);
    EXPECT_EQ(copy.Topic(), QStringLiteral("anders"));
    // The topic came from the plain document, while mode and selection still hold what was
    // assigned from the source.
    EXPECT_FALSE(copy.ItemsMode());
    EXPECT_EQ(copy.ItemsEditorSel(), TPoint(2, 4));
}

// The fatal-signal backup writes the current step's pieces as they stand:
// they must join to the snapshot, and its document part must be exactly
// what the document itself writes.
TEST(UndoList, TheCurrentStepIsAnnouncedAndItsPiecesHoldTheDocument)
{
    QRandomGenerator rng(7);
    Editor e;
    int announced = 0;
    e.Undo.OnCurrentChanged = [&](TUndoList *) { ++announced; };
    e.Doc.SetItemsEditorPos(TPoint(3, 1));
    // 40 rows of 500 letters make the snapshot long enough to be held in more than one piece.
    for (int i = 0; i < 40; ++i)
        e.Type(Filler(rng, 500), i);
    e.Undo.SetStorePoint(QString(), true);
    e.Type(QStringLiteral("geändert"), 20);
    e.Undo.SetStorePoint(QStringLiteral("Text verändert"));
    e.Undo.DoUndo(1);
    e.Undo.DoRedo(1);
    // Two store points, one undo and one redo announce once each.
    EXPECT_EQ(announced, 4);

    const TUndoStep *step = e.Undo.Steps(e.Undo.UndoPos());
    const QList<QByteArray> pieces = step->Pieces();
    EXPECT_GT(pieces.size(), 1); // held in shared pieces, not one array
    QByteArray joined;
    for (const QByteArray &piece : pieces)
        joined += piece;
    EXPECT_EQ(joined.size(), step->Size());
    // The editing values stand behind the document in a step, so DocumentSize turns the size of
    // the whole step into the length of its leading document part.
    const QByteArray document = joined.left(TMinutesDataUndo::DocumentSize(step->Size()));
    TMemoryStream written;
    // The qualified call writes only the base class part, without the editing values, which is the
    // form the cut-off bytes must match.
    e.Doc.TMinutesData::SaveToStream(&written);
    EXPECT_EQ(document, written.Bytes());
    TMinutesData plain;
    TMemoryStream m(document);
    plain.LoadFromStream(&m);
    // Both ends of the cut are checked: the plain document loads from the bytes and leaves none
    // unread.
    EXPECT_EQ(m.Remaining(), 0);
    EXPECT_EQ(plain.Items()->GetItem(20)->Text(), QStringLiteral("geändert"));
}

namespace {

// A list over plain bytes that records what it writes, restores and
// announces.
struct ByteHistory
{
    TUndoList Undo;
    QByteArray Current;
    QByteArray Restored;
    int Announced = 0;

    ByteHistory()
    {
        Undo.OnAssignToStream = [this](TUndoList *, TStream *s) {
            s->WriteBuffer(Current.constData(), Current.size());
        };
        Undo.OnAssignFromStream = [this](TUndoList *, TStream *s) {
            Restored.resize(s->Size());
            s->ReadBuffer(Restored.data(), Restored.size());
        };
        Undo.OnCurrentChanged = [this](TUndoList *) { ++Announced; };
    }

    // The state as it is now, written when the list gets to it.
    TStateWriter WriterOfNow(int *calls)
    {
        // The bytes are captured by value, so later changes to Current do not reach a writer that
        // is still waiting. The counter is held by pointer and has to outlive the writer.
        return [state = Current, calls](TStream *s) {
            ++*calls;
            s->WriteBuffer(state.constData(), state.size());
        };
    }

    QList<qsizetype> PieceSizes(int index)
    {
        // Lets two lists be compared by where they cut a state into pieces, which equal contents
        // alone would not show.
        QList<qsizetype> sizes;
        for (const QByteArray &piece : Undo.Steps(index)->Pieces())
            sizes.append(piece.size());
        return sizes;
    }
};

void SettleInEventLoop(TUndoList &undo)
{
    // The number of turns is bounded, so a list that never settles fails a later check of
    // Settling() instead of hanging the run.
    for (int turn = 0; turn < 10000 && undo.Settling(); ++turn)
        QCoreApplication::processEvents();
}

} // namespace

// A long document just opened: its first step is written and shared after
// the call, in the event loop, from the state the caller took at the call,
// and comes out as the step an initial store point makes at once.
TEST(UndoList, AnInitialStepBegunLaterIsFinishedInTheEventLoopFromTheStateOfTheCall)
{
    QRandomGenerator rng(11);
    ByteHistory later, atOnce;
    later.Current = atOnce.Current = Filler(rng, 3'000'000).toUtf8();
    const QByteArray opened = later.Current;
    int writes = 0;
    later.Undo.SetInitialStorePointLater(QStringLiteral("Start"), later.WriterOfNow(&writes));
    atOnce.Undo.SetStorePoint(QStringLiteral("Start"), true);
    // The writer must not run inside the call. The step already counts and has its caption,
    // although its bytes do not exist yet.
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(later.Undo.Settling());
    EXPECT_EQ(later.Undo.UndoCount(), 1);
    EXPECT_FALSE(later.Undo.CanUndo());
    EXPECT_EQ(later.Undo.UndoCaption(0), QStringLiteral("Start"));
    EXPECT_EQ(later.Announced, 0); // nothing to announce before it is written

    later.Current.replace(0, 6, "edited"); // the window goes on after the call
    SettleInEventLoop(later.Undo);
    ASSERT_FALSE(later.Undo.Settling());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(later.Announced, 1);
    // Equal memory use and equal piece sizes show that the late path cuts the state just as the
    // immediate one does, so later steps can share with it in the same way.
    EXPECT_EQ(later.Undo.MemoryUsage(), atOnce.Undo.MemoryUsage());
    EXPECT_EQ(later.PieceSizes(0), atOnce.PieceSizes(0));
    QByteArray joined;
    for (const QByteArray &piece : later.Undo.Steps(0)->Pieces())
        joined += piece;
    EXPECT_EQ(joined, opened);
}

// Whatever uses the list before the step begun later is done finishes it
// first; a new initial step drops it unwritten.
TEST(UndoList, UsingTheListFinishesTheStepBegunLaterAndANewStartDropsIt)
{
    QRandomGenerator rng(12);
    ByteHistory h;
    h.Current = Filler(rng, 100'000).toUtf8();
    const QByteArray opened = h.Current;
    int writes = 0;
    h.Undo.SetInitialStorePointLater(QString(), h.WriterOfNow(&writes));
    // Typed while step 0 is still unwritten. The store point that follows must first finish step 0
    // from the captured state, or these five bytes would end up in it.
    h.Current.insert(500, "typed");
    h.Undo.SetStorePoint(QStringLiteral("Text verändert"));
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(h.Undo.Settling());
    // One announcement for the finished step 0 and one for the step stored after it.
    EXPECT_EQ(h.Announced, 2);
    h.Undo.DoUndo(1);
    EXPECT_EQ(h.Restored, opened);
    EXPECT_EQ(h.Undo.Steps(0)->Size(), opened.size());

    int droppedWrites = 0;
    // This writer is still waiting when the next initial store point replaces the whole history,
    // so its counter has to stay at 0.
    h.Undo.SetInitialStorePointLater(QString(), h.WriterOfNow(&droppedWrites));
    h.Current = Filler(rng, 1000).toUtf8();
    h.Undo.SetStorePoint(QStringLiteral("Neu"), true);
    SettleInEventLoop(h.Undo);
    // The steps before the start go in the event loop, after the window's repaint.
    RunWaitingPostedCalls();
    EXPECT_EQ(droppedWrites, 0);
    EXPECT_EQ(h.Undo.UndoCount(), 1);
    EXPECT_EQ(h.Undo.MemoryUsage(), h.Current.size()); // nothing of the dropped step is held

    // A list freed while a step waits leaves nothing behind (the sanitizer
    // build watches the pieces).
    auto pending = std::make_unique<ByteHistory>();
    pending->Current = opened;
    pending->Undo.SetInitialStorePointLater(QString(), pending->WriterOfNow(&droppedWrites));
    pending.reset();
    // Gives a call that was still queued when the list was freed the chance to run; it must not
    // reach the writer.
    QCoreApplication::processEvents();
    EXPECT_EQ(droppedWrites, 0);
}

// A long state is written on a worker thread while the window goes on; used
// first, the list writes it on its own thread. Dropped while its worker still
// writes, the step is not waited for, and the worker's bytes go unused.
TEST(UndoList, AStepBegunLaterIsWrittenOnAWorkerUnlessTheListIsUsedFirst)
{
    ByteHistory h;
    h.Current = QByteArray(100'000, 'x');
    // Atomic because the worker stores the thread id while the test reads it from its own thread.
    std::atomic<Qt::HANDLE> writtenOn {nullptr};
    const auto writer = [&writtenOn, state = h.Current](TStream *s) {
        writtenOn = QThread::currentThreadId();
        s->WriteBuffer(state.constData(), state.size());
    };
    h.Undo.SetInitialStorePointLater(QString(), writer);
    SettleInEventLoop(h.Undo);
    ASSERT_FALSE(h.Undo.Settling());
    EXPECT_NE(writtenOn.load(), QThread::currentThreadId());
    EXPECT_EQ(h.Undo.Steps(0)->Size(), h.Current.size());

    h.Undo.SetInitialStorePointLater(QString(), writer);
    // No event has been processed since the step was begun, so the store point finds it unwritten
    // and runs the writer right here, on the calling thread.
    h.Undo.SetStorePoint(QStringLiteral("Text verändert"));
    EXPECT_EQ(writtenOn.load(), QThread::currentThreadId());
    EXPECT_EQ(h.Undo.UndoCount(), 2);

    // started tells the test that the worker is inside the writer, and release keeps it there
    // until the test lets it go. That fixes the moment at which the step is dropped.
    QSemaphore started, release;
    h.Undo.SetInitialStorePointLater(QString(), [&](TStream *s) {
        started.release();
        release.acquire();
        s->WriteBuffer("spät", 5);
    });
    // The event loop has to turn between the short waits of 5 ms, since the work is handed to the
    // worker from there.
    while (!started.tryAcquire(1, 5))
        QCoreApplication::processEvents();
    h.Current = "neu";
    // The worker is blocked until release is given further down, so a list that waited for it here
    // would never return.
    h.Undo.SetStorePoint(QStringLiteral("Neu"), true);
    EXPECT_FALSE(h.Undo.Settling());
    release.release();
    // The writer refers to local variables of this test, so it has to end before they go. The
    // release above must come first, or this wait would not finish.
    QThreadPool::globalInstance()->waitForDone();
    SettleInEventLoop(h.Undo);
    ASSERT_EQ(h.Undo.UndoCount(), 1);
    // \"neu\" has 3 bytes and \"spät\" has 5 in UTF-8, so the size alone tells whether the bytes
    // of the dropped worker were taken.
    EXPECT_EQ(h.Undo.Steps(0)->Size(), 3);
}
