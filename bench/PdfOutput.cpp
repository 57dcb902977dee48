// Writing the PDF of generated documents of 100 and 1,000 entries through the
// Standard design, and of 1,000 entries through each of the other designs,
// against what a Qt developer would reach for: the same entries as an HTML
// table in a QTextDocument printed to a QPdfWriter. All run in the same
// process on the same documents; the times, their ratios to the QTextDocument
// route and to Standard, and how Standard and the QTextDocument route grow
// with the entries are printed at the end. Set KV_BENCH_KEEP_PDF to a folder
// to keep one PDF of each kind for a look.
#include "MinutesBenchDocuments.h"

#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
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

// The built-in designs in the registry's order.
const int kDesignIDs[] = {10, 20, 40, 70, 41, 21, 80};
const int kStandard = 10;

// The default design file of a design, written once.
QString DesignFile(int id)
{
    static std::map<int, QString> files;
    auto known = files.find(id);
    if (known != files.end())
        return known->second;
    const QString f = WorkDir().filePath(QStringLiteral("%1.minutes-design").arg(id));
    DesignClassList()->GetByID(id)->Create()->Design()->SaveToFile(f);
    return files[id] = f;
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
    const int design = int(state.range(0));
    const int entries = int(state.range(1));
    TMinutesData doc;
    FillBenchDocument(doc, entries);
    const QString file = WorkDir().filePath(QStringLiteral("minutes.pdf"));
    int pages = 0;
    for (auto _ : state) {
        TMinutesPDFPrinter printer(&doc);
        printer.SetPDFExportStyles(TPDFExportStyle {DesignFile(design), false, 7});
        printer.Print(file);
        pages = printer.Pictures().Count();
    }
    state.counters["pages"] = pages;
    Keep(file, QStringLiteral("minutes-%1-%2.pdf").arg(design).arg(entries));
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
        QString html =
            QStringLiteral("<h1>%1</h1><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                           "<thead><tr><th>Art</th><th>#/!</th><th>Was?</th><th>Wer?</th><th>Wann?</th><th>Status</"
                           "th></tr></thead>")
                .arg(Escaped(doc.Topic()));
        for (int i = 0; i < doc.Items()->Count(); ++i) {
            const TMinutesItem *item = doc.Items()->Items(i);
            html += QStringLiteral("<tr><td>[%1]</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
                        .arg(Escaped(item->Kind()), Escaped(item->Number()), Escaped(item->Text()),
                             Escaped(item->Owner()), Escaped(item->DueDate()), Escaped(item->Status()));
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

void DesignArgs(benchmark::internal::Benchmark *b)
{
    b->Args({kStandard, 100});
    for (int id : kDesignIDs)
        b->Args({id, 1000});
}

BENCHMARK(BM_MinutesPDF)->Apply(DesignArgs)->Unit(benchmark::kMillisecond);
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
    auto peer = [&](int n) { return reporter.Times["BM_QTextDocumentPDF/" + std::to_string(n)]; };
    auto ours = [&](int id, int n) {
        return reporter.Times["BM_MinutesPDF/" + std::to_string(id) + "/" + std::to_string(n)];
    };
    const double standard = ours(kStandard, 1000);
    for (int id : kDesignIDs) {
        const double t = ours(id, 1000);
        if (t > 0 && peer(1000) > 0 && standard > 0)
            std::printf("1,000 entries, design %2d (%s): %.1f ms, QTextDocument PDF %.1f ms, ratio %.2f (below 1: ours "
                        "faster), %.2f times "
                        "Standard\n",
                        id, qPrintable(DesignClassList()->GetByID(id)->Caption()), t * 1e3, peer(1000) * 1e3,
                        t / peer(1000), t / standard);
    }
    if (ours(kStandard, 100) > 0 && standard > 0 && peer(100) > 0)
        std::printf(
            "1,000 entries cost %.2f times 100 with the Standard design, %.2f times with QTextDocument (linear: 10)\n",
            standard / ours(kStandard, 100), peer(1000) / peer(100));
    benchmark::Shutdown();
    return 0;
}
