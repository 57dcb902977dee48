// Measuring wrapped text is what the grid does for every row height, and
// nine-slice painting is what every skinned cell does; both should stay far
// below a frame for a screenful of rows.

#include "BenchMain.h"
#include "SmartGraphics.h"
#include "rtl/Canvas.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The number makes the texts differ, so successive passes do not handle the same string. Building
// the text is part of the measured time.
QString EntryText(int i)
{
    return QStringLiteral("Eintrag %1: Die Teilnehmer besprechen den Stand der Arbeiten, legen die nächsten Schritte "
                          "fest und vereinbaren, bis zur folgenden Sitzung die offenen Punkte zu klären.")
        .arg(i);
}

void MeasureWrappedRows(benchmark::State &state)
{
    // Needs no image, because DT_CALCRECT measures without drawing.
    TCanvas canvas;
    canvas.Font.Name = QStringLiteral("Segoe UI");
    canvas.Font.Size = 9;
    const unsigned flags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT;
    int i = 0;
    for (auto _ : state) {
        // DT_CALCRECT writes the measured size into the rectangle, so each pass starts with a
        // fresh one of the given width.
        TRect r(0, 0, int(state.range(0)), 0);
        benchmark::DoNotOptimize(canvas.DrawText(EntryText(i++ % 1000), r, flags));
    }
    state.SetItemsProcessed(state.iterations());
}
// A narrow and a wide column; the narrow one breaks the text into more lines.
BENCHMARK(MeasureWrappedRows)->Arg(150)->Arg(400);

void DrawWrappedRow(benchmark::State &state)
{
    QImage image(420, 120, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font.Name = QStringLiteral("Segoe UI");
    canvas.Font.Size = 9;
    // Draws the text without filling the background behind it.
    canvas.Brush.Style = bsClear;
    int i = 0;
    for (auto _ : state) {
        TRect r(10, 10, 410, 110);
        canvas.DrawText(EntryText(i++ % 1000), r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawWrappedRow);

void NineSliceCell(benchmark::State &state)
{
    QImage image(420, 60, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TSkinItem item;
    QImage source(32, 32, QImage::Format_RGB32);
    source.fill(Qt::lightGray);
    item.Bitmap().SetImage(source);
    // Splits the 32 by 32 source into corners of 4 by 4, edges 24 long and a centre of 24 by 24.
    item.SetMargins(4, 4, 4, 4);
    for (auto _ : state)
        item.SkinDraw(&canvas, TRect(0, 0, 400, 40), int(state.range(0)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NineSliceCell)->Arg(96)->Arg(144);

} // namespace

// No widgets are used, so a QGuiApplication is enough.
int main(int argc, char **argv) { return RunOffscreenBenchmarks<QGuiApplication>(argc, argv); }
