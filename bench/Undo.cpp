// Typing in the grid records a whole-document snapshot per step. Records
// 1,000 undo steps on documents of 1,000 and 10,000 entries, each step
// changing the text of one entry as typing does, and reports the time per
// step (copying the document into the snapshot included) and the memory the
// undo list holds afterwards; then undoes all steps.
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "MinutesBenchDocuments.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kSteps = 1000;

// What the main window does for a snapshot: a new snapshot document filled
// with copies of the window's entries and editor state, written out.
void WriteSnapshot(const TMinutesData &window, TStream *stream, int row)
{
    TMinutesDataUndo snapshot;
    snapshot.Items()->Assign(*window.Items());
    snapshot.Contacts()->Assign(*window.Contacts());
    snapshot.SetTopic(window.Topic());
    snapshot.SetOrt(window.Ort());
    snapshot.SetAppointmentDate(window.AppointmentDate());
    snapshot.SetItemsEditorPos(TPoint(3, row));
    snapshot.SetItemsEditorSel(TPoint(5, 0));
    snapshot.SetItemsIndex(row);
    snapshot.SaveToStream(stream);
}

void BM_UndoSteps(benchmark::State &state)
{
    const int entries = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TMinutesData window;
        FillBenchDocument(window, entries);
        // As in a document read from a file, every entry has its GUID; an
        // entry without one would get a new one in every snapshot.
        for (int i = 0; i < window.Items()->Count(); ++i)
            window.Items()->GetItem(i)->NeedGUID();
        QRandomGenerator rng(99);
        int row = 0;
        TUndoList undo;
        undo.OnAssignToStream = [&](TUndoList *, TStream *s) { WriteSnapshot(window, s, row); };
        undo.OnAssignFromStream = [&](TUndoList *, TStream *s) {
            TMinutesDataUndo restored;
            restored.LoadFromStream(s);
        };
        undo.SetStorePoint(QStringLiteral("Start"), true);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSteps; ++i) {
            row = int(rng.bounded(entries));
            TMinutesItem *item = window.Items()->GetItem(row);
            item->SetText(item->Text() + QChar(u'a' + i % 26));
            undo.SetStorePoint(QStringLiteral("Text verändert"));
        }
        const double stepMs = double(timer.nsecsElapsed()) / 1e6 / kSteps;
        timer.restart();
        undo.DoUndo(kSteps);
        const double undoMs = double(timer.nsecsElapsed()) / 1e6;

        TMemoryStream one;
        WriteSnapshot(window, &one, 0);
        state.counters["ms_per_step"] = stepMs;
        state.counters["undo_MB"] = double(undo.MemoryUsage()) / (1024.0 * 1024.0);
        state.counters["snapshot_MB"] = double(one.Size()) / (1024.0 * 1024.0);
        state.counters["undo_all_ms"] = undoMs;
        std::printf("%6d entries: %.2f ms per step, undo list %.1f MB after %d steps (one snapshot %.2f MB, "
                    "unshared %.0f MB), undoing all %.1f ms\n",
                    entries, stepMs, double(undo.MemoryUsage()) / 1048576.0, kSteps, double(one.Size()) / 1048576.0,
                    double(one.Size()) * (kSteps + 1) / 1048576.0, undoMs);
    }
}

BENCHMARK(BM_UndoSteps)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
