// Laying out a text of many paragraphs measures every word and breaks every
// line again; the cost should grow with the number of paragraphs and no
// faster. The benchmark lays out 100 to 1,000 paragraphs of about 40 words
// each, the measuring included and without it.

#include "BenchMain.h"
#include "SmartTextDrawClasses.h"
#include "SmartTextDrawStandardClasses.h"
#include "rtl/Canvas.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void FillText(TTextRenderer &text, int paragraphs)
{
    TFont font;
    font.Name = QStringLiteral("Segoe UI");
    font.Size = 9;
    const TParagraphAlignment alignments[] = {paLeft, paBlock, paCenter, paRight};
    for (int i = 0; i < paragraphs; ++i) {
        auto paragraph = std::make_unique<TParagraph>();
        paragraph->SetAlignment(alignments[i % 4]);
        paragraph->SetMargin(TRect(10, 4, 10, 4));
        SmartTextDraw::AddWords(*paragraph,
                                QStringLiteral("Absatz %1: Die Teilnehmer besprechen den Stand der Arbeiten, legen die "
                                               "nächsten Schritte fest und vereinbaren, bis zur folgenden Sitzung die "
                                               "offenen Punkte zu klären und die Ergebnisse allen Beteiligten "
                                               "rechtzeitig vor dem nächsten Termin zukommen zu lassen.")
                                    .arg(i),
                                font);
        text.Paragraphs().Add(std::move(paragraph));
    }
}

void LayoutParagraphs(benchmark::State &state)
{
    TTextRenderer text;
    FillText(text, int(state.range(0)));
    TCanvas canvas;
    for (auto _ : state) {
        text.PreFormat(&canvas);
        text.CalcSize(420);
        benchmark::DoNotOptimize(text.Format(TRect(0, 0, 420, 0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LayoutParagraphs)
    ->RangeMultiplier(2)
    ->Range(125, 1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Breaking lines alone, as a resize does once the words are measured.
void BreakLines(benchmark::State &state)
{
    TTextRenderer text;
    FillText(text, int(state.range(0)));
    TCanvas canvas;
    text.PreFormat(&canvas);
    int width = 420;
    for (auto _ : state) {
        width = width == 420 ? 380 : 420;
        text.CalcSize(width);
        benchmark::DoNotOptimize(text.Format(TRect(0, 0, width, 0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BreakLines)->RangeMultiplier(2)->Range(125, 1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks<QGuiApplication>(argc, argv); }
