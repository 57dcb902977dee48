// Typing into a cell of the main window's minutes grid: each keystroke
// writes the text back into the entry, measures the row again and records an
// undo step with a snapshot of the whole document. Types 200
// characters into a text cell in the middle of documents of 1,000 and 10,000
// entries and reports the time per keystroke.
#include "BenchMain.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "MinutesBenchDocuments.h"
#include "testing/SettingsSandbox.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kKeystrokes = 200;

void BM_TypeIntoCell(benchmark::State &state)
{
    const int entries = int(state.range(0));
    TFormMain window;
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();

    TMinutesData document;
    FillBenchDocument(document, entries);
    window.RestoreMinutesData(&document);
    TUndoList &undo = *window.UndoList();
    undo.SetStorePoint(QString(), true);
    TMainGridBinding *binding = window.GridBinding();
    const int row = entries / 2;
    binding->Grid()->SelectCell(row, TMainGridBinding::TextColumn);
    QApplication::processEvents();
    TInplaceEdit *editor = binding->Grid()->InplaceEditor();
    editor->setFocus();
    editor->Deselect();
    const qsizetype before = binding->Item(row)->Text().size();

    int typed = 0;
    for (auto _ : state) {
        const QChar c = QChar(u'a' + typed % 26);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + typed % 26, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        ++typed;
    }
    // Old steps may go when the history outgrows its memory; the text must
    // have taken every keystroke.
    if (binding->Item(row)->Text().size() != before + typed)
        state.SkipWithError("a keystroke was lost");
    state.counters["undo_steps"] = undo.UndoPos();
    state.counters["undo_MB"] = double(undo.MemoryUsage()) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_TypeIntoCell)->Arg(1000)->Arg(10000)->Iterations(kKeystrokes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunOffscreenBenchmarks<QApplication, TSettingsSandbox>(argc, argv); }
