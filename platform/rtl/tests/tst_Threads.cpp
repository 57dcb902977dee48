/*
 * Runs TThread workers against the main thread to check how calls, exceptions and termination pass
 * between them. Synchronize hands a function to the main thread, which serves it while it
 * processes events or waits in WaitFor. The workers wait for their own end in their destructors,
 * because Execute still uses their members.
 */
#include "rtl/Threads.h"

#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// A worker that keeps handing calls to the main thread until it is told to
// stop, as the task synchronisation does with its status notices.
class ChattyWorker : public TThread
{
public:
    ~ChattyWorker() override
    {
        Terminate();
        WaitFor();
    }
    std::atomic<int> Served {0};
    std::atomic<bool> SawMainThread {true};

protected:
    void Execute() override
    {
        while (!Terminated()) {
            Synchronize([this] {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    SawMainThread = false;
                ++Served;
            });
        }
    }
};

class FailingWorker : public TThread
{
public:
    ~FailingWorker() override { WaitFor(); }

protected:
    void Execute() override
    {
        // The exception thrown in the main thread comes out of Synchronize here. The new one
        // leaves Execute, and its text ends up in FatalException.
        try {
            Synchronize([] { throw Exception(QStringLiteral("main thread refused")); });
        } catch (const Exception &e) {
            throw Exception(QStringLiteral("worker saw: ") + e.Message());
        }
    }
};

class SleepingWorker : public TThread
{
public:
    // Waits without calling Terminate, so a test that starts this worker must terminate it first
    // or sit out the full minute.
    ~SleepingWorker() override { WaitFor(); }
    // Starts as true, so that false can only come from a FriendlySleep that was cut short.
    std::atomic<bool> SleptToTheEnd {true};

protected:
    void Execute() override { SleptToTheEnd = FriendlySleep(60000); }
};

} // namespace

TEST(TThread, WaitForServesTheWorkersCallsUntilItEnds)
{
    ChattyWorker worker;
    worker.Start();
    // The worker's calls are served only while events are processed; a plain wait on the counter
    // would never end.
    while (worker.Served < 3)
        QCoreApplication::processEvents();
    // A timer of the main thread must not run while it waits: only the
    // worker's own calls are served.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    EXPECT_TRUE(worker.SawMainThread);
    EXPECT_FALSE(timerRan);
    // Shows that the timer was due but held back during WaitFor, not lost.
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

TEST(TThread, ExceptionsCrossSynchronizeAndEndExecute)
{
    FailingWorker worker;
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(worker.FatalException(), QStringLiteral("worker saw: main thread refused"));
}

TEST(TThread, FriendlySleepEndsEarlyOnTerminate)
{
    SleepingWorker worker;
    QElapsedTimer clock;
    clock.start();
    worker.Start();
    QThread::msleep(20);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_FALSE(worker.SleptToTheEnd);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(TThread, AThreadNeverStartedNeedsNoWait)
{
    SleepingWorker worker;
    worker.WaitFor();
    EXPECT_FALSE(worker.Started());
    EXPECT_FALSE(worker.Finished());
}
