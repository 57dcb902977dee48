// The statistics page of a generated document of 10,000 entries against the
// bare walk over its entries, in the same run: the counts alone, and the
// page's whole update (its copy of the document, the counts, the gauges and
// the states of 1,000 tracked tasks). The update should stay within one
// frame (16 ms).
#include "MinutesBenchDocuments.h"

#include "Kestrane.Tools.Viduzav.Main.Frame.Properties.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"

#include <QApplication>

#include "BenchTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kEntries = 10000;
const int kLinks = 1000;

TMinutesData &Document()
{
    static TMinutesData *doc = [] {
        auto *d = new TMinutesData;
        FillBenchDocument(*d, kEntries);
        return d;
    }();
    return *doc;
}

// The main window as the page sees it: a copy of the document and of the
// task links on each request, as the window hands them out.
class TBenchOwner : public IFormMainInterface
{
public:
    TBenchOwner()
    {
        for (int i = 0; i < kLinks; ++i) {
            auto *link = new TTaskItemLink(QString::number(i));
            link->SetState(TTaskItemState(i % 4));
            link->SetOverDue(i % 3 == 0);
            Links.Add(link);
        }
    }
    TBackstageView *GetBackstageView() override { return nullptr; }
    bool QuerySaveChanges() override { return true; }
    bool SaveDocument(bool, const QString &) override { return false; }
    bool GetIsDirty() override { return false; }
    bool GetProtected() override { return false; }
    QString GetMinutesFilename() override { return QString(); }
    bool NewDocument(const QString &, int) override { return false; }
    void DoResynchronizeTasks() override {}
    void DuplicateTaskTrackingList(TTaskItemLinkList *list) override
    {
        list->Clear();
        for (int i = 0; i < Links.Count(); ++i) {
            auto *copy = new TTaskItemLink(Links.Items(i)->GUID());
            copy->Assign(Links.Items(i));
            list->Add(copy);
        }
    }
    void RestoreMinutesData(TMinutesData *, bool, bool) override {}
    void StoreMinutesData(TMinutesData *document) override { document->Assign(Document()); }

    TTaskItemLinkList Links;
};

void BM_BareWalk(benchmark::State &state)
{
    const TMinutesItemsList *items = Document().Items();
    for (auto _ : state) {
        int filled = 0;
        for (int i = 0, n = items->Count(); i < n; ++i) {
            const TMinutesItem *item = items->Items(i);
            filled += !item->Kind().isEmpty() && !item->IsEmpty();
        }
        benchmark::DoNotOptimize(filled);
    }
}

void BM_StatisticsCounts(benchmark::State &state)
{
    for (auto _ : state) {
        const TMinutesStatistics counts = TMinutesStatistics::Of(Document());
        benchmark::DoNotOptimize(counts.Tasks);
    }
}

void BM_StatisticsPageUpdate(benchmark::State &state)
{
    TBenchOwner owner;
    TFrameBackstageProperties page;
    page.InitPart(&owner);
    for (auto _ : state)
        page.UpdateStatistics(false);
}

BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsPageUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.Times["BM_BareWalk"], counts = reporter.Times["BM_StatisticsCounts"],
                 update = reporter.Times["BM_StatisticsPageUpdate"];
    if (walk > 0 && counts > 0 && update > 0)
        std::printf("%d entries: bare walk %.2f ms, counts %.2f ms (%.1f times the walk), whole page update %.2f ms "
                    "(aim: under 16 ms)\n",
                    kEntries, walk * 1e3, counts * 1e3, counts / walk, update * 1e3);
    benchmark::Shutdown();
    return 0;
}
