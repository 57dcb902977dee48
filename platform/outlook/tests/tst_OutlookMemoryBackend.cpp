/*
 * Runs the backend that keeps tasks and mails in memory through the same interfaces a caller uses,
 * and looks at the result from the other side, in the store. The fixture opens an application on a
 * fresh backend for each test; tasks go in through CreateTask and are looked up again by a GUID
 * filter on the folder's items. Later tests plant faults in the store, which counts calls by kind,
 * and check how long objects stay usable once the backend is gone.
 */
#include "OutlookTestHelpers.h"

#include "outlook/OutlookFilter.h"
#include "outlook/OutlookMemoryBackend.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using namespace OutlookTest;

namespace {

const QString kGuidA = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}");
const QString kGuidB = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000B}");

class OutlookMemoryBackend : public ::testing::Test
{
protected:
    // The order of these members matters: Store refers into the store that Backend holds, and
    // Application is opened from Backend, so Backend has to be built first and destroyed last.
    TOutlookMemoryBackend Backend;
    TOutlookMemoryStore &Store = *Backend.Store();
    std::unique_ptr<IOutlookApplication> Application = Backend.Open();
};

} // namespace

TEST_F(OutlookMemoryBackend, SavedTaskIsFoundByItsGuidWithEveryField)
{
    std::unique_ptr<IOutlookFolder> folder = TaskFolder(*Application);
    CreateTask(*Application, kGuidA, QStringLiteral("Protokoll verteilen"), 46000.0);
    CreateTask(*Application, kGuidB, QStringLiteral("Raum buchen"));

    std::unique_ptr<IOutlookTaskItem> found = folder->Items().Find(GuidFilter(kGuidA));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Subject(), QStringLiteral("Protokoll verteilen"));
    EXPECT_EQ(found->Categories(), QStringLiteral("Sitzung [Kestrane Viduzav]"));
    EXPECT_EQ(found->Body(), QStringLiteral("WER:\nAB"));
    EXPECT_DOUBLE_EQ(found->DueDate(), 46000.0);
    EXPECT_EQ(found->PercentComplete(), 0);
    EXPECT_FALSE(found->Complete());
    EXPECT_EQ(found->UserProperties().Find(OutlookAutomation::ItemGuidPropertyName())->Value(), kGuidA);

    EXPECT_EQ(folder->Items().Find(GuidFilter(kGuidB))->Subject(), QStringLiteral("Raum buchen"));
    // Both tasks added the GUID property, yet the folder lists its definition once.
    EXPECT_EQ(Store.DefinedProperties(), QStringList {OutlookAutomation::ItemGuidPropertyName()});
    EXPECT_EQ(Store.Tasks().size(), 2);
}

TEST_F(OutlookMemoryBackend, TaskThatWasNeverStoredIsNotFound)
{
    // The draft carries the right GUID but was neither saved nor sent, so the folder must not find
    // it, and there is no stored task that Display or Delete could act on.
    std::unique_ptr<IOutlookTaskItem> draft = Application->CreateTaskItem();
    draft->UserProperties()
        .Add(OutlookAutomation::ItemGuidPropertyName(), OutlookConsts::olText, true)
        ->SetValue(kGuidA);
    EXPECT_FALSE(TaskFolder(*Application)->Items().Find(GuidFilter(kGuidA)));
    EXPECT_THROW(draft->Display(), EOleException);
    EXPECT_THROW(draft->Delete(), EOleException);
}

TEST_F(OutlookMemoryBackend, StateSetByTheUserIsReadBack)
{
    CreateTask(*Application, kGuidA, QStringLiteral("Angebot prüfen"));
    // This is a copy of the record, so the changes below reach the folder only when PutTask hands
    // it back.
    TOutlookTaskRecord task = Store.Tasks().first();
    task.PercentComplete = 40;
    task.Complete = true;
    Store.PutTask(task);

    std::unique_ptr<IOutlookTaskItem> found = TaskFolder(*Application)->Items().Find(GuidFilter(kGuidA));
    EXPECT_EQ(found->PercentComplete(), 40);
    EXPECT_TRUE(found->Complete());
}

TEST_F(OutlookMemoryBackend, SentTaskIsStoredAsRequestWithItsRecipients)
{
    CreateTask(*Application, kGuidA, QStringLiteral("Budget"), 0,
               {QStringLiteral("anna@example.org"), QStringLiteral("bernd@example.org")});
    ASSERT_EQ(Store.Tasks().size(), 1);
    const TOutlookTaskRecord task = Store.Tasks().first();
    EXPECT_TRUE(task.Sent);
    EXPECT_TRUE(task.Assigned);
    EXPECT_EQ(task.Recipients, (QStringList {QStringLiteral("anna@example.org"), QStringLiteral("bernd@example.org")}));
    EXPECT_TRUE(TaskFolder(*Application)->Items().Find(GuidFilter(kGuidA)));
}

TEST_F(OutlookMemoryBackend, RequestThatCannotBeSentStoresNothing)
{
    // Each row breaks one condition of sending. The first has a good address but was never
    // assigned, the second is assigned but has nobody to go to, and the other three hold text that
    // is no single plain address.
    struct TCase
    {
        const char *Name;
        bool Assign;
        QStringList Recipients;
    };
    // clang-format off
    const TCase cases[] = {
        {"not assigned", false, {QStringLiteral("anna@example.org")}},
        {"no recipient", true, {}},
        {"an option as address", true, {QStringLiteral("--utf8")}},
        {"two addresses in one", true, {QStringLiteral("a@example.org,b@example.org")}},
        {"a display name", true, {QStringLiteral("Anna <anna@example.org>")}},
    };
    // clang-format on
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<IOutlookTaskItem> task = Application->CreateTaskItem();
        if (c.Assign)
            task->Assign();
        for (const QString &address : c.Recipients)
            task->Recipients().Add(address);
        // Resolving is checked just for the last three rows; in the first two the addresses are
        // not what is wrong.
        if (!c.Recipients.isEmpty() && c.Assign) {
            EXPECT_FALSE(task->Recipients().ResolveAll());
        }
        EXPECT_THROW(task->Send(), EOleException);
    }
    EXPECT_TRUE(Store.Tasks().isEmpty());
}

TEST_F(OutlookMemoryBackend, DeleteAndDisplayReachTheStoredTask)
{
    CreateTask(*Application, kGuidA, QStringLiteral("A"));
    CreateTask(*Application, kGuidB, QStringLiteral("B"));
    std::unique_ptr<IOutlookFolder> folder = TaskFolder(*Application);

    folder->Items().Find(GuidFilter(kGuidB))->Display();
    // Tasks are kept in the order they were created, so index 1 is B.
    EXPECT_EQ(Store.Tasks().at(1).DisplayCount, 1);

    std::unique_ptr<IOutlookTaskItem> a = folder->Items().Find(GuidFilter(kGuidA));
    a->Delete();
    EXPECT_FALSE(folder->Items().Find(GuidFilter(kGuidA)));
    EXPECT_TRUE(folder->Items().Find(GuidFilter(kGuidB)));
    // The item outlives its task: a second Delete through it finds nothing stored and raises.
    EXPECT_THROW(a->Delete(), EOleException);

    // Deleted meanwhile by the user: the item the caller still holds says so.
    std::unique_ptr<IOutlookTaskItem> b = folder->Items().Find(GuidFilter(kGuidB));
    folder->Items().Find(GuidFilter(kGuidB))->Delete();
    EXPECT_THROW(b->Display(), EOleException);
}

TEST_F(OutlookMemoryBackend, MailKeepsAttachmentsCopiedAtAdd)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Protokoll.pdf"));
    {
        // The block ends the file's life here, which closes it and puts its bytes on disk before
        // Add reads them.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 content");
    }
    std::unique_ptr<IOutlookMailItem> mail = Application->CreateMailItem();
    mail->Recipients().Add(QStringLiteral("anna@example.org"));
    mail->SetSubject(QStringLiteral("Protokoll"));
    mail->SetHTMLBody(QStringLiteral("<p>Hallo</p>"));
    mail->SetHTMLBody(mail->HTMLBody() + QStringLiteral("<p>Gruß</p>"));
    mail->Attachments().Add(fileName, OutlookConsts::olByValue, 1, QString());
    // With the source gone, the content found further down can only have been read by Add. The two
    // calls that follow, one with a folder and one with the missing file, must raise and leave no
    // entry, hence the single attachment at the end.
    ASSERT_TRUE(QFile::remove(fileName));
    EXPECT_THROW(mail->Attachments().Add(dir.path(), OutlookConsts::olByValue, 1, QString()), EOleException);
    EXPECT_THROW(mail->Attachments().Add(fileName, OutlookConsts::olByValue, 1, QString()), EOleException);
    mail->Display();

    ASSERT_EQ(Store.DisplayedMails().size(), 1);
    const TOutlookMailRecord shown = Store.DisplayedMails().first();
    EXPECT_EQ(shown.HTMLBody, QStringLiteral("<p>Hallo</p><p>Gruß</p>"));
    ASSERT_EQ(shown.Attachments.size(), 1);
    EXPECT_EQ(shown.Attachments.first().Content, QByteArray("%PDF-1.4 content"));
}

TEST_F(OutlookMemoryBackend, InjectedFaultsRaiseOrReturnNothingForAsManyCallsAsAsked)
{
    CreateTask(*Application, kGuidA, QStringLiteral("A"));
    std::unique_ptr<IOutlookFolder> folder = TaskFolder(*Application);

    // A count of 1 is used up by the first Find, so the second gets the task again.
    Store.InjectFault(TOutlookCall::ItemsFind, TOutlookFault::ReturnNothing, 1);
    EXPECT_FALSE(folder->Items().Find(GuidFilter(kGuidA)));
    EXPECT_TRUE(folder->Items().Find(GuidFilter(kGuidA)));

    // The two faults hit PercentComplete and Complete, and DueDate is the third read and works.
    // The Find in between must not use one up, or Complete would not raise.
    Store.InjectFault(TOutlookCall::ReadState, TOutlookFault::Raise, 2);
    std::unique_ptr<IOutlookTaskItem> task = folder->Items().Find(GuidFilter(kGuidA));
    EXPECT_THROW(task->PercentComplete(), EOleException);
    EXPECT_THROW(task->Complete(), EOleException);
    EXPECT_NO_THROW(task->DueDate());

    // Given without a count, this fault outlasts one call: both saves of B are swallowed without
    // an error. The store still holds just A, while the counter shows 3, the save of A and the two
    // lost ones.
    Store.InjectFault(TOutlookCall::Save, TOutlookFault::ReturnNothing);
    CreateTask(*Application, kGuidB, QStringLiteral("B"));
    CreateTask(*Application, kGuidB, QStringLiteral("B"));
    EXPECT_EQ(Store.Tasks().size(), 1);
    EXPECT_EQ(Store.CallCount(TOutlookCall::Save), 3);

    Store.InjectFault(TOutlookCall::Open, TOutlookFault::Raise);
    EXPECT_THROW(Backend.Open(), EOleException);
    Store.ClearFaults();
    EXPECT_TRUE(Backend.Open());
}

TEST_F(OutlookMemoryBackend, StallLastsItsTimeOrUntilReleased)
{
    CreateTask(*Application, kGuidA, QStringLiteral("A"));
    std::unique_ptr<IOutlookFolder> folder = TaskFolder(*Application);

    // A stall delays the call and then lets it go on, so Find still returns the task, but not
    // before 150 ms have passed.
    Store.InjectFault(TOutlookCall::ItemsFind, TOutlookFault::Stall, 1, 150);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(folder->Items().Find(GuidFilter(kGuidA)));
    EXPECT_GE(clock.elapsed(), 150);

    // The stall would last 60 s, and the thread releases it after about 100 ms. An elapsed time
    // below 10 s therefore shows that the release ended it and not its own time limit.
    Store.InjectFault(TOutlookCall::ItemsFind, TOutlookFault::Stall, -1, 60000);
    std::thread releaser([this] {
        QThread::msleep(100);
        Store.ReleaseStalls();
    });
    clock.restart();
    EXPECT_TRUE(folder->Items().Find(GuidFilter(kGuidA)));
    // The thread uses the fixture's store, so it has to be joined before the test returns.
    releaser.join();
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(OutlookMemoryBackend, ObjectsOutliveTheBackend)
{
    auto backend = std::make_unique<TOutlookMemoryBackend>();
    std::unique_ptr<IOutlookApplication> application = backend->Open();
    std::unique_ptr<IOutlookFolder> folder = TaskFolder(*application);
    // From here on the application and the folder must keep the shared store alive themselves: a
    // task created through one is still found through the other.
    backend.reset();
    CreateTask(*application, kGuidA, QStringLiteral("A"));
    EXPECT_TRUE(folder->Items().Find(GuidFilter(kGuidA)));
}

TEST(OutlookAutomation, OpensThroughTheInstalledBackend)
{
    auto memory = std::make_unique<TOutlookMemoryBackend>();
    // The store is taken before the backend is moved away, since the pointer in memory is empty
    // after SetBackend.
    const std::shared_ptr<TOutlookMemoryStore> store = memory->Store();
    std::unique_ptr<IOutlookBackend> previous = OutlookAutomation::SetBackend(std::move(memory));
    CreateTask(*OutlookAutomation::Open(), kGuidA, QStringLiteral("A"));
    EXPECT_EQ(store->Tasks().size(), 1);

    // A backend whose opening returns nothing fails like one that raises.
    store->InjectFault(TOutlookCall::Open, TOutlookFault::ReturnNothing);
    EXPECT_THROW(OutlookAutomation::Open(), EOleException);
    // The installed backend is shared by the whole process, so the earlier one goes back in for
    // the tests that run later.
    OutlookAutomation::SetBackend(std::move(previous));
}
