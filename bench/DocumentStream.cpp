// Writing and reading generated minutes documents of 1,000 and 10,000
// entries, against a plain read of the same file's bytes into memory. The
// ratio of the two read times is printed after the run.
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "MinutesBenchDocuments.h"
#include "SmartStreams.h"
#include "ValueWalk.h"

#include "rtl/Classes.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Hands the caller sole ownership of a freshly filled document: BM_Write keeps its copy for the
// whole run, while FileFor drops its copy as soon as the file is saved.
std::unique_ptr<TMinutesData> MakeDocument(int entries)
{
    auto doc = std::make_unique<TMinutesData>();
    FillBenchDocument(*doc, entries);
    return doc;
}

// Holds the generated files the reading benchmarks share, one for each entry count. QTemporaryDir
// deletes the directory with its files when the fixture is destroyed.
struct Fixture
{
    QTemporaryDir Dir;
    std::map<int, QString> Files;

    const QString &FileFor(int entries)
    {
        QString &name = Files[entries];
        // The map inserts an empty name for a count it has not seen, so empty means not yet
        // written. For 1000 the file becomes doc1000.mnkt, and later calls return that name
        // without writing again. References into a std::map survive further insertions, so callers
        // may hold on to the result.
        if (name.isEmpty()) {
            name = Dir.filePath(QStringLiteral("doc%1.mnkt").arg(entries));
            MakeDocument(entries)->SaveToFile(name);
        }
        return name;
    }
};

Fixture &Files()
{
    // Built at the first call, so a run of BM_Write alone creates no directory, and destroyed at
    // program exit, after the last benchmark.
    static Fixture fixture;
    return fixture;
}

void BM_Write(benchmark::State &state)
{
    auto doc = MakeDocument(int(state.range(0)));
    for (auto _ : state) {
        // A new stream for each pass keeps the output from piling up behind the previous one; the
        // growth of its memory is therefore part of the time.
        TMemoryStream s;
        doc->SaveToStream(&s);
        benchmark::DoNotOptimize(s.Memory());
    }
}

void BM_Read(benchmark::State &state)
{
    // Fetched before the loop because the first call for a size generates and saves the document,
    // which must not be timed.
    const QString &name = Files().FileFor(int(state.range(0)));
    for (auto _ : state) {
        // Constructing and destroying the document fall inside the timed loop, so the result is
        // the cost of a whole load and release.
        TMinutesData doc;
        doc.LoadFromFile(name);
        benchmark::DoNotOptimize(doc.Items()->Count());
    }
    state.SetBytesProcessed(state.iterations() * QFile(name).size());
}

void BM_PlainRead(benchmark::State &state)
{
    const QString &name = Files().FileFor(int(state.range(0)));
    for (auto _ : state) {
        // The file is opened and closed again in each pass, because BM_Read starts from a file
        // name as well.
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * QFile(name).size());
}

// The walk after a plain read, over the bytes in memory.
void BM_ValueWalk(benchmark::State &state)
{
    const QString &name = Files().FileFor(int(state.range(0)));
    for (auto _ : state) {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        TMemoryStream bytes(f.readAll());
        // Room for one 16-bit character per two bytes: 1,000 bytes give 500 characters. Allocating
        // and zeroing the buffer is timed along with the walk.
        std::vector<char16_t> characters(size_t(bytes.Size()) / 2);
        WalkValues(&bytes, characters);
    }
}

// The walk through the 32 KiB buffered file stream documents are read with.
void BM_BufferedValueWalk(benchmark::State &state)
{
    const QString &name = Files().FileFor(int(state.range(0)));
    for (auto _ : state) {
        TBufferedFileStream file(name, fmOpenRead | fmShareDenyNone);
        std::vector<char16_t> characters(size_t(file.Size()) / 2);
        WalkValues(&file, characters);
    }
}

// The unit and the arguments are tied to the code below: the reporter converts from microseconds,
// and main looks the times up by names such as BM_Read/1000.
BENCHMARK(BM_Write)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferedValueWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every run so the ratios can be printed.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark, else its one run.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // The run name carries no aggregate suffix, so a median lands under the same key and
            // replaces the first repetition stored there. A time of 2,500 microseconds is kept as
            // 0.0025 seconds, which main prints as 2.500 ms.
            if (run.run_type == Run::RT_Aggregate || !Times.count(run.run_name.str()))
                Times[run.run_name.str()] = run.GetAdjustedRealTime() / 1e6; // all run in microseconds
        }
    }
    std::map<std::string, double> Times; // seconds per iteration
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {1000, 10000}) {
        const std::string suffix = "/" + std::to_string(n);
        // Looking up a benchmark that was filtered out on the command line inserts a zero, and the
        // checks below then skip its line instead of dividing by it.
        const double read = reporter.Times["BM_Read" + suffix];
        const double plain = reporter.Times["BM_PlainRead" + suffix];
        const double walk = reporter.Times["BM_ValueWalk" + suffix];
        const double bufferedWalk = reporter.Times["BM_BufferedValueWalk" + suffix];
        if (read > 0 && plain > 0)
            std::printf("%6d entries: document read %.3f ms, plain read %.3f ms, ratio %.2f\n", n, read * 1e3,
                        plain * 1e3, read / plain);
        if (walk > 0 && plain > 0)
            std::printf("%6d entries: bare walk over the values in memory %.3f ms, %.2f times the plain read\n", n,
                        walk * 1e3, walk / plain);
        if (bufferedWalk > 0 && plain > 0)
            std::printf("%6d entries: bare walk through the buffered file %.3f ms, %.2f times the plain read\n", n,
                        bufferedWalk * 1e3, bufferedWalk / plain);
    }
    // Ten times the entries should give a ratio near 10 if reading grows linearly; a clearly
    // higher one means the cost per entry rises with the size.
    const double r1 = reporter.Times["BM_Read/1000"], r10 = reporter.Times["BM_Read/10000"];
    if (r1 > 0 && r10 > 0)
        std::printf("read time 10,000 vs 1,000 entries: %.2f times\n", r10 / r1);
    benchmark::Shutdown();
    return 0;
}
