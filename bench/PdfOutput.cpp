// Writing the PDF of generated documents of 100 and 1,000 entries through the
// Standard design, against what a Qt developer would reach for: the same
// entries as an HTML table in a QTextDocument printed to a QPdfWriter. Both
// run in the same process on the same documents; the times, their ratio and
// how each grows with the entries are printed at the end. Set
// KV_BENCH_KEEP_PDF to a folder to keep one PDF of each kind for a look.
#include "MinutesBenchDocuments.h"

#include "KV.Viduzav.Renderer.Design.Standard.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "ui/ApplicationFonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include "BenchTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

QTemporaryDir &WorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString DesignFile()
{
    static const QString file = [] {
        const QString f = WorkDir().filePath(QStringLiteral("Standard.minutes-design"));
        TMinutesDataRenderDesignStandard design;
        design.InitDesign();
        design.Design()->SaveToFile(f);
        return f;
    }();
    return file;
}

void Keep(const QString &file, const QString &name)
{
    const QString folder = qEnvironmentVariable("KV_BENCH_KEEP_PDF");
    if (folder.isEmpty())
        return;
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(file, QDir(folder).filePath(name));
}

void BM_MinutesPDF(benchmark::State &state)
{
    const int entries = int(state.range(0));
    TMinutesData doc;
    FillBenchDocument(doc, entries);
    const QString file = WorkDir().filePath(QStringLiteral("minutes.pdf"));
    int pages = 0;
    for (auto _ : state) {
        TMinutesPDFPrinter printer(&doc);
        printer.SetPDFExportStyles(TPDFExportStyle{DesignFile(), false, 7});
        printer.Print(file);
        pages = printer.Pictures().Count();
    }
    state.counters["pages"] = pages;
    Keep(file, QStringLiteral("minutes-%1.pdf").arg(entries));
}

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

void BM_QTextDocumentPDF(benchmark::State &state)
{
    const int entries = int(state.range(0));
    TMinutesData doc;
    FillBenchDocument(doc, entries);
    const QString file = WorkDir().filePath(QStringLiteral("textdocument.pdf"));
    for (auto _ : state) {
        QString html = QStringLiteral("<h1>%1</h1><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                                      "<thead><tr><th>Art</th><th>#/!</th><th>Was?</th><th>Wer?</th><th>Wann?</th><th>Status</th></tr></thead>")
                           .arg(Escaped(doc.Topic()));
        for (int i = 0; i < doc.Items()->Count(); ++i) {
            const TMinutesItem *item = doc.Items()->Items(i);
            html += QStringLiteral("<tr><td>[%1]</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
                        .arg(Escaped(item->Kind()), Escaped(item->Number()), Escaped(item->Text()), Escaped(item->Owner()),
                             Escaped(item->DueDate()), Escaped(item->Status()));
        }
        html += QStringLiteral("</table>");
        QTextDocument text;
        text.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        text.setHtml(html);
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(doc.Topic());
        text.print(&writer);
    }
    Keep(file, QStringLiteral("textdocument-%1.pdf").arg(entries));
}

BENCHMARK(BM_MinutesPDF)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentPDF)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ApplicationFonts::RegisterProgramFonts();
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char *name, int n) { return reporter.Times[std::string(name) + "/" + std::to_string(n)]; };
    for (int n : {100, 1000}) {
        const double ours = t("BM_MinutesPDF", n), peer = t("BM_QTextDocumentPDF", n);
        if (ours > 0 && peer > 0)
            std::printf("%5d entries: design PDF %.1f ms, QTextDocument PDF %.1f ms, ratio %.2f (below 1: ours faster)\n", n, ours * 1e3,
                        peer * 1e3, ours / peer);
    }
    if (t("BM_MinutesPDF", 100) > 0 && t("BM_MinutesPDF", 1000) > 0)
        std::printf("1,000 entries cost %.2f times 100 with the design, %.2f times with QTextDocument (linear: 10)\n",
                    t("BM_MinutesPDF", 1000) / t("BM_MinutesPDF", 100), t("BM_QTextDocumentPDF", 1000) / t("BM_QTextDocumentPDF", 100));
    benchmark::Shutdown();
    return 0;
}
