#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>

// The main routine of a benchmark program that needs a Qt application of
// kind App (QGuiApplication or QApplication) on the offscreen platform.
// Scope is made after the application and lives while the benchmarks run:
// a settings sandbox, for instance, so that no figure touches the real
// user's settings and folders.
struct TNoBenchScope
{};

template<class App, class Scope = TNoBenchScope>
int RunOffscreenBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    [[maybe_unused]] Scope scope;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
