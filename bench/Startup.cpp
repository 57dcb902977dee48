// Start of the program to its first painted main window, with its skin and in
// Qt's look, beside a bare main window with a table, all offscreen and in the
// same run.
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Viduzav.Application.h"
#include "PaintWatch.h"
#include "testing/SettingsSandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

void ShowAndWaitForPaint(QWidget *window)
{
    WaitForPaint(window, [window] { window->show(); });
}

// Each returns the time from its start to the first paint, in milliseconds;
// freeing the window afterwards is not counted.
double BareWindow()
{
    QElapsedTimer clock;
    clock.start();
    QMainWindow window;
    auto *table = new QTableWidget(50, 6, &window);
    for (int row = 0; row < 50; ++row)
        table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("Eintrag %1").arg(row)));
    window.setCentralWidget(table);
    window.resize(1200, 800);
    ShowAndWaitForPaint(&window);
    return double(clock.nsecsElapsed()) / 1e6;
}

// Each start finds Qt's look and no skin package loaded, as a program does
// that has just started.
double ProgramWindow(bool skinned)
{
    UnloadSkinPackage();
    QElapsedTimer clock;
    clock.start();
    PrepareApplication();
    if (skinned)
        LoadSkinPackage();
    TFormMain *window = CreateMainWindow();
    ShowAndWaitForPaint(window);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    FreeWindows();
    return elapsed;
}

double PlainProgramWindow() { return ProgramWindow(false); }

double SkinnedProgramWindow() { return ProgramWindow(true); }

double MeanMs(const std::function<double()> &run, int rounds)
{
    double total = 0;
    for (int i = 0; i < rounds; ++i)
        total += run();
    return total / rounds;
}

void BM_BareMainWindowWithTable(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(BareWindow() / 1000.0);
}
BENCHMARK(BM_BareMainWindowWithTable)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProgramStartToFirstPaint(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(PlainProgramWindow() / 1000.0);
}
BENCHMARK(BM_ProgramStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SkinnedProgramStartToFirstPaint(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(SkinnedProgramWindow() / 1000.0);
}
BENCHMARK(BM_SkinnedProgramStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The settings of the runs stay out of the user's own.
    TSettingsSandbox sandbox;
    // Warm every road once, so none pays for the first font and style
    // look-ups of the process alone.
    BareWindow();
    PlainProgramWindow();
    SkinnedProgramWindow();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The two starts of the program take turns, so that a drift of the
    // machine meets both alike.
    constexpr int Rounds = 10;
    double plain = 0;
    double skinned = 0;
    for (int i = 0; i < Rounds; ++i) {
        plain += PlainProgramWindow();
        skinned += SkinnedProgramWindow();
    }
    plain /= Rounds;
    skinned /= Rounds;
    const double bare = MeanMs(BareWindow, Rounds);
    std::printf("bare window %.1f ms, program %.1f ms, ratio %.2f (aim at most 3)\n", bare, plain, plain / bare);
    std::printf("program with its skin %.1f ms, ratio to the program in Qt's look %.2f (aim at most 1.2)\n", skinned,
                skinned / plain);
    return 0;
}
