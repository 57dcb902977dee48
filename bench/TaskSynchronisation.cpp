// One synchronisation pass of the Outlook sub-task over a document of 1,000
// task entries whose 1,000 tasks lie in the task folder, beside a bare
// iCalendar parse of the same 1,000 files in the same run; then a whole run
// of the worker into the main window, with the longest time the main thread
// was kept from its event loop while it ran.
#include "BenchTimeReporter.h"
#include "EventLoopGap.h"
#include "QuietSynchronizerForm.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Outlook.h"
#include "SmartComps.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookTaskFolder.h"
#include "rtl/DateUtils.h"
#include "testing/SettingsSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kTasks = 1000;

TMinutesData *Document = nullptr;

// Exports every entry as the export wizard does: a saved task with the
// entry's GUID, and every third one half done.
void ExportTasks(TMinutesData &document)
{
    auto application = OutlookAutomation::Open();
    auto ns = application->GetNamespace(QStringLiteral("MAPI"));
    auto folder = ns->GetDefaultFolder(OutlookConsts::olFolderToDo);
    for (int i = 0; i < kTasks; ++i) {
        TMinutesItem *item = document.Items()->Add();
        item->SetKind(QString(ikTask));
        item->SetText(QStringLiteral("Aufgabe %1").arg(i));
        auto task = application->CreateTaskItem();
        const QString name = OutlookAutomation::ItemGuidPropertyName();
        IOutlookUserProperty *property = task->UserProperties().Find(name);
        if (!property)
            property = task->UserProperties().Add(name, OutlookConsts::olText, true);
        property->SetValue(item->GUID());
        task->SetSubject(item->Text());
        task->SetDueDate(EncodeDate(2031, 3, 1 + i % 28));
        task->Save();
    }
}

void BM_SynchronisationPass(benchmark::State &state)
{
    TQuietForm form;
    for (auto _ : state) {
        TTrackSynchronizerTaskItemsThread worker(&form, *Document->Items());
        worker.Add(std::make_unique<TTrackOutlookTaskItemsThread>());
        worker.SubTasks(0)->Execute();
        if (worker.ItemConnectorList()->Count() != kTasks)
            state.SkipWithError("not every task was found");
    }
}

void BM_BareParse(benchmark::State &state)
{
    const QString folder = OutlookTaskFolder::FolderPath();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
    for (auto _ : state) {
        for (const QString &name : names) {
            QFile file(folder + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            icalcomponent *calendar = icalparser_parse_string(bytes.constData());
            benchmark::DoNotOptimize(calendar);
            if (calendar)
                icalcomponent_free(calendar);
        }
    }
}

BENCHMARK(BM_SynchronisationPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// The longest turn of the main thread's event loop while a worker runs into
// the window, the hand-over included.
double LongestStallMs(TFormMain &window)
{
    window.RestoreMinutesData(Document);
    window.Action(QStringLiteral("actTasksSynchronize"))->trigger();
    const double longest =
        LongestEventLoopGapMs([&] { return window.TaskTrackingThread() && !window.TaskTrackingThread()->Finished(); });
    QCoreApplication::processEvents();
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSettingsSandbox sandbox;
    SetMsgDlgHook([](const QString &text, TMsgDlgType, TMsgDlgButtons) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return int(mrNo);
    });
    TMinutesData document;
    ExportTasks(document);
    Document = &document;

    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double pass = reporter.Times["BM_SynchronisationPass"];
    const double parse = reporter.Times["BM_BareParse"];
    auto window = std::make_unique<TFormMain>();
    window->resize(1200, 800);
    window->show();
    QCoreApplication::processEvents();
    const double stall = LongestStallMs(*window);
    std::printf("%d tasks: pass %.0f ms / bare parse %.0f ms = %.2f (aim at most 1.5), longest main-thread stall "
                "%.1f ms (aim at most 16), %d badges\n",
                kTasks, pass * 1e3, parse * 1e3, parse > 0 ? pass / parse : 0.0, stall,
                window->TaskTrackingList()->Count());
    window->SetIsDirty(false);
    return 0;
}
