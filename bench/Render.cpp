// Paginating and recording generated documents of 100, 1,000 and 5,000
// entries the way an output does: lay the items out on the recorder, then
// draw every page onto it and take the page picture. Prints the time per
// entry and per page, how the cost grows with the entries, and the most
// measurements any one item needed.
#include "Kestrane.Graphics.Metafile.Classes.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include "BenchTimeReporter.h"
#include "MinutesBenchDocuments.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Texts with more blanks than the documents' own, so that lines break at
// words as minutes do.
QString RandomText(QRandomGenerator &rng)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzäöüß      ABCDEFGHIJKLMNOPQRSTUVWXYZ .,");
    return RandomBenchText(rng, letters, QStringLiteral("\n"));
}

// Items as a minutes design makes them: a title, then every tenth entry a
// headline that must not be left alone at a page bottom, the entries as rows
// of a table with a repeated header, and a printed-on line at the end.
void Fill(TRenderer &r, int entries)
{
    QRandomGenerator rng {quint32(entries)};
    r.ReportBegin(
        0, 0, [](int, int, const TRect &, TRenderObject, TCanvas *) {},
        [](int, int, int, TRenderObject, TCanvas *) { return 120; }, 0,
        [](int, int, const TRect &, TRenderObject, TCanvas *) {},
        [](int, int, int, TRenderObject, TCanvas *) { return 80; }, nullptr);
    r.Margins().SetBounds(200, 150, 150, 150);
    r.DefaultFont().Name = QStringLiteral("DejaVu Sans");
    TRenderText *title = r.AddText(QStringLiteral("Wochenbesprechung"));
    title->Font().Size = 16;
    title->Border().Width = 0;
    TRenderTableEx *table = nullptr;
    bool afterHeadline = false;
    for (int i = 0; i < entries; ++i) {
        if (i % 10 == 0) {
            r.AddSeparator()->SetHeight(40);
            TRenderText *h = r.AddText(QStringLiteral("%1. Abschnitt %1").arg(i / 10 + 1));
            h->Font().Size = 11;
            h->Font().Style = fsBold;
            table = r.AddTable();
            table->SetAutoBorders(true);
            table->Border().Width = 2;
            table->SetBorderEdges(TBorderEdges {ribLeft, ribTop, ribRight, ribBottom, ribVertical, ribHorizontal});
            TRenderRow *head = table->AddHeader();
            head->Border().Width = 2;
            head->AddCell(2, QStringLiteral("Nr."));
            head->AddCell(12, QStringLiteral("Text"));
            head->AddCell(3, QStringLiteral("Wer"));
            head->AddCell(3, QStringLiteral("Wann"));
            afterHeadline = true;
        }
        TRenderRow *row = table->AddRow();
        row->Padding().SetBounds(20, 10, 20, 10);
        row->AddCell(2, QString::number(i + 1));
        row->AddCell(12, RandomText(rng));
        row->AddCell(3, i % 3 == 0 ? QStringLiteral("AB") : QString());
        row->AddCell(3, i % 3 == 0 ? QStringLiteral("nächste Woche") : QString());
        row->SetBreakBeforeAllowed(!afterHeadline);
        afterHeadline = false;
    }
    r.AddText(QStringLiteral("Gedruckt am 26.12.2026 um 08:00"));
}

struct TRunFigures
{
    int Pages = 0;
    int MaxMeasures = 0;
};
std::map<int, TRunFigures> &Figures()
{
    static std::map<int, TRunFigures> figures;
    return figures;
}

const TRect kA4(0, 0, 2100, 2970);

void BM_PaginateAndRecord(benchmark::State &state)
{
    const int entries = int(state.range(0));
    int pages = 0;
    for (auto _ : state) {
        TKVMetaFile rec;
        TRenderer r;
        Fill(r, entries);
        r.ReportRender(&rec, kA4, rec.PixelsPerInch(), rec.PixelsPerInch());
        std::vector<std::unique_ptr<TKVPagePicture>> pictures;
        for (int page = 0; page < r.PageCount(); ++page) {
            rec.Clear();
            r.DrawReport(&rec, page);
            pictures.push_back(rec.TakePicture(kA4.Width(), kA4.Height()));
        }
        benchmark::DoNotOptimize(pictures.data());
        pages = r.PageCount();
        Figures()[entries] = TRunFigures {pages, r.MaxItemMeasures()};
    }
    state.counters["pages"] = pages;
    state.counters["max_measures_per_item"] = Figures()[entries].MaxMeasures;
}

BENCHMARK(BM_PaginateAndRecord)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {100, 1000, 5000}) {
        const double t = reporter.Times["BM_PaginateAndRecord/" + std::to_string(n)];
        const TRunFigures f = Figures()[n];
        if (t > 0 && f.Pages > 0)
            std::printf(
                "%5d entries, %4d pages: %.1f us per entry, %.2f ms per page, at most %d measurements of an item\n", n,
                f.Pages, t * 1e6 / n, t * 1e3 / f.Pages, f.MaxMeasures);
    }
    const double t1 = reporter.Times["BM_PaginateAndRecord/1000"], t5 = reporter.Times["BM_PaginateAndRecord/5000"];
    if (t1 > 0 && t5 > 0)
        std::printf("5,000 entries cost %.2f times 1,000 (linear: 5)\n", t5 / t1);
    benchmark::Shutdown();
    return 0;
}
