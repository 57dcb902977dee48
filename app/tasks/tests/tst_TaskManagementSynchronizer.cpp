/*
 * Checks the worker thread that runs a row of sub-tasks over the minutes entries and hands the
 * links they make to the window. The worker copies the entries when it is created, shows a status
 * text before each sub-task, collects the links in its own list and passes them to the form at the
 * end. A stop or an exception skips that hand-over, so the form keeps its old links, and the
 * status text is cleared either way. Notifications reach the form on the main thread, so a test
 * that waits for the worker must let events through.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include "FakeSynchronizerForm.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "rtl/Canvas.h"
#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The worker shows the first text before any sub-task runs and the second only after a complete
// run, so a missing second text marks a run that was cut short.
const QString Synchronising = QStringLiteral("Aufgaben werden synchronisiert...");
const QString Synchronised = QStringLiteral("Aufgaben sind synchronisiert...");

// Atomic because a link may be freed on another thread than the one that reads the count. The
// fixture resets it for each test.
std::atomic<int> LinksFreed = 0;

// Only links of this kind are counted; the form's "{OLD}" link is a plain one and leaves the count
// alone.
class TCountedLink : public TTaskItemLink
{
public:
    using TTaskItemLink::TTaskItemLink;
    ~TCountedLink() override { ++LinksFreed; }
};

// Links every entry whose text it sees, and measures the text on its owner's canvas.
class TLinkingSubTask : public TTrackSynchronizerSubTask
{
public:
    explicit TLinkingSubTask(const QString &status, bool terminateAfter = false)
        : FStatus(status)
        , FTerminateAfter(terminateAfter)
    {}
    QString StatusText() override { return FStatus; }
    void Execute() override
    {
        // These are the worker's copies, not the list the test holds.
        const TMinutesItemsList *items = OwnerThread()->MinutesItems();
        for (int i = 0; i < items->Count(); ++i) {
            // The link carries its entry's GUID, which is how a badge is matched to its entry.
            auto link = std::make_unique<TCountedLink>(items->Items(i)->GUID());
            link->SetText(FStatus + u':' + items->Items(i)->Text());
            link->SetWidth(OwnerCanvas()->TextWidth(items->Items(i)->Text()));
            OwnerThread()->ItemConnectorList()->Add(std::move(link));
        }
        // The stop comes after the links were added, which leaves the worker holding links it will
        // not hand over.
        if (FTerminateAfter)
            OwnerThread()->Terminate();
    }

private:
    QString FStatus;
    bool FTerminateAfter;
};

// A backend whose every call stalls until its time bound, one call per
// entry, with the owner's Terminated checked between the calls.
class TStallingSubTask : public TTrackSynchronizerSubTask
{
public:
    // The sleep cannot be interrupted, so a stop takes effect after up to this time. With 1000
    // rounds the loop would run for 800 seconds, so in a test only the stop ends it.
    static constexpr int CallBoundMs = 800;
    QString StatusText() override { return QStringLiteral("stalls"); }
    void Execute() override
    {
        for (int i = 0; i < 1000 && !OwnerThread()->Terminated(); ++i) {
            ++Calls;
            QThread::msleep(CallBoundMs);
        }
    }
    // Written by the worker while the test polls it from the main thread.
    std::atomic<int> Calls = 0;
};

class TRaisingSubTask : public TTrackSynchronizerSubTask
{
public:
    QString StatusText() override { return QStringLiteral("raises"); }
    void Execute() override { throw Exception(QStringLiteral("backend gone")); }
};

class SynchronizerTest : public ::testing::Test
{
protected:
    SynchronizerTest()
    {
        for (const char *text : {"Angebot", "Termin"}) {
            TMinutesItem *item = Entries.Add();
            item->SetKind(QString(ikTask));
            item->SetText(QString::fromUtf8(text));
            // The GUID has to exist before a worker copies the entries, or entry and link could
            // not be compared by it later.
            item->NeedGUID();
        }
        Form.Links.SetLocked(false);
        // Marks the window's state before the run: a hand-over replaces this link, anything else
        // leaves it.
        Form.Links.Add(std::make_unique<TTaskItemLink>(QStringLiteral("{OLD}")));
        LinksFreed = 0;
    }
    std::unique_ptr<TTrackSynchronizerTaskItemsThread> Worker()
    {
        return std::make_unique<TTrackSynchronizerTaskItemsThread>(&Form, Entries);
    }
    bool KeptTheOldLinks() const { return Form.Links.Count() == 1 && Form.Links.HasGUID(QStringLiteral("{OLD}")); }

    TMinutesItemsList Entries;
    // The worker gets the form's address. Tests hold the worker in a local variable, so it ends
    // before the form does.
    TFakeForm Form;
};

} // namespace

TEST_F(SynchronizerTest, ARunShowsItsTextsAndHandsTheLinksOfItsOwnCopyOver)
{
    auto worker = Worker();
    worker->Add(std::make_unique<TLinkingSubTask>(QStringLiteral("eins")));
    worker->Add(std::make_unique<TLinkingSubTask>(QStringLiteral("zwei")));
    ASSERT_EQ(worker->SubTasks(1)->OwnerThread(), worker.get());
    // The worker runs over the copy it made when it was created.
    Entries.Items(0)->SetText(QStringLiteral("geändert"));
    worker->Start();
    worker->WaitFor();

    EXPECT_EQ(Form.Notifications,
              (QStringList {Synchronising, QStringLiteral("eins"), QStringLiteral("zwei"), Synchronised, QString()}));
    EXPECT_TRUE(Form.OnMainThread);
    EXPECT_EQ(Form.HandOvers, 1);
    // Two sub-tasks times two entries make four links, and the old one is gone. They come in the
    // order of the sub-tasks, then of the entries, so index 3 is the second entry of "zwei".
    ASSERT_EQ(Form.Links.Count(), 4);
    EXPECT_EQ(Form.Links.Items(0)->Text(), QStringLiteral("eins:Angebot"));
    EXPECT_EQ(Form.Links.Items(0)->GUID(), Entries.Items(0)->GUID());
    EXPECT_EQ(Form.Links.Items(3)->Text(), QStringLiteral("zwei:Termin"));
    EXPECT_GT(Form.Links.Items(0)->Width(), 20); // measured in the window's font, off the main thread
    // The hand-over empties the worker's list, which keeps the links from being freed twice.
    EXPECT_EQ(worker->ItemConnectorList()->Count(), 0);

    // The links belong to the window alone: freeing the worker leaves them.
    worker.reset();
    EXPECT_EQ(LinksFreed, 0);
    EXPECT_EQ(Form.Links.Items(3)->Text(), QStringLiteral("zwei:Termin"));
}

TEST_F(SynchronizerTest, WithoutSubTasksTheBadgesGo)
{
    auto worker = Worker();
    worker->Start();
    worker->WaitFor();
    EXPECT_EQ(Form.Notifications, (QStringList {Synchronising, Synchronised, QString()}));
    EXPECT_EQ(Form.HandOvers, 1);
    // An empty result is still handed over, and it replaces the old link with nothing.
    EXPECT_EQ(Form.Links.Count(), 0);
}

TEST_F(SynchronizerTest, AStopDuringTheDelayIsNoticedAtTheFirstSubTask)
{
    auto worker = Worker();
    worker->Add(std::make_unique<TLinkingSubTask>(QStringLiteral("eins")));
    worker->SetDelayed(true);
    QElapsedTimer clock;
    clock.start();
    worker->Start();
    QThread::msleep(100);
    worker->Terminate();
    worker->WaitFor();
    // Ending before the start delay is over shows that the stop cuts the delay short. The first
    // sub-task's text still appears, but the sub-task does not run its course to a hand-over.
    EXPECT_LT(clock.elapsed(), TTrackSynchronizerTaskItemsThread::StartDelayMs);
    EXPECT_EQ(Form.Notifications, (QStringList {Synchronising, QStringLiteral("eins"), QString()}));
    EXPECT_EQ(Form.HandOvers, 0);
    EXPECT_TRUE(KeptTheOldLinks());
}

TEST_F(SynchronizerTest, AStalledBackendEndsWithinItsCallBoundOfTheStop)
{
    auto worker = Worker();
    auto stalling = std::make_unique<TStallingSubTask>();
    // Taken before the move; the worker owns the sub-task, so the pointer holds as long as the
    // worker does.
    TStallingSubTask *backend = stalling.get();
    worker->Add(std::move(stalling));
    worker->Add(std::make_unique<TLinkingSubTask>(QStringLiteral("danach")));
    worker->Start();
    // Waiting without processing events would block the status texts, which need the main thread,
    // and the backend would never be called.
    while (backend->Calls == 0)
        QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    worker->Terminate();
    worker->WaitFor();
    EXPECT_LT(clock.elapsed(), TStallingSubTask::CallBoundMs + 1000);
    // One call was running when the loop above saw it; a second may have begun just before the
    // stop.
    EXPECT_LE(backend->Calls, 2);
    EXPECT_EQ(Form.HandOvers, 0);
    EXPECT_TRUE(KeptTheOldLinks());
    EXPECT_EQ(Form.Notifications.last(), QString());
}

TEST_F(SynchronizerTest, ASubTaskThatRaisesEndsTheRunWithoutAHandOver)
{
    auto worker = Worker();
    worker->Add(std::make_unique<TRaisingSubTask>());
    worker->Add(std::make_unique<TLinkingSubTask>(QStringLiteral("danach")));
    worker->Start();
    worker->WaitFor();
    EXPECT_TRUE(worker->Finished());
    // "danach" is missing: after the exception the next sub-task is not started, yet the text is
    // still cleared.
    EXPECT_EQ(Form.Notifications, (QStringList {Synchronising, QStringLiteral("raises"), QString()}));
    EXPECT_EQ(Form.HandOvers, 0);
    EXPECT_TRUE(KeptTheOldLinks());
}

TEST_F(SynchronizerTest, AWorkerStoppedBeforeItsHandOverFreesItsLinks)
{
    auto worker = Worker();
    worker->Add(std::make_unique<TLinkingSubTask>(QStringLiteral("eins"), true));
    worker->Start();
    worker->WaitFor();
    EXPECT_EQ(Form.HandOvers, 0);
    // One link for each of the two entries, still owned by the worker and freed with it below.
    EXPECT_EQ(worker->ItemConnectorList()->Count(), 2);
    worker.reset();
    EXPECT_EQ(LinksFreed, 2);
    EXPECT_TRUE(KeptTheOldLinks());
}

TEST_F(SynchronizerTest, FreeingARunningWorkerStopsItFirst)
{
    auto worker = Worker();
    auto stalling = std::make_unique<TStallingSubTask>();
    TStallingSubTask *backend = stalling.get();
    worker->Add(std::move(stalling));
    worker->Start();
    while (backend->Calls == 0)
        QCoreApplication::processEvents();
    // Freed without Terminate or WaitFor: the destructor itself has to stop the thread and wait
    // for it, since the sub-task uses the worker on every round.
    worker.reset();
    EXPECT_EQ(Form.HandOvers, 0);
    EXPECT_EQ(Form.Notifications.last(), QString());
}
