// Routing orthogonal connectors among shapes, and writing and reading a
// diagram of 5,000 shapes and 5,000 connectors beside the bare walk over the
// same stored values. After the run: how routing 1,000 connectors grows from
// 100 to 1,000 shapes (against n log n), and the read against the walk.
#include "BenchTimeReporter.h"
#include "BezierConnector.h"
#include "SmartDrawEditor.h"
#include "ValueWalk.h"

#include "rtl/Classes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Shapes on a loose grid, and connectors between random pairs from random
// sides, each stored under its source.
void FillDiagram(TShapeList &list, int shapes, int connectors)
{
    std::mt19937 random(42);
    const int columns = int(std::ceil(std::sqrt(double(shapes))));
    for (int i = 0; i < shapes; ++i) {
        TShape *shape = list.Add<TRectangleShape>();
        shape->SetAsBounds({(i % columns) * 240 + int(random() % 40), (i / columns) * 180 + int(random() % 40),
                            100 + int(random() % 60), 60 + int(random() % 40)});
        shape->SetText(QStringLiteral("Schritt %1").arg(i));
    }
    const TAnchorHandle sides[] = {ahTop, ahRight, ahBottom, ahLeft};
    for (int i = 0; i < connectors; ++i) {
        TShape *source = list.Shapes(int(random() % unsigned(shapes)));
        TShape *destination = list.Shapes(int(random() % unsigned(shapes)));
        if (destination == source)
            destination = list.Shapes((list.IndexOf(source) + 1) % shapes);
        TConnector *c = TConnector::Connect(std::make_unique<TAutoConnector>(&list), source, sides[random() % 4],
                                            destination, sides[random() % 4]);
        c->RecalcPoints();
    }
}

void BM_Route(benchmark::State &state)
{
    TShapeList list;
    FillDiagram(list, int(state.range(0)), 1000);
    for (auto _ : state)
        list.RecalcConnectors(false);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Route)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

QByteArray &LargeDiagram()
{
    static QByteArray bytes = [] {
        TShapeList list;
        FillDiagram(list, 5000, 5000);
        TMemoryStream s;
        list.SaveToStream(&s);
        return s.Bytes();
    }();
    return bytes;
}

void BM_WriteDiagram(benchmark::State &state)
{
    TShapeList list;
    TMemoryStream source(LargeDiagram());
    list.LoadFromStream(&source);
    for (auto _ : state) {
        TMemoryStream s;
        list.SaveToStream(&s);
        benchmark::DoNotOptimize(s.Memory());
    }
}
BENCHMARK(BM_WriteDiagram)->Unit(benchmark::kMillisecond);

void BM_ReadDiagram(benchmark::State &state)
{
    for (auto _ : state) {
        TShapeList list;
        TMemoryStream s(LargeDiagram());
        list.LoadFromStream(&s);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(state.iterations() * LargeDiagram().size());
}
// The read and the walk are weighed by the fastest of several runs: on a busy
// machine a single run says more about the neighbours than about the reader.
BENCHMARK(BM_ReadDiagram)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", FastestOf)
    ->ReportAggregatesOnly(true);

void BM_DiagramValueWalk(benchmark::State &state)
{
    for (auto _ : state) {
        TMemoryStream s(LargeDiagram());
        std::vector<char16_t> characters(size_t(s.Size()) / 2);
        WalkValues(&s, characters);
    }
    state.SetBytesProcessed(state.iterations() * LargeDiagram().size());
}
BENCHMARK(BM_DiagramValueWalk)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", FastestOf)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double small = reporter.Times["BM_Route/100"];
    const double large = reporter.Times["BM_Route/1000"];
    if (small > 0 && large > 0)
        std::printf("routing 1,000 connectors: %.3f ms among 100 shapes, %.3f ms among 1,000: ratio %.2f "
                    "(n log n would allow %.1f)\n",
                    small * 1e3, large * 1e3, large / small, 10 * std::log(1000.0) / std::log(100.0));
    const double read = reporter.Fastest["BM_ReadDiagram"];
    const double walk = reporter.Fastest["BM_DiagramValueWalk"];
    if (read > 0 && walk > 0)
        std::printf("5,000 shapes and 5,000 connectors, fastest of five: read %.2f ms, bare walk %.2f ms, ratio %.2f\n",
                    read * 1e3, walk * 1e3, read / walk);
    return 0;
}
