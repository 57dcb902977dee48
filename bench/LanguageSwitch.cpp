// Output in another language than the interface's: switching to a language's
// instance and translating the 2,000 most used texts, beside a bare hash
// look-up of the same keys in the same run. The texts are the program's own,
// read from its templates; where there are fewer than 2,000, the list is
// walked again, as a page of output asks for the same captions over and
// over. The aim is one frame (16 ms); loading a language's catalogs the
// first time is timed on its own.
#include "BenchTimeReporter.h"

#include "GnuGetTextEx.h"
#include "i18n/GnuGetText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kTexts = 2000;

// The msgids of the program's templates, in their order.
QStringList TemplateTexts()
{
    QStringList texts;
    const QDir folder(QStringLiteral(KV_TEMPLATES_DIR "/default"));
    const QRegularExpression msgid(QStringLiteral("^msgid \"(.*)\"$"));
    for (const QString &name : folder.entryList({QStringLiteral("*.pot")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const auto match = msgid.match(line);
            // Texts on one line are enough for a measure; the header's
            // empty msgid is none.
            if (match.hasMatch() && !match.captured(1).isEmpty())
                texts.append(match.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\"")));
        }
    }
    return texts;
}

const QStringList &Texts()
{
    static const QStringList texts = [] {
        const QStringList all = TemplateTexts();
        QStringList used;
        for (int i = 0; i < kTexts && !all.isEmpty(); ++i)
            used.append(all.at(i % all.size()));
        return used;
    }();
    return texts;
}

// Two languages in turn, as an output in French after one in Polish.
void BM_SwitchAndTranslate(benchmark::State &state)
{
    const QString languages[] = {QStringLiteral("fr"), QStringLiteral("pl")};
    for (const QString &code : languages)
        LanguageInstances().GetByTLD(code); // loaded before the measure
    int turn = 0;
    for (auto _ : state) {
        const QString &code = languages[turn++ % 2];
        qsizetype chars = 0;
        for (const QString &text : Texts())
            chars += TranslateTo(text, code).size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_BareHashLookUp(benchmark::State &state)
{
    QHash<QString, QString> table;
    for (const QString &text : Texts())
        table.insert(text, text);
    for (auto _ : state) {
        qsizetype chars = 0;
        for (const QString &text : Texts())
            chars += table.value(text).size();
        benchmark::DoNotOptimize(chars);
    }
}

// A language's catalogs loaded into a new instance.
void BM_LoadLanguage(benchmark::State &state)
{
    for (auto _ : state) {
        auto instance = std::make_unique<TGnuGettextInstance>();
        instance->UseLanguage(QStringLiteral("ru"));
        benchmark::DoNotOptimize(instance->gettext(Texts().first()));
    }
}

BENCHMARK(BM_SwitchAndTranslate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHashLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLanguage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (Texts().size() < kTexts) {
        std::fprintf(stderr, "no templates found under %s\n", KV_TEMPLATES_DIR);
        return 1;
    }
    // A measure of look-ups that find nothing would say nothing.
    const QString sample = QStringLiteral("Neues Protokoll");
    if (TranslateTo(sample, QStringLiteral("fr")) == sample || TranslateTo(sample, QStringLiteral("pl")) == sample) {
        std::fprintf(stderr, "no French or Polish catalog beside the program\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double translate = reporter.Times["BM_SwitchAndTranslate"];
    const double bare = reporter.Times["BM_BareHashLookUp"];
    std::printf("switching the language and translating %d texts: %.2f ms (aim under 16), bare hash look-up %.2f ms, "
                "ratio %.1f; loading a language's catalogs %.2f ms\n",
                kTexts, translate * 1e3, bare * 1e3, bare > 0 ? translate / bare : 0.0,
                reporter.Times["BM_LoadLanguage"] * 1e3);
    return 0;
}
