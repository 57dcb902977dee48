// The design chooser on 200 design files spread over the user's, the
// default and the company's folders: listing them and opening the chooser
// up to its first page preview, beside the bare reading of the same 200
// files. And the design preview turning the pages of a laid-out document
// of 1,000 entries, one page each time, with the page drawn as the screen
// gets it. The ratio of the chooser to the bare reading and the time of one
// page turn against a frame of 16 ms are printed at the end.
#include "MinutesBenchDocuments.h"

#include "KV.Viduzav.Design.Preview.Form.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "testing/SettingsSandbox.h"
#include "ui/ApplicationFonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>

#include "BenchTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kDesignFiles = 200;

// Every design file of the three folders.
QStringList &AllDesignFiles()
{
    static QStringList files;
    return files;
}

// Fills the user's and the company's folders so that, with the shipped
// designs, the three hold 200 files: the built-in designs in turn.
void WriteDesignFiles(const TSettingsSandbox &sandbox)
{
    const QString company = sandbox.Path(QStringLiteral("company/designs"));
    QDir().mkpath(company);
    QDir().mkpath(UserDesignFolder());
    SettingsStore()->WriteString(Options::Section, Options::EnterprisePath + QStringLiteral(".designs"), company);
    ScanDefaultDesignFiles();
    for (TDesignTemplateLink *link : DefaultDesignFiles())
        AllDesignFiles() << link->Filename();
    const int own = kDesignFiles - AllDesignFiles().size();
    for (int i = 0; i < own; ++i) {
        const auto *cls = DesignClassList()->GetClasses(i % DesignClassList()->Count());
        const QString folder = i % 2 == 0 ? UserDesignFolder() : company;
        const QString file =
            QDir(folder).filePath(QStringLiteral("Entwurf %1.minutes-design").arg(i, 3, 10, QLatin1Char('0')));
        cls->Create()->Design()->SaveToFile(file);
        AllDesignFiles() << file;
    }
}

void BM_BareRead(benchmark::State &state)
{
    for (auto _ : state)
        for (const QString &file : AllDesignFiles()) {
            TGenericDesignTemplate loaded(-1);
            loaded.LoadFromFile(file);
            benchmark::DoNotOptimize(loaded.Count());
        }
    state.counters["files"] = AllDesignFiles().size();
}

void BM_ListAndFirstPreview(benchmark::State &state)
{
    TMinutesData doc;
    FillBenchDocument(doc, 10);
    int listed = 0;
    for (auto _ : state) {
        ScanUserDesignFiles();
        ScanDefaultDesignFiles();
        ScanCompanyDesignFiles();
        TFormDesignSelect form(nullptr, QStringLiteral("PDF-Dokument erstellen"), &doc);
        form.show();
        QImage screen(form.RichText()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        form.RichText()->viewport()->render(&screen);
        listed = form.DesignList()->count();
        form.reject();
    }
    state.counters["listed"] = listed;
}

void BM_PreviewTurnPage(benchmark::State &state)
{
    TMinutesData doc;
    FillBenchDocument(doc, int(state.range(0)));
    std::unique_ptr<TMinutesDataRenderDesign> design =
        CreateDesignFromFile(DefaultDesignFolder() + QStringLiteral("/Standard.minutes-design"));
    TFormGenericDesignPreview form(nullptr, &doc, design.get());
    form.resize(1200, 900);
    form.show();
    const int pages = form.RichText()->PageCount();
    // The view painted into an image, as the window system would get it.
    QImage screen(form.RichText()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int page = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        page = (page + 1) % pages;
        form.GoToPage(page);
        form.RichText()->viewport()->render(&screen);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["pages"] = pages;
    form.reject();
}

} // namespace

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAndFirstPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTurnPage)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationFonts::RegisterProgramFonts();
    // Settings and data folders of a throw-away user, not the real one's.
    TSettingsSandbox sandbox;
    TKestraneMinutesDataModule module;
    WriteDesignFiles(sandbox);
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.Times["BM_BareRead"];
    const double chooser = reporter.Times["BM_ListAndFirstPreview"];
    const double turn = reporter.Times["BM_PreviewTurnPage/1000/manual_time"];
    if (bare > 0 && chooser > 0)
        std::printf("%d design files: chooser with its first preview %.1f ms, bare reading %.1f ms, ratio %.2f (aim: "
                    "at most 2)\n",
                    kDesignFiles, chooser * 1e3, bare * 1e3, chooser / bare);
    if (turn > 0)
        std::printf("1,000 entries: one page turn of the preview %.2f ms (a frame: 16 ms)\n", turn * 1e3);
    benchmark::Shutdown();
    return 0;
}
