// The minutes grid with very long minutes: painting one viewport, bringing
// the last row into view and finding rows by position should not grow with
// the number of rows (beyond logarithmic lookups).

#include "BenchMain.h"
#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Entry
{
    QString Text;
};

// Builds and shows the grid each benchmark measures. It does this before the timing loop, so
// filling it with rows is not part of the result.
std::unique_ptr<TSmartGrid> MakeGrid(int rows)
{
    auto grid = std::make_unique<TSmartGrid>();
    grid->SetBorderStyle(bsNone);
    grid->SetShowBorder(false);
    grid->SetColCount(6);
    // Together 990 pixels, so all six columns fit the width of 1000 set below.
    const int widths[] = {60, 80, 400, 125, 125, 200};
    for (int c = 0; c < 6; ++c)
        grid->SetColWidths(c, widths[c]);
    grid->SetFixedColCount(1);
    // The handler outlives this function, so it captures the plain pointer, which stays valid when
    // the unique_ptr is returned.
    TSmartGrid *g = grid.get();
    // Heights repeat every seven rows: row 0 is 20, row 6 is 56, row 7 is 20 again. A row's
    // position therefore can't be had by one multiplication.
    grid->OnGetRowHeight = [](int index) { return 20 + (index % 7) * 6; };
    grid->OnDrawCell = [g](TCustomSmartGrid *, int row, int col, const TRect &rect) {
        TCanvas *canvas = g->Canvas();
        canvas->Brush.Color = (row % 2) ? clWhite : TColor(0xF4F4F4);
        canvas->FillRect(rect);
        if (col == 2) {
            TRect text = rect;
            canvas->DrawText(g->RowObjects(row).As<Entry>()->Text, text, DT_WORDBREAK | DT_NOPREFIX);
        }
    };
    grid->resize(1000, 700);
    grid->show();
    QApplication::processEvents();
    grid->BeginUpdate();
    for (int i = 0; i < rows; ++i)
        grid->AddRow(std::make_unique<Entry>(Entry {QStringLiteral("Entry %1 of the minutes").arg(i)}));
    grid->EndUpdate();
    grid->UpdateHeights();
    QApplication::processEvents();
    return grid;
}

void BM_PaintViewport(benchmark::State &state)
{
    auto grid = MakeGrid(int(state.range(0)));
    grid->MakeRowVisible(grid->RowCount() / 2);
    // repaint() paints at once, where update() would only queue a paint event and leave the loop
    // timing nothing.
    for (auto _ : state)
        grid->viewport()->repaint();
}

void BM_MakeLastRowVisible(benchmark::State &state)
{
    auto grid = MakeGrid(int(state.range(0)));
    const int last = grid->RowCount() - 1;
    // Going back to row 0 gives the next iteration a full jump again; the reported time covers
    // both moves.
    for (auto _ : state) {
        grid->MakeRowVisible(last);
        grid->MakeRowVisible(0);
    }
}

void BM_RowAtPoint(benchmark::State &state)
{
    auto grid = MakeGrid(int(state.range(0)));
    const int total = grid->VertScrollBar()->Range();
    quint32 seed = 12345;
    for (auto _ : state) {
        // Unsigned overflow wraps, and the fixed seed gives the same positions in every run.
        seed = seed * 1664525u + 1013904223u;
        int row = -1;
        int col = -1;
        // x = 300 lies in the wide text column, which spans about 140 to 540.
        benchmark::DoNotOptimize(grid->CellAtContentPos(300, int(seed % quint32(total)), col, row));
        benchmark::DoNotOptimize(row);
    }
}

void BM_RowTop(benchmark::State &state)
{
    auto grid = MakeGrid(int(state.range(0)));
    quint32 seed = 54321;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(grid->RowTop(int(seed % quint32(grid->RowCount()))));
    }
}

} // namespace

BENCHMARK(BM_PaintViewport)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeLastRowVisible)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Without a Unit, times are reported in nanoseconds, which suits single lookups.
BENCHMARK(BM_RowAtPoint)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RowTop)->Arg(100)->Arg(10000)->Arg(100000);

int main(int argc, char **argv) { return RunOffscreenBenchmarks<QApplication>(argc, argv); }
