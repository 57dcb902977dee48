// Closing the main window on a document of 100,000 entries beside the bare
// destruction of the same document, in the same run: what closing adds to
// freeing the document is the window's own cost.
#include "BenchMain.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "MinutesBenchDocuments.h"
#include "os/CommandLine.h"
#include "os/KnownFolders.h"
#include "testing/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_DestroyDocument(benchmark::State &state)
{
    for (auto _ : state) {
        auto document = std::make_unique<TMinutesData>();
        FillBenchDocument(*document, int(state.range(0)));
        QElapsedTimer timer;
        timer.start();
        document.reset();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// The window opens the document from its file as at a start with a file
// name, with the first undo step that opening records.
void BM_CloseWindowOnDocument(benchmark::State &state)
{
    const QString fileName = KnownFolders::UserDataFolder() + QStringLiteral("Gross.mnkt");
    {
        TMinutesData document;
        FillBenchDocument(document, int(state.range(0)));
        document.SaveToFile(fileName);
    }
    CommandLine::SetArguments({QStringLiteral("Kestrane.Viduzav"), fileName});
    for (auto _ : state) {
        auto window = std::make_unique<TFormMain>();
        window->resize(1200, 800);
        window->show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window->close();
        window.reset();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

} // namespace

BENCHMARK(BM_DestroyDocument)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseWindowOnDocument)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunOffscreenBenchmarks<QApplication, TSettingsSandbox>(argc, argv); }
