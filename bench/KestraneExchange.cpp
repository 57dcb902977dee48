// The management product's sub-task fetching the states of 1,000 tasks
// from a product on the local socket, beside the bare round trips of the
// same requests over the socket in the same run. The sub-task's two fixed
// pauses are set to nothing: they wait, they cost nothing.
#include "QuietSynchronizerForm.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"
#include "SmartUtils.h"
#include "os/KnownFolders.h"
#include "os/WindowClasses.h"
#include "rtl/AnsiCodePage.h"
#include "testing/SettingsSandbox.h"

#include <QApplication>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kTasks = 1000;

TMinutesItemsList *Entries = nullptr;

// The product: a window of its class on its own thread that reads the
// request file and writes the state lines of every task it names.
class TProduct : public QThread
{
public:
    ~TProduct() override
    {
        quit();
        wait();
    }
    void Announce()
    {
        start();
        FReady.acquire();
    }

protected:
    void run() override
    {
        TWindowClassServer server(KestraneExchange::ProductWindowClass());
        server.OnMessage = [](const TCopyDataMessage &message) -> qint64 {
            const QByteArray prefix = "DE.KESTRANE.TOOLS.MINUTES.BROADCAST:TASKS.SYNCHRONIZE=";
            QByteArray text = message.Data;
            text.chop(1);
            if (!text.startsWith(prefix))
                return 0;
            QFile file(AnsiToString(text.mid(prefix.size())));
            if (!file.open(QIODevice::ReadWrite))
                return 0;
            QByteArray answer;
            for (const QByteArray &line : file.readAll().split('\n')) {
                const int equals = line.indexOf('=');
                if (!line.startsWith("Task.") || line.startsWith("Task.Count") || equals < 0)
                    continue;
                const QByteArray guid = line.mid(equals + 1).trimmed();
                const int n = int(answer.size() % 100);
                answer += guid + ".ID=" + QByteArray::number(n) + "\r\n" + guid + ".WORKFLOW=32\r\n" + guid +
                    ".PERCENT=" + QByteArray::number(n) + "\r\n" + guid + ".STATE=1\r\n" + guid +
                    ".DUEDATE=20310301\r\n" + guid + ".LINK=kestrane://db//TASK.OPEN=" + QByteArray::number(n) + "\r\n";
            }
            file.write(answer);
            return 1;
        };
        server.Listen();
        FReady.release();
        exec();
    }

private:
    QSemaphore FReady;
};

// What the benchmark's last run timed, in seconds, for the figures printed
// at the end.
struct TTimes
{
    double SubTask = 0;
    double Bare = 0;
    qint64 Runs = 0;
} Times;

// The sub-task and a bare round trip of the same request over the socket,
// in each iteration one after the other and in turns first, so that both
// meet the machine and the product in the same state: a product thread that
// has just been busy answers sooner than one that has waited, and timing
// the round trips back to back apart from the sub-task would measure only
// the former. The sub-task's worker, its copy of the entries and the links
// it hands over are not its own work (the Outlook sub-task shares them):
// they are made and dropped outside the timed part, as are the bare round
// trip's request file and its removal. The worker's canvas is made at the
// sub-task's first use, inside it.
void BM_SubTaskAndBareRoundTrip(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    TQuietForm form;
    QStringList guids;
    for (int i = 0; i < Entries->Count(); ++i)
        guids << Entries->Items(i)->GUID();
    const QByteArray request = KestraneExchange::WriteRequestFile(guids);
    Times = {};
    for (auto _ : state) {
        auto worker = std::make_unique<TTrackSynchronizerTaskItemsThread>(&form, *Entries);
        auto subTask = std::make_unique<TTrackKestraneTaskItemsThread>();
        subTask->SetPauseMs(0);
        worker->Add(std::move(subTask));
        QString fileName;
        {
            QFile file;
            fileName = KnownFolders::OpenTempFile(SmartUtils::GetTempPath(), "tmp", file);
            file.write(request);
        }
        const auto runSubTask = [&] {
            const Clock::time_point start = Clock::now();
            worker->SubTasks(0)->Execute();
            Times.SubTask += std::chrono::duration<double>(Clock::now() - start).count();
        };
        const auto runBare = [&] {
            const Clock::time_point start = Clock::now();
            const bool taken =
                SendBroadcast(KestraneExchange::ProductWindowClass(), KestraneExchange::RequestText(fileName), 30000);
            Times.Bare += std::chrono::duration<double>(Clock::now() - start).count();
            if (!taken)
                state.SkipWithError("the product did not take the request");
        };
        if (Times.Runs++ % 2 == 0) {
            runSubTask();
            runBare();
        } else {
            runBare();
            runSubTask();
        }
        if (worker->ItemConnectorList()->Count() != kTasks)
            state.SkipWithError("not every task was answered");
        worker.reset();
        QFile::remove(fileName);
    }
    state.counters["sub-task ms"] = benchmark::Counter(Times.SubTask * 1e3 / double(Times.Runs));
    state.counters["bare ms"] = benchmark::Counter(Times.Bare * 1e3 / double(Times.Runs));
}

BENCHMARK(BM_SubTaskAndBareRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSettingsSandbox sandbox;
    TMinutesItemsList entries;
    for (int i = 0; i < kTasks; ++i) {
        TMinutesItem *item = entries.Add();
        item->SetKind(QString(ikTask));
        item->SetText(QStringLiteral("Aufgabe %1").arg(i));
        item->GUID(); // a stored document's entries have theirs
    }
    Entries = &entries;
    TProduct product;
    product.Announce();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double subTask = Times.Runs > 0 ? Times.SubTask / double(Times.Runs) : 0.0;
    const double bare = Times.Runs > 0 ? Times.Bare / double(Times.Runs) : 0.0;
    std::printf("%d tasks: sub-task %.1f ms / bare round trips %.1f ms = %.2f (aim at most 1.5)\n", kTasks,
                subTask * 1e3, bare * 1e3, bare > 0 ? subTask / bare : 0.0);
    return 0;
}
