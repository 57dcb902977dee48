// Printing a generated document of 1,000 entries through the Standard design
// onto a printer's PDF output (QPrinter in PDF format), the way the print
// page and the design preview print: the document laid out into page
// pictures, which are replayed onto the printer. Beside it, in the same run,
// the PDF export of the same document. The print path should cost at most
// 1.2 times the export; the ratio is printed at the end.
#include "MinutesBenchDocuments.h"

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "ui/ApplicationFonts.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include "BenchTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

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

BENCHMARK(BM_PdfExport)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintToPdfPrinter)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationFonts::RegisterProgramFonts();
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto timeOf = [&](const std::string &prefix) {
        for (const auto &[name, seconds] : reporter.Times)
            if (name.rfind(prefix, 0) == 0)
                return seconds;
        return 0.0;
    };
    const double exported = timeOf("BM_PdfExport/1000");
    const double printed = timeOf("BM_PrintToPdfPrinter/1000");
    if (exported > 0 && printed > 0)
        std::printf("1,000 entries: printing to a PDF printer %.1f ms, PDF export %.1f ms, ratio %.2f (aim at most "
                    "1.2)\n",
                    printed * 1e3, exported * 1e3, printed / exported);
    benchmark::Shutdown();
    return 0;
}
