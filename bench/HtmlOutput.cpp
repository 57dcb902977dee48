// The HTML page of a generated document of 10,000 entries against the
// document's bare write into memory, in the same run; the ratio is printed
// at the end (the page should cost at most twice the write).
#include "MinutesBenchDocuments.h"

#include "Kestrane.Tools.Viduzav.Renderer.HTML.Mobile.h"

#include <QGuiApplication>

#include "BenchTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kEntries = 10000;

// Writing gives entries their GUIDs; the first write does that for both runs.
TMinutesData &Document()
{
    static TMinutesData *doc = [] {
        auto *d = new TMinutesData;
        FillBenchDocument(*d, kEntries);
        TMemoryStream warm;
        d->SaveToStream(&warm);
        return d;
    }();
    return *doc;
}

void BM_HtmlPage(benchmark::State &state)
{
    TMinutesData &doc = Document();
    QStringList lines;
    for (auto _ : state) {
        TMinutesDataRendererHTMLMobileOriginal html(&doc);
        html.AssignTo(lines);
        benchmark::DoNotOptimize(lines.size());
    }
    qsizetype chars = 0;
    for (const QString &line : lines)
        chars += line.size() + 2;
    state.counters["chars"] = double(chars);
}

void BM_DocumentWrite(benchmark::State &state)
{
    TMinutesData &doc = Document();
    qint64 bytes = 0;
    for (auto _ : state) {
        TMemoryStream stream;
        doc.SaveToStream(&stream);
        bytes = stream.Size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(BM_HtmlPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double page = reporter.Times["BM_HtmlPage"], write = reporter.Times["BM_DocumentWrite"];
    if (page > 0 && write > 0)
        std::printf("%d entries: HTML page %.1f ms, document write %.1f ms, ratio %.2f (aim: at most 2)\n", kEntries,
                    page * 1e3, write * 1e3, page / write);
    benchmark::Shutdown();
    return 0;
}
