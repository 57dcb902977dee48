/*
 * Runs the main window against an Outlook store held in memory and checks the task badges, the
 * synchronising worker, and the commands to close and to remove tasks. SetUp installs the backend
 * first and then gives the window a document with a headline in row 0 and a task in row 1;
 * TaskGUID ties that entry to links and stored tasks. A typical test puts a task into Store,
 * triggers an action, lets the event loop turn until the worker has finished and then reads the
 * badge. TearDown drops the window before it touches the backend.
 */
#include "ShellFixture.h"
#include "rtl/PostedCalls.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookMemoryBackend.h"
#include "rtl/BoundedWork.h"
#include "ui/ActionList.h"
#include "ui/StatusBarPanels.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

// The window on a document of a headline and a task.
class FormMainTasksTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        auto backend = std::make_unique<TOutlookMemoryBackend>();
        // Fetched before the move below, which leaves the local pointer empty. Through this shared
        // pointer the tests fill and inspect the store while the backend itself belongs to
        // OutlookAutomation.
        Store = backend->Store();
        FPreviousBackend = OutlookAutomation::SetBackend(std::move(backend));
        Window = std::make_unique<TFormMain>();
        TMinutesData document;
        TMinutesItem *headline = document.Items()->Add();
        headline->SetKind(QStringLiteral("1"));
        headline->SetText(QStringLiteral("Planung"));
        TMinutesItem *task = document.Items()->Add();
        task->SetKind(QString(ikTask));
        task->SetText(QStringLiteral("Angebot schreiben"));
        // Noted here because the document is gone when SetUp returns.
        TaskGUID = task->GUID();
        Window->RestoreMinutesData(&document);
        Window->show();
    }
    // The order counts: the window goes first, then stalled calls are released so that abandoned
    // work can end, and the backend is exchanged after waiting up to five seconds for that work.
    // Exchanged earlier, it could disappear under a call still running in it.
    void TearDown() override
    {
        Window->SetIsDirty(false);
        Window.reset();
        Store->ReleaseStalls(); // a call left hanging by a test ends
        EXPECT_TRUE(TBoundedWork::WaitForUnfinished(5000));
        OutlookAutomation::SetBackend(std::move(FPreviousBackend));
        ShellFixture::TearDown();
    }
    // The task badge of the task's row is drawn.
    bool BadgeShown() const
    {
        Window->Grid()->RowHeights(1); // measuring places the badges
        auto *badge = Window->Grid()->RowBadges(1)->FindByClass<TTaskBadge>();
        return badge && badge->Visible();
    }
    // Events have to be processed while waiting, because the worker's results reach the window on
    // this thread. The call after the loop handles what was queued just before the worker
    // finished.
    void WaitForTheWorker()
    {
        while (Window->TaskTrackingThread() && !Window->TaskTrackingThread()->Finished())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Stores a task that bears the GUID of the document's entry, so a synchronisation can match
    // the two. PutTask(100, true), for example, leads to the badge "ERLEDIGT".
    void PutTask(int percent, bool complete)
    {
        TOutlookTaskRecord task;
        task.Subject = QStringLiteral("Angebot schreiben");
        task.UserProperties.insert(OutlookAutomation::ItemGuidPropertyName(), TaskGUID);
        task.PercentComplete = percent;
        task.Complete = complete;
        Store->PutTask(task);
    }
    // Neither measures the row nor checks visibility, and may return null; call BadgeShown first,
    // as the tests do.
    TTaskBadge *Badge() const { return Window->Grid()->RowBadges(1)->FindByClass<TTaskBadge>(); }

    std::unique_ptr<TFormMain> Window;
    QString TaskGUID;
    std::shared_ptr<TOutlookMemoryStore> Store;

private:
    std::unique_ptr<IOutlookBackend> FPreviousBackend;
};

} // namespace

TEST_F(FormMainTasksTest, HandedOverLinksBecomeTheBadgesOfTheirEntries)
{
    const int before = Window->Grid()->RowHeights(1);
    EXPECT_FALSE(BadgeShown());
    TTaskItemLinkList links;
    links.Add(std::make_unique<TTaskItemLink>(TaskGUID));
    // The bare pointer is kept to show later that the window holds this very link and not a copy.
    TTaskItemLink *link = links.Items(0);
    // The grid is put into edit mode before the hand-over to show that the editor stays open
    // although the row grows.
    Window->Grid()->SetGridMode(gmEdit);
    Window->TakeOverTaskLinks(links);

    EXPECT_EQ(links.Count(), 0); // owned by the window alone
    ASSERT_EQ(Window->TaskTrackingList()->Count(), 1);
    EXPECT_EQ(Window->TaskTrackingList()->Items(0), link);
    EXPECT_TRUE(Window->TaskTrackingList()->CanUsed());
    EXPECT_TRUE(BadgeShown());
    EXPECT_GT(Window->Grid()->RowHeights(1), before); // room for the badge
    EXPECT_TRUE(Window->Grid()->InplaceEditor()->isVisible());

    // The next hand-over replaces the links as a whole.
    TTaskItemLinkList none;
    Window->TakeOverTaskLinks(none);
    EXPECT_FALSE(Window->TaskTrackingList()->CanUsed());
    EXPECT_FALSE(BadgeShown());
}

TEST_F(FormMainTasksTest, TheSynchronizeCommandRunsOneWorkerAtATimeAndShowsItsStatus)
{
    QStringList shown;
    TStatusBarPanel *notification = Window->StatusBarEx()->Panel(QStringLiteral("dxStatusNotification"));
    ASSERT_NE(notification, nullptr);

    QAction *synchronize = Window->Action(QStringLiteral("actTasksSynchronize"));
    Window->Actions()->UpdateActions();
    ASSERT_TRUE(synchronize->isEnabled());
    synchronize->trigger();
    TThread *first = Window->TaskTrackingThread();
    ASSERT_NE(first, nullptr);
    // A worker started by the command begins without the start delay.
    EXPECT_FALSE(dynamic_cast<TTrackSynchronizerTaskItemsThread *>(first)->Delayed());
    synchronize->trigger(); // a worker runs: nothing
    EXPECT_EQ(Window->TaskTrackingThread(), first);
    // Collects the texts the panel shows while the worker runs, adding one when it differs from
    // the last. The synchronising text is gone at the end, so looking at the panel afterwards
    // would miss it.
    while (!first->Finished()) {
        QCoreApplication::processEvents();
        if (shown.isEmpty() || shown.last() != notification->text())
            shown << notification->text();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.contains(QStringLiteral("AUFGABEN WERDEN SYNCHRONISIERT..."))) << shown.join(u'|').toStdString();
    EXPECT_EQ(notification->text(), QString());

    synchronize->trigger(); // a finished one makes room for the next
    EXPECT_NE(Window->TaskTrackingThread(), nullptr);
    WaitForTheWorker();
}

TEST_F(FormMainTasksTest, ClosingDoesNotWaitForTheStartDelay)
{
    // A document opened with tasks starts a delayed worker; the window closes
    // at once all the same.
    TMinutesData document;
    // Takes the window's content, including the task from SetUp, into a document that can be saved
    // and opened again.
    Window->StoreMinutesData(&document);
    const QString fileName = Path(QStringLiteral("Aufgaben.mnkt"));
    document.SaveToFile(fileName);
    ASSERT_TRUE(Window->OpenDocument(fileName, false));
    RunWaitingPostedCalls(); // it starts once the window shows the document
    ASSERT_NE(Window->TaskTrackingThread(), nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);
    // The limit of one second covers closing alone, as the clock starts after the document is open
    // and the worker exists.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(FormMainTasksTest, ClosingDoesNotWaitForAnOutlookThatNeverAnswers)
{
    PutTask(0, false);
    Store->InjectFault(TOutlookCall::ItemsFind, TOutlookFault::Stall, -1, TOutlookMemoryStore::StallForEver);
    Window->Action(QStringLiteral("actTasksSynchronize"))->trigger();
    // Waits until the worker is inside the stalled call. Closing earlier would test a worker that
    // has not reached Outlook yet.
    while (Store->CallCount(TOutlookCall::ItemsFind) == 0)
        QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(FormMainTasksTest, ASynchronisationShowsOutlooksStateAndAClickOpensTheTask)
{
    PutTask(100, true);
    Window->Action(QStringLiteral("actTasksSynchronize"))->trigger();
    WaitForTheWorker();
    ASSERT_TRUE(BadgeShown());
    EXPECT_EQ(Badge()->Text(), QStringLiteral("ERLEDIGT"));
    EXPECT_EQ(Badge()->Color(), RGB(158, 193, 28));

    // The click finds the link the window holds now, by the entry's GUID.
    const TRect bounds = Badge()->Bounds();
    bool handled = false;
    // Two pixels in from the top left corner, so the click falls inside the badge. The flag starts
    // as false and must be set by the badge.
    Badge()->MouseDown(Qt::LeftButton, 0, bounds.Left + 2, bounds.Top + 2, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(Store->Tasks().size(), 1);
    EXPECT_EQ(Store->Tasks()[0].DisplayCount, 1);
}

TEST_F(FormMainTasksTest, RemovingTheTasksAsksFirstAndSynchronisesAfter)
{
    PutTask(0, false);
    QAction *remove = Window->Action(QStringLiteral("actTaskRemoveOutlookTasks"));
    Window->Actions()->UpdateActions();
    ASSERT_TRUE(remove->isEnabled());
    // The reply for the next question is laid down before the command asks it. With No the task
    // stays in the store and no worker starts.
    Answers = {mrNo};
    remove->trigger();
    EXPECT_EQ(Messages, QStringList {QStringLiteral("Sollen alle Aufgaben aus Outlook entfernt werden?")});
    EXPECT_EQ(Store->Tasks().size(), 1);
    EXPECT_EQ(Window->TaskTrackingThread(), nullptr);

    Answers = {mrYes};
    remove->trigger();
    // The store is empty as soon as the command returns; the worker started after it merely brings
    // the badges up to date.
    EXPECT_TRUE(Store->Tasks().isEmpty());
    ASSERT_NE(Window->TaskTrackingThread(), nullptr); // the badges follow
    WaitForTheWorker();
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(Window->isEnabled());
}
