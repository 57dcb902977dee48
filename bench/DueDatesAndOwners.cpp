// Parsing 100,000 due-date phrases of every form beside a bare lower-casing
// of the same texts, and detecting the owners in documents of 2,500 to
// 10,000 entries with 30 participants: the detection must stay under
// 100 ms for 10,000 entries and grow linearly with them.
#include "BenchTimeReporter.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.DueDate.Parser.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.h"
#include "rtl/DateUtils.h"
#include "testing/SettingsSandbox.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPhrases = 100000;

// Repeats the 28 forms in turn until kPhrases texts are made. As 100,000 is 28 times 3,571 plus
// 12, the first 12 forms occur once more than the others.
QStringList Phrases()
{
    // clang-format off
    const QStringList forms = {
        "heute", "Morgen", "übermorgen", "nächste Woche", "ende des monats", "ende der woche",
        "12.3", "12.03.2026", "11/12/2025", "2025-11-12", "5.2025", "2025", "12.03.",
        "in 3 tagen", "vor 2 Wochen", "in 2 monaten", "KW 12", "kw 12/2026",
        "anfang quartal 3", "ende quartal 2", "dezember", "märz 2027", "Ende März",
        "bis ende märz", "mitte april", "im mai", "irgendwann", "sobald wie möglich"};
    // clang-format on
    QStringList phrases;
    phrases.reserve(kPhrases);
    for (int i = 0; i < kPhrases; ++i)
        phrases << forms.at(i % forms.size()) + QString(); // each its own text, as a document has them
    return phrases;
}

// Built once and shared, so the parser and the lower-casing work on the same texts. Both
// benchmarks call this before their loops, which keeps the building out of the times.
const QStringList &BenchPhrases()
{
    static const QStringList phrases = Phrases();
    return phrases;
}

void BM_ParseDueDates(benchmark::State &state)
{
    const QStringList &phrases = BenchPhrases();
    // Fixed dates in place of the clock give the parser the same input on whatever day the
    // benchmark runs.
    const TDateTime reference = EncodeDate(2026, 3, 18);
    const TDate today = EncodeDate(2026, 3, 20);
    int recognised = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter shows the phrases recognised in one pass and not a
        // sum that grows with the number of iterations.
        recognised = 0;
        for (const QString &phrase : phrases) {
            // Starts from zero for each phrase, so no date is carried over from the phrase before.
            TDateTime date = 0;
            recognised += ParseDueDate(phrase, date, reference, today);
        }
    }
    state.counters["recognised"] = recognised;
}

// The yardstick for the parser: one new lower-cased string per phrase. The total length is used
// after the loop so that the compiler cannot drop the work.
void BM_BareToLower(benchmark::State &state)
{
    const QStringList &phrases = BenchPhrases();
    qsizetype length = 0;
    for (auto _ : state)
        for (const QString &phrase : phrases) {
            const QString lowered = phrase.toLower();
            benchmark::DoNotOptimize(lowered.constData());
            length += lowered.size();
        }
    benchmark::DoNotOptimize(length);
}

// Entries with owner texts of initials, remarks and dates, and texts that
// name some of them; 30 participants, a third of the entries tasks.
std::unique_ptr<TMinutesData> OwnersDocument(int entries)
{
    auto document = std::make_unique<TMinutesData>();
    QStringList initials;
    for (int i = 0; i < 30; ++i) {
        // The letters wrap after 26 participants, so the last four get an X to stay distinct: 0
        // gives AA, 1 gives BH, and 26 gives AAX.
        const QString text = QString(QChar(u'A' + i % 26)) + QChar(u'A' + (i * 7) % 26) + (i >= 26 ? "X" : "");
        initials << text;
        TMinutesContact *contact = document->Contacts()->Add();
        contact->SetKuerzel(text);
        contact->SetFullName(QStringLiteral("Person %1").arg(i));
    }
    // AB and CD belong to no participant: the generated initials that begin with A or C are AA,
    // AAX, CO and COX.
    document->SetDescription(QStringLiteral("Besprechung mit AB, CD und dem Team"));
    for (int i = 0; i < entries; ++i) {
        TMinutesItem *item = document->Items()->Add();
        // Kinds repeat every 3 entries and owner forms every 4, so within 12 entries each owner
        // form meets both kinds.
        item->SetKind(i % 3 == 0 ? QString(ikTask) : QString(ikFinding));
        const QString first = initials.at(i % 30);
        // Stepping by 11 reaches all 30 initials, but meets the first one whenever i is a multiple
        // of 3. Entry 1 is owned by "BH, LZ (bis Montag)", entry 9 by "JL, JL (bis Montag)", so
        // owner texts with a repeated name occur too.
        const QString second = initials.at((i * 11) % 30);
        switch (i % 4) {
        case 0: item->SetOwner(first); break;
        case 1: item->SetOwner(first + QStringLiteral(", ") + second + QStringLiteral(" (bis Montag)")); break;
        // XY is no participant; it is the contact that TBenchScope stores with the provider.
        case 2: item->SetOwner(first + QStringLiteral("/XY ggf. KW12")); break;
        // Only odd numbers get here, so i % 50 yields 25 different team names: entry 3 gives Team
        // 3, entry 51 gives Team 1.
        default: item->SetOwner(QStringLiteral("Team ") + QString::number(i % 50)); break;
        }
        item->SetText(
            QStringLiteral("Punkt %1: %2 klärt mit %3 den Entwurf und die Termine").arg(i).arg(first, second));
    }
    return document;
}

void BM_DetectOwners(benchmark::State &state)
{
    const auto document = OwnersDocument(int(state.range(0)));
    int candidates = 0;
    for (auto _ : state) {
        // A new detector for each pass, so no candidates remain from the last one and its set-up
        // is timed too. The document is built once, outside the loop, and outlives every detector.
        TShortcutDetector detector(document.get());
        detector.Init();
        detector.ComputePossibleShortcuts();
        candidates = detector.PossibleShortcuts()->Count();
    }
    state.counters["candidates"] = candidates;
}

// The stored contacts the detector asks, as the program has them.
struct TBenchScope
{
    TBenchScope()
    {
        // The list takes ownership of the provider; the cast only gets back the type just handed
        // over, which the calls below need.
        auto *provider = static_cast<TRegistryContactProviderMinutes *>(
            ContactProviders().Add(std::make_unique<TRegistryContactProviderMinutes>()));
        provider->ConnectTo(&SettingsStore);
        TMinutesContact stored;
        stored.SetKuerzel(QStringLiteral("XY"));
        provider->StoreContact(QStringLiteral("XY"), stored);
    }
    // Members are constructed before the constructor's body runs, so the sandbox is in place
    // before the provider is connected to the settings store.
    TSettingsSandbox Sandbox;
};

} // namespace

BENCHMARK(BM_ParseDueDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareToLower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectOwners)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must exist before the benchmarks run, as it registers the provider with the stored contact,
    // and it lives until main returns.
    TBenchScope scope;
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double parse = reporter.Times["BM_ParseDueDates"];
    const double lower = reporter.Times["BM_BareToLower"];
    const double d2500 = reporter.Times["BM_DetectOwners/2500"];
    const double d10000 = reporter.Times["BM_DetectOwners/10000"];
    std::printf("%d phrases: parse %.1f ms / lower-casing %.1f ms = %.1f (aim at most 10)\n", kPhrases, parse * 1e3,
                lower * 1e3, lower > 0 ? parse / lower : 0);
    // The ratio compares 10,000 with 2,500 entries: 15 ms growing to 60 ms would print 4.00, while
    // quadratic growth would come out near 16. Without a time for 2,500 it prints 0 instead of
    // dividing by zero.
    std::printf("owners of 10,000 entries, 30 participants: %.1f ms (aim under 100); 4 times the entries take %.2f "
                "times as long (linear: 4)\n",
                d10000 * 1e3, d2500 > 0 ? d10000 / d2500 : 0);
    return 0;
}
