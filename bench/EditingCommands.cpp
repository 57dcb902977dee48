// The main window's editing commands on a document of 10,000 entries, each
// with the undo step it records, beside the bare undo step of the same
// document: deleting 1,000 selected rows, moving the last row to the top,
// combining five rows, and a search that hits 1,000 entries. A command should
// cost at most twice the bare step, and the search stay inside a frame.
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "MinutesBenchDocuments.h"
#include "testing/SettingsSandbox.h"
#include "ui/ActionList.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kEntries = 10000;
constexpr int kHitEvery = 10; // a search hit in every tenth entry
const QString kHit = QStringLiteral("Zielmarke");

// One window on the document, shared by the benchmarks; each iteration
// starts again from the same rows.
struct TEditingBench
{
    TEditingBench()
    {
        Window.resize(1200, 800);
        Window.show();
        Window.Actions()->SetAutoUpdate(false);
        QApplication::processEvents();
        FillBenchDocument(Document, kEntries);
        for (int i = 0; i < kEntries; i += kHitEvery)
            Document.Items()->Items(i)->SetText(Document.Items()->Items(i)->Text().left(30) + u' ' + kHit);
    }
    void Reset()
    {
        Window.RestoreMinutesData(&Document);
        Window.UndoList()->SetStorePoint(QString(), true);
        // The rows measured as they are after the grid's slices have run, so
        // that no slice falls into a timed command.
        Window.Grid()->MeasurePendingRows();
        QApplication::processEvents();
    }
    void Select(int from, int to, int every = 1)
    {
        TSmartGrid *grid = Window.Grid();
        grid->SetGridMode(gmSelect);
        grid->ClearSelection();
        for (int row = from; row <= to; row += every)
            grid->SelectRow(row, true);
        grid->SetRow(from);
        grid->setFocus();
    }
    void Run(const char *name)
    {
        Window.Actions()->UpdateActions();
        if (!TActionList::Execute(Window.Action(QString::fromLatin1(name))))
            throw std::runtime_error(name);
    }

    TFormMain Window;
    TMinutesData Document;
};

// Made in main, inside the application's lifetime.
TEditingBench *GBench = nullptr;

TEditingBench &Bench() { return *GBench; }

// Times the command after the set-up, each run on a fresh copy of the rows.
void TimeCommand(benchmark::State &state, const std::function<void(TEditingBench &)> &setUp,
                 const std::function<void(TEditingBench &)> &command)
{
    TEditingBench &bench = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Reset();
        setUp(bench);
        const int steps = bench.Window.UndoList()->UndoPos();
        state.ResumeTiming();
        command(bench);
        state.PauseTiming();
        if (bench.Window.UndoList()->UndoPos() != steps + 1)
            state.SkipWithError("the command recorded no single undo step");
        state.ResumeTiming();
    }
}

void BM_BareUndoStep(benchmark::State &state)
{
    TimeCommand(
        state, [](TEditingBench &) {},
        [](TEditingBench &b) { b.Window.UndoList()->SetStorePoint(QStringLiteral("Text verändert")); });
}

void BM_Delete1000SelectedRows(benchmark::State &state)
{
    TimeCommand(
        state, [](TEditingBench &b) { b.Select(5, kEntries - 1, kEntries / 1000); },
        [](TEditingBench &b) { b.Run("actEditDeleteSELECTMODE"); });
}

// Every row but the last selected and moved down: the last row goes to the top.
void BM_MoveLastRowToTop(benchmark::State &state)
{
    TimeCommand(
        state, [](TEditingBench &b) { b.Select(0, kEntries - 2); }, [](TEditingBench &b) { b.Run("actEditDown"); });
}

void BM_MoveRowUpWhileEditing(benchmark::State &state)
{
    TimeCommand(
        state, [](TEditingBench &b) { b.Window.Grid()->SelectCell(kEntries - 1, TMainGridBinding::TextColumn); },
        [](TEditingBench &b) { b.Run("actEditUp"); });
}

void BM_CombineFiveRows(benchmark::State &state)
{
    TimeCommand(
        state, [](TEditingBench &b) { b.Select(kEntries / 2, kEntries / 2 + 4); },
        [](TEditingBench &b) { b.Run("actEditCombine"); });
}

void BM_Search1000Hits(benchmark::State &state)
{
    TEditingBench &bench = Bench();
    bench.Reset();
    bench.Window.Actions()->UpdateActions();
    TActionList::Execute(bench.Window.Action(QStringLiteral("actFind")));
    bench.Window.SearchEdit()->setText(kHit);
    // The open panel narrows the grid, whose rows are measured anew in
    // slices; they are done before the search is timed.
    QApplication::processEvents();
    bench.Window.Grid()->MeasurePendingRows();
    QApplication::processEvents();
    for (auto _ : state)
        bench.Window.SearchDocument();
    state.counters["hits"] = kEntries / kHitEvery;
    bench.Window.SetIsDirty(true); // takes the panel away again
    bench.Window.SetIsDirty(false);
}

} // namespace

BENCHMARK(BM_BareUndoStep)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete1000SelectedRows)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLastRowToTop)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveRowUpWhileEditing)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombineFiveRows)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search1000Hits)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings and data folders of a throw-away user, not the real one's.
    TSettingsSandbox sandbox;
    TEditingBench bench;
    GBench = &bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
