// The main window's document road on documents of 1,000, 10,000 and 100,000
// entries: opening through OpenDocument up to the first painted grid, and
// saving through SaveDocument, beside the bare document read and write of
// the same files in the same run. All offscreen.
#include "BenchTimeReporter.h"
#include "EventLoopGap.h"
#include "MinutesBenchDocuments.h"
#include "PaintWatch.h"

#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "SmartComps.h"
#include "testing/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const int kSizes[] = {1000, 10000, 100000};
// The warm-up before each benchmark, which its name then carries.
constexpr double kWarmUpSeconds = 0.5;

std::string WarmUpName()
{
    char name[40];
    std::snprintf(name, sizeof name, "/min_warmup_time:%0.3f", kWarmUpSeconds);
    return name;
}

TSettingsSandbox *Sandbox = nullptr;
TFormMain *Window = nullptr;
std::map<int, QString> Files;

QString DocumentFile(int entries)
{
    auto found = Files.find(entries);
    if (found != Files.end())
        return found->second;
    TMinutesData document;
    FillBenchDocument(document, entries);
    const QString fileName = Sandbox->Path(QStringLiteral("road-%1.mnkt").arg(entries));
    document.SaveToFile(fileName);
    return Files[entries] = fileName;
}

// The longest block of the event loop while it runs for a while after a step.
double LongestBlockMs(int runMs)
{
    QElapsedTimer clock;
    clock.start();
    return LongestEventLoopGapMs([&] { return clock.elapsed() < runMs; });
}

// The work an open leaves for after its first paint (the rows measured in
// slices, the first undo step, freeing the previous rows) is done before the
// next open, as a user who opens one document after another would see it.
void FinishWorkAfterOpen()
{
    QElapsedTimer clock;
    clock.start();
    while ((Window->Grid()->HeightsPending() || Window->UndoList()->Settling()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 150);
}

double OpenToFirstPaintMs(const QString &fileName)
{
    const double ms = WaitForPaint(Window->Grid()->viewport(), [&] { Window->OpenDocument(fileName, false); });
    FinishWorkAfterOpen();
    return ms;
}

void BM_BareRead(benchmark::State &state)
{
    const QString fileName = DocumentFile(int(state.range(0)));
    for (auto _ : state) {
        TMinutesData document;
        document.LoadFromFile(fileName);
        benchmark::DoNotOptimize(document.Items()->Count());
    }
}

void BM_BareWrite(benchmark::State &state)
{
    TMinutesData document;
    document.LoadFromFile(DocumentFile(int(state.range(0))));
    const QString target = Sandbox->Path(QStringLiteral("bare-%1.mnkt").arg(state.range(0)));
    for (auto _ : state)
        document.SaveToFile(target);
}

void BM_OpenDocument(benchmark::State &state)
{
    const QString fileName = DocumentFile(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(OpenToFirstPaintMs(fileName) / 1000.0);
}

void BM_SaveDocument(benchmark::State &state)
{
    Window->OpenDocument(DocumentFile(int(state.range(0))), false);
    for (auto _ : state)
        Window->SaveDocument(false, QString());
}

// Each is timed after half a second of the same work: the first runs of the
// process grow its heap, page by page from the kernel, and the open (which
// holds two documents for a moment) would pay for that in its few timed runs
// where the read, with many more, hardly does.
void Sizes(benchmark::internal::Benchmark *b)
{
    for (int entries : kSizes)
        b->Arg(entries);
    b->Unit(benchmark::kMillisecond);
    b->MinWarmUpTime(kWarmUpSeconds);
}

BENCHMARK(BM_BareRead)->Apply(Sizes);
BENCHMARK(BM_OpenDocument)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_BareWrite)->Apply(Sizes);
BENCHMARK(BM_SaveDocument)->Apply(Sizes);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSettingsSandbox sandbox;
    Sandbox = &sandbox;
    // No question may wait for an answer in a measured run.
    SetMsgDlgHook([](const QString &text, TMsgDlgType, TMsgDlgButtons) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return int(mrNo);
    });
    auto window = std::make_unique<TFormMain>();
    Window = window.get();
    window->resize(1200, 800);
    window->show();
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto time = [&](const char *name, int entries) {
        return reporter.Times[std::string(name) + "/" + std::to_string(entries) + WarmUpName() +
                              (std::string(name) == "BM_OpenDocument" ? "/manual_time" : "")];
    };
    for (int entries : kSizes) {
        const double read = time("BM_BareRead", entries), open = time("BM_OpenDocument", entries);
        const double write = time("BM_BareWrite", entries), save = time("BM_SaveDocument", entries);
        Window->OpenDocument(DocumentFile(entries), false);
        const double block = LongestBlockMs(1500);
        std::printf("%6d entries: open %.0f ms / read %.0f ms = %.2f (aim at most 3), save %.0f ms / write %.0f ms = "
                    "%.2f (aim at most 1.5), longest block after the open %.0f ms (aim at most 100)\n",
                    entries, open * 1e3, read * 1e3, read > 0 ? open / read : 0.0, save * 1e3, write * 1e3,
                    write > 0 ? save / write : 0.0, block);
    }
    const double open1k = time("BM_OpenDocument", 1000), open100k = time("BM_OpenDocument", 100000);
    std::printf("opening grows %.0f times from 1,000 to 100,000 entries (linear: 100)\n",
                open1k > 0 ? open100k / open1k : 0.0);
    window->SetIsDirty(false);
    return 0;
}
