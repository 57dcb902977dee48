/*
 * Runs the Outlook side of the task synchronizer against an in-memory store instead of a real
 * Outlook. The fixture swaps its backend into OutlookAutomation, and the tests put entries and
 * matching tasks in place, then read task states, click a link or remove tasks. Results are
 * checked on three sides: the links built, the messages collected, and the store's own tasks and
 * call counts. Faults injected into the store make single calls raise, return nothing or hang,
 * which shows how far a run gets and what the user is told.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Outlook.h"

#include "FakeSynchronizerForm.h"

#include "FrmProgressBar.h"
#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookMemoryBackend.h"
#include "rtl/BoundedWork.h"
#include "rtl/DateUtils.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Outlook in memory, a fixed day (14 March 2031) and a document of tasks.
class OutlookTasksTest : public ::testing::Test
{
protected:
    // The store pointer has to be taken before the backend is moved away. Sharing it lets the
    // tests fill and inspect the store while OutlookAutomation owns the backend.
    void SetUp() override
    {
        auto backend = std::make_unique<TOutlookMemoryBackend>();
        Store = backend->Store();
        FPreviousBackend = OutlookAutomation::SetBackend(std::move(backend));
    }
    void TearDown() override
    {
        // Calls a test left hanging end before the next test.
        Store->ReleaseStalls();
        // Stalls must be released first, since a call stalled for ever would not finish within
        // these five seconds. The wait comes before the backend is swapped back, and a timeout
        // fails the test but still restores the previous backend.
        EXPECT_TRUE(TBoundedWork::WaitForUnfinished(5000));
        OutlookAutomation::SetBackend(std::move(FPreviousBackend));
    }

    // An entry, and its task in Outlook unless the percentage is negative.
    QString AddTask(const QString &text, int percent, bool complete = false, TDateTime due = 0)
    {
        // The entry is made in every case. A task is tied to it only by the GUID stored in a user
        // property, not by its subject, so a percentage of -1 gives an entry for which a lookup
        // finds nothing.
        TMinutesItem *item = Entries.Add();
        item->SetKind(QString(ikTask));
        item->SetText(text);
        if (percent >= 0) {
            TOutlookTaskRecord task;
            task.Subject = text;
            task.UserProperties.insert(OutlookAutomation::ItemGuidPropertyName(), item->GUID());
            task.PercentComplete = percent;
            task.Complete = complete;
            task.DueDate = due;
            Store->PutTask(task);
        }
        return item->GUID();
    }
    static TDateTime Day(int day) { return EncodeDate(2031, 3, day); }

    // One Outlook run on the test's thread.
    TTaskItemLinkList &ReadStates()
    {
        // Calls the sub-task's Execute directly, without starting the worker, so the result is
        // complete on return. The list belongs to FWorker, which the next call replaces: a
        // reference kept from an earlier call is then dangling.
        FWorker = std::make_unique<TTrackSynchronizerTaskItemsThread>(&Form, Entries);
        FWorker->Add(std::make_unique<TTrackOutlookTaskItemsThread>());
        FWorker->SubTasks(0)->Execute();
        return *FWorker->ItemConnectorList();
    }

    std::shared_ptr<TOutlookMemoryStore> Store;
    TMinutesItemsList Entries;
    TFakeForm Form;
    // Must stay declared before Messages and MessageTypes, because members are initialised in
    // declaration order and both references bind into this object.
    TSynchronizerTestDay TestDay;
    QStringList &Messages = TestDay.Messages;
    QList<TMsgDlgType> &MessageTypes = TestDay.MessageTypes;
    // Declared after Entries and Form, which are passed to its constructor, so it is destroyed
    // before them.
    std::unique_ptr<TTrackSynchronizerTaskItemsThread> FWorker;

private:
    std::unique_ptr<IOutlookBackend> FPreviousBackend;
};

const TColor Green = RGB(158, 193, 28);
const TColor Red = RGB(226, 29, 28);
const TColor Yellow = RGB(243, 220, 76);
const TColor Grey = RGB(80, 80, 80);

} // namespace

TEST_F(OutlookTasksTest, EachTaskBecomesABadgeOfItsState)
{
    // Percent, Complete and Due go into the Outlook task; the fields from Text on are what its
    // link has to show.
    struct Case
    {
        const char *Name;
        int Percent;
        bool Complete;
        TDateTime Due;
        QString Text;
        int Width;
        TTaskItemState State;
        TColor Color, ColorText;
        bool Completed, OverDue;
        // clang-format off
    } cases[] = {
        {"open", 0, false, 0, QStringLiteral("OFFEN"), 60, tisNotDone, Yellow, Grey, false, false},
        {"complete", 100, true, Day(1), QStringLiteral("ERLEDIGT"), 70, tisDone, Green, clWhite, true, false},
        {"100 % but not complete", 100, false, 0, QStringLiteral("ERLEDIGT"), 70, tisDone, Yellow, Grey, false, false},
        {"35 %", 35, false, 0, QStringLiteral("35%"), 40, tisInProgress, Yellow, Grey, false, false},
        {"complete at 40 %", 40, true, 0, QStringLiteral("40%"), 40, tisDone, Green, clWhite, true, false},
        {"due today", 0, false, Day(14) + 0.75, QStringLiteral("OFFEN"), 60, tisNotDone, Yellow, Grey, false, false},
        {"due yesterday", 20, false, Day(13) + 0.75, QStringLiteral("20%"), 40, tisInProgress, Red, clWhite, false,
         true},
        {"no due date", 0, false, OutlookConsts::NoDate, QStringLiteral("OFFEN"), 60, tisNotDone, Yellow, Grey, false,
         false},
    };
    // clang-format on
    for (const Case &c : cases)
        AddTask(QString::fromUtf8(c.Name), c.Percent, c.Complete, c.Due);
    TTaskItemLinkList &links = ReadStates();
    // Asserted rather than expected because the loop uses one index for links, cases and entries;
    // it relies on the links coming in the order of the entries.
    ASSERT_EQ(links.Count(), int(std::size(cases)));
    for (int i = 0; i < links.Count(); ++i) {
        const Case &c = cases[i];
        const TTaskItemLink *link = links.Items(i);
        EXPECT_NE(dynamic_cast<const TOutlookTaskItemLink *>(link), nullptr) << c.Name;
        EXPECT_EQ(link->GUID(), Entries.Items(i)->GUID()) << c.Name;
        EXPECT_EQ(link->Text(), c.Text) << c.Name;
        EXPECT_EQ(link->Width(), c.Width) << c.Name;
        EXPECT_EQ(link->Height(), 17) << c.Name;
        EXPECT_EQ(link->State(), c.State) << c.Name;
        EXPECT_EQ(link->Color(), c.Color) << c.Name;
        EXPECT_EQ(link->ColorText(), c.ColorText) << c.Name;
        EXPECT_EQ(link->Completed(), c.Completed) << c.Name;
        EXPECT_EQ(link->OverDue(), c.OverDue) << c.Name;
    }
}

TEST_F(OutlookTasksTest, OnlyEntriesWithATaskGetALinkAndOnlyGUIDsAreLookedUp)
{
    AddTask(QStringLiteral("ohne"), -1);
    const QString with = AddTask(QStringLiteral("mit"), 0);
    TMinutesItem *odd = Entries.Add();
    // The quotes in this GUID would change the meaning of a filter it was pasted into. The two
    // lookups counted below belong to the entries "ohne" and "mit".
    odd->SetGUID(QStringLiteral("x' OR '1' = '1"));
    TTaskItemLinkList &links = ReadStates();
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.Items(0)->GUID(), with);
    EXPECT_EQ(Store->CallCount(TOutlookCall::ItemsFind), 2); // the odd GUID never reaches a filter
    EXPECT_TRUE(Store->DefinedProperties().contains(OutlookAutomation::ItemGuidPropertyName()));
    EXPECT_EQ(Store->Tasks().size(), 1); // reading changes nothing
}

TEST_F(OutlookTasksTest, FailuresWhileReadingKeepTheLinksBuiltSoFar)
{
    AddTask(QStringLiteral("eins"), 0);
    AddTask(QStringLiteral("zwei"), 50);
    Store->InjectFault(TOutlookCall::Open, TOutlookFault::Raise, 1);
    EXPECT_EQ(ReadStates().Count(), 0);
    EXPECT_TRUE(Messages.isEmpty()); // nothing is shown

    Store->ClearFaults();
    Store->InjectFault(TOutlookCall::ReadState, TOutlookFault::Raise);
    // Two entries have tasks but just one link exists: the failure on the first ends the whole run
    // instead of skipping to the second.
    EXPECT_EQ(ReadStates().Count(), 1); // added before its state was read

    Store->ClearFaults();
    // A lookup that returns nothing counts as "no task" for that entry, so no link is made and no
    // message appears.
    Store->InjectFault(TOutlookCall::ItemsFind, TOutlookFault::ReturnNothing);
    EXPECT_EQ(ReadStates().Count(), 0);
    EXPECT_TRUE(Messages.isEmpty());
}

// A call into Outlook that never returns: the stop is seen while it hangs,
// and the worker ends without waiting for it.
TEST_F(OutlookTasksTest, AStopEndsTheWorkerWhileOutlookNeverAnswers)
{
    for (int i = 0; i < 20; ++i)
        AddTask(QStringLiteral("Aufgabe %1").arg(i), 0);
    Store->InjectFault(TOutlookCall::ItemsFind, TOutlookFault::Stall, -1, TOutlookMemoryStore::StallForEver);
    auto worker = std::make_unique<TTrackSynchronizerTaskItemsThread>(&Form, Entries);
    worker->Add(std::make_unique<TTrackOutlookTaskItemsThread>());
    worker->Start();
    // Waits until the worker is inside the hanging lookup, so that Terminate meets a call in
    // progress and not a run that has yet to begin. Events are processed meanwhile to keep the
    // main thread responsive to the worker.
    while (Store->CallCount(TOutlookCall::ItemsFind) == 0)
        QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    worker->Terminate();
    worker->WaitFor();
    EXPECT_LT(clock.elapsed(), 1000);
    // A stopped run hands no links to the form, and its last notification is an empty text.
    EXPECT_EQ(Form.HandOvers, 0);
    EXPECT_EQ(Form.Notifications.last(), QString());
    EXPECT_TRUE(Form.Notifications.contains(QStringLiteral("Aufgaben werden synchronisiert mit MS Outlook...")));
    // The worker is destroyed while its call still hangs, so that call outlives it and must not
    // depend on it afterwards.
    worker.reset();

    // The call that hung makes no further call once it returns.
    Store->ReleaseStalls();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents();
    // Twenty entries were waiting, so a loop that resumed after the release would have raised this
    // count during the 200 ms.
    EXPECT_EQ(Store->CallCount(TOutlookCall::ItemsFind), 1);
    EXPECT_EQ(Store->CallCount(TOutlookCall::ReadState), 0);
}

// Without a stop, a call that outlasts its bound is given up: the sub-task
// ends, and the run goes on without Outlook's links.
TEST_F(OutlookTasksTest, ACallThatOutlastsItsBoundIsGivenUp)
{
    AddTask(QStringLiteral("eins"), 30);
    Store->InjectFault(TOutlookCall::GetDefaultFolder, TOutlookFault::Stall, -1, TOutlookMemoryStore::StallForEver);
    auto subTask = std::make_unique<TTrackOutlookTaskItemsThread>();
    // The bound is set before the sub-task is moved into the worker. With 300 ms, Execute must
    // take at least that long, and the upper limit of 1500 ms shows that it did not wait for the
    // stall to end.
    subTask->SetCallBoundMs(300);
    FWorker = std::make_unique<TTrackSynchronizerTaskItemsThread>(&Form, Entries);
    FWorker->Add(std::move(subTask));
    QElapsedTimer clock;
    clock.start();
    FWorker->SubTasks(0)->Execute();
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(FWorker->ItemConnectorList()->Count(), 0);
    Store->ReleaseStalls();
}

TEST_F(OutlookTasksTest, AClickOpensTheTaskOfTheLinksGUID)
{
    const QString guid = AddTask(QStringLiteral("Angebot"), 0);
    // A link built from the GUID alone is enough to open the task; no earlier synchronizer run is
    // needed.
    TOutlookTaskItemLink(guid).OpenLink();
    ASSERT_EQ(Store->Tasks().size(), 1);
    EXPECT_EQ(Store->Tasks()[0].DisplayCount, 1);
    TOutlookTaskItemLink(QStringLiteral("{00000000-0000-0000-0000-000000000000}")).OpenLink(); // deleted meanwhile
    EXPECT_EQ(Store->Tasks()[0].DisplayCount, 1);
    EXPECT_TRUE(Messages.isEmpty());

    Store->InjectFault(TOutlookCall::Open, TOutlookFault::Raise);
    TOutlookTaskItemLink(guid).OpenLink();
    EXPECT_EQ(Messages, QStringList {QStringLiteral("MS Outlook wurde auf diesem Rechner nicht gefunden.")});
    EXPECT_EQ(MessageTypes, QList<TMsgDlgType> {mtError});

    Store->ClearFaults();
    Store->InjectFault(TOutlookCall::Display, TOutlookFault::Raise);
    TOutlookTaskItemLink(guid).OpenLink(); // told, never raised into the click
    // Messages still holds the one from the failed Open, so the failed Display brings it to two.
    EXPECT_EQ(Messages.size(), 2);
}

TEST_F(OutlookTasksTest, RemovingDeletesTheDocumentsTasksBehindAProgressWindow)
{
    AddTask(QStringLiteral("eins"), 0);
    AddTask(QStringLiteral("ohne"), -1);
    AddTask(QStringLiteral("zwei"), 100, true);
    // Has no GUID property, so no entry of the document leads to it and it has to survive the
    // removal.
    TOutlookTaskRecord foreign;
    foreign.Subject = QStringLiteral("fremd");
    Store->PutTask(foreign);
    QWidget owner;
    owner.show();
    // The progress window lets timers run at each step: one looks at it.
    QString title;
    bool ownerDisabled = false;
    // RemoveOutlookTasks returns only when it has finished, so the progress window can be observed
    // just from a timer that fires during the call. Waiting for a value above 0 makes sure that a
    // step was already made.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFormProgressBar *>(window);
                form && form->isVisible() && form->barProgress()->value() > 0) {
                title = form->lblMessage()->text();
                ownerDisabled = !owner.isEnabled();
                // The bar counts entries, not tasks: "ohne" has no task but is one of the three
                // steps, and is looked up like the others.
                EXPECT_EQ(form->barProgress()->maximum(), 3);
            }
    });
    look.start(0);
    RemoveOutlookTasks(&owner, Entries);
    look.stop();
    EXPECT_EQ(title, QStringLiteral("Bitte warten Sie, während die Aufgaben entfernt werden..."));
    EXPECT_TRUE(ownerDisabled);
    // The window went, and with it the disabled windows came back.
    EXPECT_TRUE(owner.isEnabled());
    ASSERT_EQ(Store->Tasks().size(), 1);
    EXPECT_EQ(Store->Tasks()[0].Subject, QStringLiteral("fremd"));
    EXPECT_EQ(Store->CallCount(TOutlookCall::ItemsFind), 3);
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(OutlookTasksTest, RemovingTellsWhyItStopped)
{
    AddTask(QStringLiteral("eins"), 0);
    AddTask(QStringLiteral("zwei"), 0);
    QWidget owner;
    owner.show();
    Store->InjectFault(TOutlookCall::Open, TOutlookFault::Raise, 1);
    RemoveOutlookTasks(&owner, Entries);
    EXPECT_EQ(Messages, QStringList {QStringLiteral("MS Outlook wurde auf diesem Rechner nicht gefunden.")});
    EXPECT_EQ(Store->Tasks().size(), 2);

    Messages.clear();
    // The Open fault was limited to one occurrence and is used up, so this run gets as far as
    // Delete without clearing the faults.
    Store->InjectFault(TOutlookCall::Delete, TOutlookFault::Raise, 1);
    RemoveOutlookTasks(&owner, Entries);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(owner.isEnabled()); // the message comes after the progress window went
    // The Delete fault also strikes only once. Had the removal gone on to the second entry, that
    // task would be gone; two remaining tasks show that it stops at the first failure.
    EXPECT_EQ(Store->Tasks().size(), 2);
}
