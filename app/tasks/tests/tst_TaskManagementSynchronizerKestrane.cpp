/*
 * Checks how task links are fetched from the management product and how its answer files are read.
 * A run writes the entries' GUIDs to a request file, broadcasts its name to the product's windows,
 * reads the answer and turns each task the product knows into a badge with text, colours, size and
 * address. The fixture runs this on the test's thread through Synchronize against fake products,
 * in a sandbox with a fixed day; one test uses the real worker thread. The KestraneExchange tests
 * need no product and check the answer reader and the import links directly.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"

#include "FakeProduct.h"
#include "FakeSynchronizerForm.h"

#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "os/ShellExecute.h"
#include "rtl/Canvas.h"
#include "testing/SettingsSandbox.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the platform's shell: it notes the addresses it is asked to open and reports
// success without starting anything.
class TRecordingShell : public IShellBackend
{
public:
    TShellResult OpenUrl(const QUrl &url) override
    {
        Opened << url.toString();
        return {ShellCodes::Started, {}, 0};
    }
    TShellResult PrintDocument(const QString &) override { return {ShellCodes::Started, {}, 0}; }
    TShellResult StartProgram(const QString &, const QStringList &, const QString &) override
    {
        return {ShellCodes::Started, {}, 0};
    }
    QStringList Opened;
};

// A sandboxed user on 14 March 2031 with a document of tasks, and the
// management product's window.
class KestraneTasksTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so no test works outside the
    // sandbox.
    void SetUp() override { ASSERT_TRUE(Sandbox.IsValid()); }

    // Returns the GUID, the key under which a fake product is given its answer for the task.
    QString AddTask(const QString &text)
    {
        TMinutesItem *item = Entries.Add();
        item->SetKind(QString(ikTask));
        item->SetText(text);
        return item->GUID();
    }
    TFakeProduct &Product(qint64 pid = 424242)
    {
        // The products are held through pointers, so a reference returned earlier stays valid when
        // the vector grows. Tests with two products give each its own process number.
        FProducts.push_back(std::make_unique<TFakeProduct>(pid));
        EXPECT_TRUE(FProducts.back()->Announce());
        return *FProducts.back();
    }
    // One run of the product's sub-task on the test's thread, without its
    // pauses.
    TTaskItemLinkList &Synchronize(int sendBoundMs = 2000)
    {
        // Replaces the worker of the previous run and frees its links, so a list or link from an
        // earlier Synchronize must not be used after the next call.
        FWorker = std::make_unique<TTrackSynchronizerTaskItemsThread>(&Form, Entries);
        auto subTask = std::make_unique<TTrackKestraneTaskItemsThread>();
        subTask->SetPauseMs(0);
        subTask->SetSendBoundMs(sendBoundMs);
        FWorker->Add(std::move(subTask));
        // Execute is called directly and the worker is never started, so there are no status texts
        // and no hand-over. The links stay in the worker's list, which is what the tests look at.
        FWorker->SubTasks(0)->Execute();
        return *FWorker->ItemConnectorList();
    }
    // The product's lines for an open task in the state, done to the
    // percentage.
    static void AnswerOpen(TFakeProduct &product, const QString &guid, const char *state, const char *percent)
    {
        product.Answer(guid,
                       {{QStringLiteral("ID"), QStringLiteral("M-1")},
                        {QStringLiteral("WORKFLOW"), QStringLiteral("32")},
                        {QStringLiteral("STATE"), QString::fromLatin1(state)},
                        {QStringLiteral("PERCENT"), QString::fromLatin1(percent)}});
    }
    // The font the badges are measured in.
    TFont BadgeFont() const
    {
        // Has to match the font the sub-task measures in, the window's font at size 8, or the
        // expected sizes would be off.
        TFont font = Form.OwnerFont();
        font.Size = 8;
        return font;
    }
    QStringList TempFiles() const { return QDir(Sandbox.Path(QStringLiteral("temp"))).entryList(QDir::Files); }

    // Declared first, so it is set up before the other members and torn down after them, the
    // worker and the products included.
    TSettingsSandbox Sandbox;
    TMinutesItemsList Entries;
    TFakeForm Form;
    TSynchronizerTestDay TestDay;
    QStringList &Messages = TestDay.Messages;

private:
    std::vector<std::unique_ptr<TFakeProduct>> FProducts;
    std::unique_ptr<TTrackSynchronizerTaskItemsThread> FWorker;
};

} // namespace

TEST_F(KestraneTasksTest, TheProductsAnswerBecomesBadges)
{
    struct TCase
    {
        const char *Workflow;
        const char *State;
        const char *Percent;
        // Compared by day with 14 March 2031: "20310313" is overdue and turns the badge red, while
        // noon on the 14th is not. An empty date or an unreadable one such as "kaputt" does not
        // count as overdue.
        const char *Due;
        // Compared exactly, with the small "ü" in "ZURüCKGESTELLT" and the leading blank of "
        // [0%]", which is what remains when state "9" has no name. The percentage "x" counts as 0.
        QString Text;
        TColor Color;
        TColor ColorText;
        TTaskItemState ItemState;
        // Not the same as a done state: workflows 48 and 64 give tisDone but still wait for a
        // check, so they are not completed. For the unknown workflow "7", state "2" makes the task
        // completed while 100 percent only makes the badge green.
        bool Completed;
        bool OverDue;
    };
    const TColor green = RGB(158, 193, 28), red = RGB(226, 29, 28), yellow = RGB(243, 220, 76);
    const TColor grey = RGB(80, 80, 80);
    // clang-format off
    const TCase cases[] = {
        {"32", "0", "20", "",               QStringLiteral("IN BEARBEITUNG [20%]"), yellow, grey, tisInProgress, false, false},
        {"32", "4", "0",  "20310401",       QStringLiteral("ZURüCKGESTELLT [0%]"), yellow, grey, tisNotDone, false, false},
        {"32", "3", "50", "20310313",       QStringLiteral("WARTET AUF JEMAND ANDEREN [50%]"), red, clWhite, tisInProgress, false, true},
        {"32", "1", "10", "20310314120000", QStringLiteral("IN BEARBEITUNG [10%]"), yellow, grey, tisInProgress, false, false},
        {"32", "9", "x",  "kaputt",         QStringLiteral(" [0%]"), yellow, grey, tisNotDone, false, false},
        {"48", "2", "100", "",              QStringLiteral("ERLEDIGT - WARTET AUF KONTROLLE"), green, clWhite, tisDone, false, false},
        {"64", "2", "0",  "",               QStringLiteral("ERLEDIGT - WARTET AUF WIRKSAMKEITSPRÜFUNG"), green, clWhite, tisDone, false, false},
        {"81", "2", "100", "",              QStringLiteral("ERLEDIGT"), green, clWhite, tisDone, true, false},
        {"82", "5", "30", "",               QStringLiteral("ABGEBROCHEN"), RGB(192, 192, 192), clBlack, tisCanceled, false, false},
        {"",   "1", "0",  "",               QString(), 0, 0xFFFFFF, tisNotDone, false, false},
        {"7",  "2", "0",  "",               QString(), green, clWhite, tisNotDone, true, false},
        {"7",  "1", "100", "",              QString(), green, clWhite, tisNotDone, false, false},
    };
    // clang-format on
    TFakeProduct &product = Product();
    QStringList guids;
    for (const TCase &c : cases) {
        // The entry's text plays no part in the answer; the workflow number just serves as some
        // text.
        const QString guid = AddTask(QString::fromLatin1(c.Workflow));
        guids << guid;
        product.Answer(guid,
                       {{QStringLiteral("ID"), QStringLiteral("M-1")},
                        {QStringLiteral("WORKFLOW"), QString::fromLatin1(c.Workflow)},
                        {QStringLiteral("STATE"), QString::fromLatin1(c.State)},
                        {QStringLiteral("PERCENT"), QString::fromLatin1(c.Percent)},
                        {QStringLiteral("DUEDATE"), QString::fromLatin1(c.Due)},
                        {QStringLiteral("LINK"), QStringLiteral("kestrane://db//TASK=") + guid}});
    }
    // An entry the product knows without an ID gets no link.
    const QString withoutId = AddTask(QStringLiteral("ohne ID"));
    // Even a finished workflow makes no badge when the ID is empty.
    product.Answer(withoutId, {{QStringLiteral("ID"), QString()}, {QStringLiteral("WORKFLOW"), QStringLiteral("81")}});
    // This task gets no answer at all, so it must not get a link either.
    AddTask(QStringLiteral("unbekannt"));

    TTaskItemLinkList &links = Synchronize();
    // Equal to the number of cases, so both extra tasks above were left out.
    ASSERT_EQ(links.Count(), int(std::size(cases)));
    TCanvas canvas;
    canvas.Font = Form.OwnerFont();
    canvas.Font.Size = 8;
    for (int i = 0; i < links.Count(); ++i) {
        const TCase &c = cases[i];
        const TTaskItemLink *link = links.Items(i);
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(link->GUID(), guids[i]);
        EXPECT_EQ(link->Text(), c.Text);
        EXPECT_EQ(link->Color(), c.Color);
        EXPECT_EQ(link->ColorText(), c.ColorText);
        EXPECT_EQ(link->State(), c.ItemState);
        EXPECT_EQ(link->Completed(), c.Completed);
        EXPECT_EQ(link->OverDue(), c.OverDue);
        EXPECT_EQ(link->Link(), QStringLiteral("kestrane://db//TASK=") + guids[i]);
        // 10 is added to the text's width, so an empty text still gives a badge 10 wide.
        EXPECT_EQ(link->Width(), canvas.TextWidth(c.Text) + 10);
        // The height comes from a fixed sample with a descender and an accented capital, not from
        // the badge's own text, so all badges are equally high.
        EXPECT_EQ(link->Height(), canvas.TextHeight(QStringLiteral("jÜ")) + 4);
    }
    EXPECT_FALSE(links.HasGUID(withoutId));
}

TEST_F(KestraneTasksTest, BadgeSizesAreMeasuredOnceInAFontAndKeptForTheNextRuns)
{
    AnswerOpen(Product(), AddTask(QStringLiteral("eins")), "1", "20");
    const QString text = QStringLiteral("IN BEARBEITUNG [20%]");
    TBadgeSizes sizes;
    // The form lends the store to each run, which reads the known sizes from it and writes its own
    // back.
    Form.BadgeSizes = &sizes;
    const TFont badgeFont = BadgeFont();
    TCanvas canvas;
    canvas.Font = badgeFont;
    const int width = canvas.TextWidth(text) + 10;
    const int height = canvas.TextHeight(QStringLiteral("jÜ")) + 4;

    // The first run measures and keeps what it measured.
    const TTaskItemLink *link = Synchronize().Items(0);
    EXPECT_EQ(link->Width(), width);
    EXPECT_EQ(link->Height(), height);
    TBadgeSizes::TKnown known = sizes.Known(badgeFont);
    EXPECT_EQ(known.Height, height);
    EXPECT_EQ(known.Widths.value(text), width);

    // A later run takes the kept sizes as they are.
    sizes.Store(badgeFont, {7, {{text, 999}}});
    link = Synchronize().Items(0);
    EXPECT_EQ(link->Width(), 999);
    EXPECT_EQ(link->Height(), 7);

    // Sizes kept for another font are not this font's.
    TFont larger = badgeFont;
    larger.Size = 20;
    // Storing for the larger font displaces what was kept for the badge font, so the next run
    // finds nothing to use and has to measure.
    sizes.Store(larger, {7, {{text, 999}}});
    link = Synchronize().Items(0);
    EXPECT_EQ(link->Width(), width);
    EXPECT_EQ(link->Height(), height);
    EXPECT_EQ(sizes.Known(badgeFont).Widths.value(text), width);
    // The run stored its sizes for the badge font, and the larger font's entry went with that: the
    // store knows one font at a time.
    EXPECT_EQ(sizes.Known(larger).Widths.value(text, -1), -1);
}

TEST_F(KestraneTasksTest, TheOpenBadgesOfTheLastRunAreMadeReadyAndOnlyThoseGivenAreKept)
{
    TFakeProduct &product = Product();
    TBadgeSizes sizes;
    Form.BadgeSizes = &sizes;
    const TFont badgeFont = BadgeFont();
    TCanvas canvas;
    canvas.Font = badgeFont;
    const QString first = QStringLiteral("IN BEARBEITUNG [20%]");
    const QString second = QStringLiteral("WARTET AUF JEMAND ANDEREN [50%]");

    AnswerOpen(product, AddTask(QStringLiteral("eins")), "1", "20");
    EXPECT_EQ(Synchronize().Items(0)->Text(), first);
    // An open badge is kept as one number, state times 101 plus percentage: 1 * 101 + 20 = 121.
    // Percentages from 0 to 100 take 101 values, so no two pairs share a number.
    EXPECT_EQ(sizes.Known(badgeFont).OpenBadges, QList<int>({1 * 101 + 20}));

    // The next run makes that badge ready before the answer, measuring what
    // no run measured, but gives and keeps only what the answer asks for.
    TBadgeSizes::TKnown known = sizes.Known(badgeFont);
    // The widths go but the list of open badges stays, so the width of the first badge can only
    // return if the next run makes it ready on the strength of that list.
    known.Widths.clear();
    sizes.Store(badgeFont, known);
    AnswerOpen(product, AddTask(QStringLiteral("zwei")), "3", "50");
    // With the first task gone, the answer asks only for the second badge, 3 * 101 + 50 = 353.
    Entries.Delete(0);
    const TTaskItemLinkList &links = Synchronize();
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.Items(0)->Text(), second);
    EXPECT_EQ(links.Items(0)->Width(), canvas.TextWidth(second) + 10);
    known = sizes.Known(badgeFont);
    EXPECT_EQ(known.OpenBadges, QList<int>({3 * 101 + 50}));
    // Measured in the second run although no link shows this text, which proves the badge was made
    // ready ahead of the answer.
    EXPECT_EQ(known.Widths.value(first), canvas.TextWidth(first) + 10);
}

TEST_F(KestraneTasksTest, TheExchangeFileIsTheUsersOwnAndGoesAfterTheRun)
{
    const QString a = AddTask(QStringLiteral("eins"));
    const QString b = AddTask(QStringLiteral("zwei"));
    TFakeProduct &product = Product();
    Synchronize();
    ASSERT_EQ(product.Requests, 1);
    const QByteArray prefix = "DE.KESTRANE.TOOLS.MINUTES.BROADCAST:TASKS.SYNCHRONIZE=";
    // The message is this fixed start followed directly by the path of the exchange file.
    ASSERT_TRUE(product.LastText().startsWith(prefix));
    const QString fileName = QString::fromLatin1(product.LastText().mid(prefix.size()));
    EXPECT_EQ(QFileInfo(fileName).absolutePath(), QFileInfo(Sandbox.Path(QStringLiteral("temp"))).absoluteFilePath());
    // The content as the product saw it, since the file itself is gone by now. Tasks are numbered
    // from 0 in the order of the entries, and the count closes the list.
    EXPECT_EQ(product.LastFile(), ("Task.0=" + a + "\r\nTask.1=" + b + "\r\nTask.Count=2\r\n").toLatin1());
    EXPECT_TRUE(TempFiles().isEmpty()); // deleted once read
}

TEST_F(KestraneTasksTest, AWindowThatTakesTheRequestEndsTheBroadcast)
{
    const QString guid = AddTask(QStringLiteral("eins"));
    TFakeProduct &first = Product(424201);
    TFakeProduct &second = Product(424202);
    first.Answer(guid,
                 {{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("WORKFLOW"), QStringLiteral("81")}});
    EXPECT_EQ(Synchronize().Count(), 1);
    // One request in sum: the window that took it ended the broadcast, so the other was not asked.
    EXPECT_EQ(first.Requests + second.Requests, 1);

    // A window that declines or answers wrongly is not taken; the next is asked.
    for (TFakeProduct::TReply reply : {TFakeProduct::Decline, TFakeProduct::Garbled, TFakeProduct::Short,
                                       TFakeProduct::Long, TFakeProduct::HangUp}) {
        SCOPED_TRACE(int(reply));
        first.SetReply(reply);
        second.SetReply(reply);
        // The requests add up over the rounds, so each round is measured from here. Both windows
        // give the same wrong answer, so both have to be asked, which adds 2.
        const int before = first.Requests + second.Requests;
        QElapsedTimer clock;
        clock.start();
        Synchronize();
        // The send bound is 2000 ms here, so staying under 1000 for two windows shows that the
        // bound was not waited out.
        EXPECT_LT(clock.elapsed(), 1000); // a wrong answer ends the wait at once
        EXPECT_EQ(first.Requests + second.Requests, before + 2);
    }
}

TEST_F(KestraneTasksTest, TheWorkDoneWhileWaitingRunsOnceHoweverManyWindowsAreAsked)
{
    TFakeProduct &first = Product(424201);
    TFakeProduct &second = Product(424202);
    first.SetReply(TFakeProduct::Decline);
    second.SetReply(TFakeProduct::Decline);
    int runs = 0;
    // Returns false because no window took the message. The last argument is the work done while
    // waiting: two windows are asked, but it must not run a second time.
    EXPECT_FALSE(SendBroadcast(KestraneExchange::ProductWindowClass(), "text", 2000, {}, [&] { ++runs; }));
    EXPECT_EQ(first.Requests + second.Requests, 2);
    EXPECT_EQ(runs, 1);
}

TEST_F(KestraneTasksTest, ARunWhosePoolIsBusyNeitherWaitsForItNorLeavesItsFile)
{
    const QString guid = AddTask(QStringLiteral("eins"));
    TFakeProduct &product = Product();
    product.Answer(guid,
                   {{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("WORKFLOW"), QStringLiteral("81")}});
    // Every thread of the pool is held, for at most a few seconds.
    QThreadPool *pool = QThreadPool::globalInstance();
    // Each held thread reports through "started" and then waits on "release". Acquiring all of
    // "started" below makes sure that no thread is free when the run begins.
    QSemaphore started;
    QSemaphore release;
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        pool->start([&] {
            started.release();
            release.tryAcquire(1, 4000);
        });
    }
    ASSERT_TRUE(started.tryAcquire(threads, 4000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Synchronize().Count(), 1);
    // The pool is held for up to 4000 ms, so a run that queued for a free thread would take longer
    // than this.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(TempFiles().isEmpty());
    release.release(threads);
    // The tasks use the two semaphores by reference and must be finished before these go out of
    // scope.
    pool->waitForDone();
}

TEST_F(KestraneTasksTest, AProductThatIsLateOrSilentHoldsTheRunOnlyForTheBound)
{
    AddTask(QStringLiteral("eins"));
    TFakeProduct &product = Product();
    // The answer would come after 5000 ms while the run waits 300, so the run has to give up long
    // before it.
    product.SetReply(TFakeProduct::Accept, 5000);
    QElapsedTimer clock;
    clock.start();
    Synchronize(300);
    EXPECT_LT(clock.elapsed(), 2000);
    // The request is not sent again after the bound has passed.
    EXPECT_EQ(product.Requests, 1);

    // Now no answer comes at all; the same bound has to end the wait and the exchange file has to
    // go as well.
    product.SetReply(TFakeProduct::Silent);
    clock.restart();
    Synchronize(300);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(KestraneTasksTest, WithoutAProductThereAreNoLinks)
{
    AddTask(QStringLiteral("eins"));
    EXPECT_EQ(Synchronize().Count(), 0);
    // The exchange file must not stay behind even when no window could have read it.
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(KestraneTasksTest, AStopEndsTheWorkerWhileTheProductNeverAnswers)
{
    AddTask(QStringLiteral("eins"));
    TFakeProduct &product = Product();
    product.SetReply(TFakeProduct::Silent);
    auto worker = std::make_unique<TTrackSynchronizerTaskItemsThread>(&Form, Entries);
    // Added with its own pauses and send bound, unlike in Synchronize, and run on a real worker
    // thread.
    worker->Add(std::make_unique<TTrackKestraneTaskItemsThread>());
    worker->Start();
    // The worker's status texts need the main thread, so events are processed until the request
    // has arrived.
    while (product.Requests == 0)
        QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    worker->Terminate();
    worker->WaitFor();
    // The product stays silent, so only the stop can have ended the wait this soon.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(Form.HandOvers, 0);
    EXPECT_TRUE(Form.Notifications.contains(
        QStringLiteral("Aufgaben werden synchronisiert mit Kestrane Arden|Bellis|Corvid|Dunmore...")));
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(KestraneTasksTest, ALinkOpensOnlyThroughTheShellsAllowedAddresses)
{
    auto shell = std::make_unique<TRecordingShell>();
    TRecordingShell *recorded = shell.get();
    std::unique_ptr<IShellBackend> previous = ShellExecute::SetBackend(std::move(shell));
    TKestraneTaskItemLink link(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"));
    link.SetLink(QStringLiteral("kestrane://db//TASK.OPEN=17"));
    link.OpenLink();
    // An address of another scheme must not reach the shell: only the first address is recorded,
    // and the refusal adds one message.
    link.SetLink(QStringLiteral("javascript:alert(1)"));
    link.OpenLink();
    ShellExecute::SetBackend(std::move(previous));
    EXPECT_EQ(recorded->Opened, QStringList {QStringLiteral("kestrane://db//TASK.OPEN=17")});
    EXPECT_EQ(Messages.size(), 1); // the refusal is told
}

// The value is all that follows the first "=", so "x=y" stays whole, and a line without a name or
// without "=" gives nothing. For numbers, 2147483647 is the largest int; one more counts as 0
// instead of wrapping round to a negative number.
TEST(KestraneExchange, TheAnswerIsReadInItsEncodingWithTheFirstLineOfANameCounting)
{
    // clang-format off
    const struct { QByteArray Bytes; QString Value; } cases[] = {
        {QByteArray("A.LINK=Gr\xfc\xdf""e\r\n"),            QStringLiteral("Grüße")},   // 8-bit code page
        {QByteArray("\xef\xbb\xbf" "A.LINK=Gr\xc3\xbc\xc3\x9f" "e\r\n"), QStringLiteral("Grüße")}, // UTF-8 mark
        {QByteArray("a.link=erste\nA.LINK=zweite\n"),       QStringLiteral("erste")},
        {QByteArray("A.LINK=x=y\r\n"),                      QStringLiteral("x=y")},
        {QByteArray("=ohne Namen\r\nA.LINK"),               QString()},
    };
    // clang-format on
    using KestraneExchange::TTaskField;
    // The position in this list is the task number that Value and IntValue take.
    const QStringList a {QStringLiteral("A")};
    for (const auto &c : cases)
        EXPECT_EQ(KestraneExchange::ReadAnswer(c.Bytes, a).Value(0, TTaskField::Link), c.Value) << c.Bytes.constData();
    // A decimal number, blanks around it allowed; anything else counts as 0.
    // clang-format off
    const struct { QByteArray Text; int Number; } numbers[] = {
        {" 35",   35}, {"+7", 7}, {"-3", -3}, {"007", 7}, {"drei", 0}, {"", 0}, {"+", 0}, {"+-1", 0},
        {"0x1F",  0},  {"12a", 0}, {"1 2", 0}, {"123456789", 123456789}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"1\r", 1},
    };
    // clang-format on
    for (const auto &n : numbers)
        EXPECT_EQ(KestraneExchange::ReadAnswer("A.PERCENT=" + n.Text + "\r\n", a).IntValue(0, TTaskField::Percent),
                  n.Number)
            << n.Text.constData();
}

TEST(KestraneExchange, EachLineGoesToTheTaskAndFieldItNames)
{
    using KestraneExchange::TTaskField;
    // A GUID may hold a "." and any case; the field is what follows the last
    // ".", and a line of another task or an unknown field is passed over.
    const QStringList guids {QStringLiteral("{AB-1}"), QStringLiteral("x.y"), QStringLiteral("{ab-1}"),
                             QStringLiteral("Übel")};
    // Read in order: "X.Y.workflow=48" comes before the 81 and wins, "y" is no task asked for,
    // "LINKS" and an empty field name are no fields, and "id " with its blank is none either. The
    // byte 0xDC is "Ü" in the 8-bit code page.
    const QByteArray bytes = "{ab-1}.State=3\r\n"
                             "X.Y.workflow=48\r\n"
                             "x.y.WORKFLOW=81\r\n"
                             "y.LINK=fremd\r\n"
                             "x.y.LINKS=zu lang\r\n"
                             "x.y.=leer\r\n"
                             "{AB-1}.ID=\r\n"
                             "\xdc"
                             "bel.ID=7\r\n"
                             "x.y.id =mit Leerzeichen\r\n";
    const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(bytes, guids);
    EXPECT_EQ(answer.IntValue(0, TTaskField::State), 3);
    // Tasks 0 and 2 differ only in case, so the one State line serves both.
    EXPECT_EQ(answer.IntValue(2, TTaskField::State), 3); // the same GUID in another case
    EXPECT_FALSE(answer.HasValue(0, TTaskField::Id)); // there, but empty
    EXPECT_EQ(answer.IntValue(1, TTaskField::Workflow), 48);
    EXPECT_FALSE(answer.HasValue(1, TTaskField::Id));
    EXPECT_TRUE(answer.Value(1, TTaskField::Link).isEmpty());
    EXPECT_EQ(answer.Value(3, TTaskField::Id), QStringLiteral("7")); // the GUID in the code page
    // The four names taken are the State of "{ab-1}", the workflow of "x.y", the empty ID of
    // "{AB-1}" and the ID of "Übel". An empty value counts, a repeated name does not, and a GUID
    // listed in two spellings counts once.
    EXPECT_EQ(answer.Count(), 4);
    EXPECT_TRUE(answer.Value(4, TTaskField::Id).isEmpty()); // no such task
}

TEST(KestraneExchange, EveryFieldReadsAlikeInAnyCaseAtAnyLengthAndAtTheFilesEnd)
{
    using KestraneExchange::TTaskField;
    // A GUID of full length and one of a single character, so that names of very different length
    // go through the same checks.
    const QStringList guids {QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"), QStringLiteral("b")};
    const QByteArray first = guids.first().toLatin1();
    // clang-format off
    const struct { const char *Name; TTaskField Field; } fields[] = {
        {"ID", TTaskField::Id},           {"iD", TTaskField::Id},
        {"WORKFLOW", TTaskField::Workflow}, {"workFlow", TTaskField::Workflow},
        {"PERCENT", TTaskField::Percent}, {"State", TTaskField::State},
        {"duedate", TTaskField::DueDate}, {"LINK", TTaskField::Link}, {"lInK", TTaskField::Link},
    };
    // clang-format on
    for (const auto &f : fields) {
        // Lengths of nothing, one, and just below, at and above 8 and 16, where reading in blocks
        // would go wrong at an edge.
        for (const int length : {0, 1, 7, 8, 9, 15, 16, 17, 40}) {
            // Filled from a pattern of 15 characters that holds "=", "." and a bare "\r", none of
            // which may end the value. The lengths are such that no value ends on the "\r", which
            // would run into the line end.
            QByteArray value;
            for (int i = 0; i < length; ++i)
                value += "0123456789a=.\rb"[i % 15];
            for (const char *lineEnd : {"\r\n", "\n", ""}) {
                // Each task's line in the order asked, and in the other
                // order, the file's last line without a break or with one.
                for (const bool inOrder : {true, false}) {
                    const QByteArray name(f.Name);
                    const QByteArray firstLine = first + '.' + name + "=x";
                    // The second form also spells the task "B" and ends its line with a bare "\n",
                    // so case, order and line end vary together.
                    const QByteArray bytes = inOrder
                        ? QByteArray(firstLine + "\r\nb." + name + '=' + value + lineEnd)
                        : QByteArray("B." + name + '=' + value + '\n' + firstLine + lineEnd);
                    const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(bytes, guids);
                    EXPECT_EQ(answer.Value(0, f.Field), QStringLiteral("x")) << bytes.constData();
                    EXPECT_EQ(answer.Value(1, f.Field), QString::fromLatin1(value)) << bytes.constData();
                    // Two even at length 0, since a line with an empty value still counts.
                    EXPECT_EQ(answer.Count(), 2) << bytes.constData();
                }
            }
        }
    }
    // Names that only start like a field, or hold one, name none.
    for (const char *line : {"b.IDS=1", "b.I=1", "b.WORKFLOWS=1", "b.WORKFLOW", "b.STAT=1", "b.STATE =1",
                             "b.DUEDATEX=1", "b.LINK\r\n=1", "b..ID=1", "bb.ID=1"}) {
        // The odd line stands between two good ones: if it were taken, the count would be 3, and
        // if it upset the reader, the LINK after it would be lost.
        const QByteArray bytes = first + ".ID=1\r\n" + line + "\r\n" + first + ".LINK=x\r\n";
        const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(bytes, guids);
        EXPECT_EQ(answer.Count(), 2) << line;
        EXPECT_EQ(answer.Value(0, TTaskField::Link), QStringLiteral("x")) << line;
    }
}

TEST(KestraneExchange, TheProgramsOwnLinesBeforeTheAnswerArePassedOverAndChangeNothing)
{
    using KestraneExchange::TTaskField;
    // The request's own lines start with "Task.", so a GUID spelled "Task" is the one they could
    // be mistaken for.
    const QStringList guids {QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}"), QStringLiteral("Task"),
                             QStringLiteral("b")};
    const KestraneExchange::TTaskNames names(guids);
    const QByteArray request = KestraneExchange::WriteRequestFile(names);
    // The ID of "Task" comes twice, so a reader that started at the wrong line would return 5
    // instead of 4.
    const QByteArray answer = "Task.ID=4\r\nb.LINK=kestrane://db//TASK.OPEN=3\r\nTask.ID=5\r\n";
    QByteArray changedRequest = request;
    // One byte differs while the length stays the same, so comparing lengths alone would wrongly
    // pass over these lines.
    changedRequest[changedRequest.size() / 2] = '#';
    // As the product leaves the file, as a product that writes it anew
    // leaves it, and after lines that are not quite the program's.
    const QByteArray files[] = {request + answer, answer, changedRequest + answer, request.chopped(2) + answer};
    for (const QByteArray &bytes : files) {
        const KestraneExchange::TAnswer read = KestraneExchange::ReadAnswer(bytes, names);
        // Given the request, the reader may skip it where the file starts with it. The result has
        // to equal that of the plain reading above in each case. In the chopped file the request's
        // last line runs into the answer as "Task.Count=3Task.ID=4", so the first ID line that can
        // be read is the one with 5.
        const KestraneExchange::TAnswer passedOver = KestraneExchange::ReadAnswer(bytes, names, request);
        EXPECT_EQ(passedOver.Count(), read.Count()) << bytes.constData();
        for (int task = 0; task < guids.size(); ++task) {
            for (int field = 0; field < KestraneExchange::TaskFieldCount; ++field)
                EXPECT_EQ(passedOver.Value(task, TTaskField(field)), read.Value(task, TTaskField(field)))
                    << bytes.constData();
        }
    }
    const KestraneExchange::TAnswer read = KestraneExchange::ReadAnswer(request + answer, names, request);
    EXPECT_EQ(read.IntValue(1, TTaskField::Id), 4);
    EXPECT_EQ(read.Value(2, TTaskField::Link), QStringLiteral("kestrane://db//TASK.OPEN=3"));
}

TEST(KestraneExchange, AGuidHoldingAnEqualsSignNamesNoLineAndTheOthersStillRead)
{
    using KestraneExchange::TTaskField;
    // A name ends at the first "=", so "a=b.ID" is the name "a".
    const QStringList guids {QStringLiteral("a=b"), QStringLiteral("C"), QStringLiteral("a")};
    const KestraneExchange::TAnswer answer =
        KestraneExchange::ReadAnswer("a=b.ID=1\r\nc.ID=2\r\nC.ID=3\r\nA.LINK=x\r\n", guids);
    // The first line's name is just "a", which has no field, so it gives an ID neither to "a=b"
    // nor to "a".
    EXPECT_FALSE(answer.HasValue(0, TTaskField::Id));
    EXPECT_EQ(answer.Value(1, TTaskField::Id), QStringLiteral("2"));
    EXPECT_FALSE(answer.HasValue(2, TTaskField::Id));
    EXPECT_EQ(answer.Value(2, TTaskField::Link), QStringLiteral("x"));
    // The ID of "C" and the LINK of "a"; the second line for the ID of "C" is ignored.
    EXPECT_EQ(answer.Count(), 2);
}

TEST(KestraneExchange, OneReaderReadsEveryFileAndFindsGuidsOfAnyLengthInAnyCase)
{
    using KestraneExchange::TTaskField;
    // GUIDs of every length up to a whole one, so that each way a GUID's
    // last bytes fall is looked up.
    const QString whole = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    // Each GUID is the start of the next longer one, 38 in all, so a lookup that compared only the
    // beginning would hit the wrong task.
    QStringList guids;
    for (int length = 1; length <= whole.size(); ++length)
        guids << whole.left(length);
    const KestraneExchange::TTaskNames names(guids);
    const KestraneExchange::TAnswerReader reader(names);
    QByteArray lowered;
    QByteArray asSpelled;
    for (const QString &guid : guids) {
        // The value is the GUID's own length, so a line credited to another task shows up as a
        // wrong number.
        lowered += guid.toLower().toLatin1() + ".ID=" + QByteArray::number(guid.size()) + "\r\n";
        asSpelled += guid.toLatin1() + ".link=" + guid.toLatin1() + "\r\n";
    }
    // The same reader for a file in the code page, one with a byte-order
    // mark, and the first again.
    const QByteArray files[] = {lowered, "\xef\xbb\xbf" + asSpelled, lowered};
    for (const QByteArray &bytes : files) {
        const KestraneExchange::TAnswer answer = reader.Read(bytes);
        ASSERT_EQ(answer.Count(), guids.size()) << bytes.left(40).constData();
        for (int task = 0; task < guids.size(); ++task) {
            // The first byte of the byte-order mark tells the file with the LINK lines from the
            // two with the IDs.
            if (bytes.startsWith("\xef"))
                EXPECT_EQ(answer.Value(task, TTaskField::Link), guids[task]);
            else
                EXPECT_EQ(answer.IntValue(task, TTaskField::Id), guids[task].size())
                    << guids[task].toLatin1().constData();
        }
    }
}

TEST(KestraneExchange, AProductLinkIsKeptAsSpelledAndReadsAsItsText)
{
    TKestraneTaskItemLink link(QStringLiteral("A"));
    // In the code page and in UTF-8.
    link.SetProductLink("kestrane://db//TASK=Gr\xfc\xdf\x80", false);
    EXPECT_EQ(link.Link(), QStringLiteral("kestrane://db//TASK=Grüß€"));
    link.SetProductLink("kestrane://db//TASK=Gr\xc3\xbc\xc3\x9f", true);
    EXPECT_EQ(link.Link(), QStringLiteral("kestrane://db//TASK=Grüß"));
    // Short and long addresses alike.
    for (const int length : {0, 1, 61, 62, 63, 64, 300}) {
        // The address has 20 characters, so it is cut to nothing or to "k" for the first two
        // lengths and filled up with "7" for the others.
        const QByteArray address = QByteArray("kestrane://db//TASK=").leftJustified(length, '7', true);
        link.SetProductLink(address, false);
        EXPECT_EQ(link.Link(), QString::fromLatin1(address)) << length;
    }
    // An address set as a text replaces the product's, and the other way
    // round.
    link.SetProductLink("kestrane://db//TASK=1", false);
    // The link can hold its address as the product's bytes or as a text, and the one set last has
    // to win; a leftover of the other form would show here.
    link.SetLink(QStringLiteral("kestrane://db//TASK=2"));
    EXPECT_EQ(link.Link(), QStringLiteral("kestrane://db//TASK=2"));
    link.SetProductLink("kestrane://db//TASK=3", false);
    EXPECT_EQ(link.Link(), QStringLiteral("kestrane://db//TASK=3"));
    // A copy, plain or of the product's kind, reads the same address.
    TTaskItemLink plain(QString {});
    // The plain link has only the text form, so the product's bytes have to be turned into text
    // when it is copied.
    plain.Assign(&link);
    EXPECT_EQ(plain.Link(), QStringLiteral("kestrane://db//TASK=3"));
    TKestraneTaskItemLink other(QStringLiteral("B"));
    other.SetProductLink("kestrane://db//TASK=4", false);
    // Its own product address has to give way to the copied text, or the link would still read as
    // "TASK=4".
    other.Assign(&plain);
    EXPECT_EQ(other.Link(), QStringLiteral("kestrane://db//TASK=3"));
    // Assign takes the GUID along, so "A" has come through both copies.
    EXPECT_EQ(other.GUID(), QStringLiteral("A"));
}

// The meeting link puts the file name in quotes and the task link does not; both keep the blank in
// "Sitzung 1.mnkt" as it is.
TEST(KestraneExchange, ImportLinksKeepTheirFormAgainstOddNames)
{
    EXPECT_EQ(
        KestraneExchange::MeetingImportLink(QStringLiteral("Kestrane_DB1"), QStringLiteral("/home/a/Sitzung 1.mnkt")),
        QStringLiteral("kestrane://Kestrane_DB1//MEETINGS.MINUTES.IMPORT=\"/home/a/Sitzung 1.mnkt\""));
    EXPECT_EQ(KestraneExchange::TaskImportLink(QStringLiteral("DB1"), QStringLiteral("/home/a/Sitzung 1.mnkt")),
              QStringLiteral("kestrane://DB1//TASK.MINUTES.IMPORT=/home/a/Sitzung 1.mnkt"));
    // An empty name, or one with "/", "?", "=" or a blank, would change how the address is
    // divided, so no link is made from it.
    for (const QString &database : {QString(), QStringLiteral("a/b"), QStringLiteral("db?x=1"), QStringLiteral("d b")})
        EXPECT_TRUE(KestraneExchange::MeetingImportLink(database, QStringLiteral("/a.mnkt")).isEmpty());
    // A quote or a line break in the file name is refused, as is an empty name, and the result is
    // an empty link rather than a damaged one.
    for (const QString &fileName : {QString(), QStringLiteral("/a\".mnkt"), QStringLiteral("/a\n.mnkt")})
        EXPECT_TRUE(KestraneExchange::TaskImportLink(QStringLiteral("DB1"), fileName).isEmpty());
}
