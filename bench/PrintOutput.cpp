// Printing a generated document of 1,000 entries through the Standard design
// onto a printer's PDF output (QPrinter in PDF format), the way the print
// page and the design preview print: the document laid out into page
// pictures, which are replayed onto the printer. Beside it, in the same run,
// the PDF export of the same document. The print path should cost at most
// 1.2 times the export; the ratio is printed at the end. Each is run a few
// times and its fastest run counts, in processor time, so that a machine
// busy with other work weighs on both alike.
#include "MinutesBenchDocuments.h"

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "ui/ApplicationFonts.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kStandard = 10;
constexpr int kA4 = 7;

QTemporaryDir &WorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString StandardFile()
{
    static const QString file = [] {
        const QString f = WorkDir().filePath(QStringLiteral("Standard.minutes-design"));
        DesignClassList()->GetByID(kStandard)->Create()->Design()->SaveToFile(f);
        return f;
    }();
    return file;
}

void BM_PdfExport(benchmark::State &state)
{
    TMinutesData doc;
    FillBenchDocument(doc, int(state.range(0)));
    const QString file = WorkDir().filePath(QStringLiteral("export.pdf"));
    int pages = 0;
    for (auto _ : state) {
        TMinutesPDFPrinter printer(&doc);
        printer.SetPDFExportStyles(TPDFExportStyle {StandardFile(), false, kA4});
        printer.Print(file);
        pages = printer.Pictures().Count();
    }
    state.counters["pages"] = pages;
}

void BM_PrintToPdfPrinter(benchmark::State &state)
{
    TMinutesData doc;
    FillBenchDocument(doc, int(state.range(0)));
    const QString file = WorkDir().filePath(QStringLiteral("printed.pdf"));
    int pages = 0;
    for (auto _ : state) {
        TRenderer renderer;
        std::unique_ptr<TMinutesDataRenderDesign> design = CreateDesignFromFile(StandardFile());
        design->SetRenderer(&renderer);
        design->SetMinutesData(&doc);
        TPictureList pictures;
        RenderPagePictures(design.get(), TMinutesPDFPrinter::PaperPageRect(kA4, false), pictures);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(TMinutesPDFPrinter::PaperPageSize(kA4));
        PrintPagePictures(&printer, pictures);
        pages = pictures.Count();
    }
    state.counters["pages"] = pages;
}

BENCHMARK(BM_PdfExport)->Arg(1000)->Iterations(2)->Repetitions(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintToPdfPrinter)->Arg(1000)->Iterations(2)->Repetitions(4)->Unit(benchmark::kMillisecond);

// The console report, and for each benchmark its fastest repetition's
// processor time per iteration in seconds.
class TFastestReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double seconds = run.cpu_accumulated_time / double(run.iterations);
            double &fastest = Fastest[run.run_name.function_name];
            if (fastest == 0 || seconds < fastest)
                fastest = seconds;
        }
    }
    std::map<std::string, double> Fastest;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationFonts::RegisterProgramFonts();
    benchmark::Initialize(&argc, argv);
    TFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double exported = reporter.Fastest["BM_PdfExport"];
    const double printed = reporter.Fastest["BM_PrintToPdfPrinter"];
    if (exported > 0 && printed > 0)
        std::printf("1,000 entries, fastest run in processor time: printing to a PDF printer %.1f ms, PDF export "
                    "%.1f ms, ratio %.2f (aim at most 1.2)\n",
                    printed * 1e3, exported * 1e3, printed / exported);
    benchmark::Shutdown();
    return 0;
}
