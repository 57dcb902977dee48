/*
 * Runs Execute on a worker thread and lets that thread have calls run on the main one. FLock
 * guards the state flags and the queue of pending calls, and FChanged is notified when a call is
 * queued or done, on termination and at the end. Synchronize queues a call and blocks;
 * ServePending runs it, started either by the event loop or by WaitFor.
 */
#include "rtl/Threads.h"

#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>

// Shared by the blocked caller and the thread that serves it. Error is written before Done is set
// under FLock, so a caller that sees Done may read Error.
struct TThread::TPendingCall
{
    std::function<void()> Call;
    bool Done = false;
    std::exception_ptr Error;
};

class TThread::TWorker : public QThread
{
public:
    explicit TWorker(TThread *owner) : FOwner(owner) {}

protected:
    void run() override { FOwner->Run(); }

private:
    TThread *FOwner;
};

// FContext belongs to the constructing thread, and that is where the queued ServePending of
// Synchronize is delivered.
TThread::TThread() : FWorker(std::make_unique<TWorker>(this)), FContext(std::make_unique<QObject>()) {}

TThread::~TThread()
{
    if (Started()) {
        Terminate();
        WaitFor();
    }
}

// The flag is tested and set under one lock, so only one of two simultaneous callers starts the
// worker.
void TThread::Start()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FStarted)
            return;
        FStarted = true;
    }
    FWorker->start();
}

// Only a request: Execute has to notice it through Terminated or FriendlySleep, which the
// notification wakes early.
void TThread::Terminate()
{
    std::lock_guard<std::mutex> lock(FLock);
    FTerminated = true;
    FChanged.notify_all();
}

bool TThread::Terminated() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FTerminated;
}

bool TThread::Started() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FStarted;
}

bool TThread::Finished() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFinished;
}

QString TThread::FatalException() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFatalException;
}

void TThread::Run()
{
    // An exception must not leave a QThread's run, so its message is kept for FatalException. It
    // is stored under the same lock as FFinished, so whoever sees the thread finished also sees
    // the message.
    QString fatal;
    try {
        Execute();
    } catch (const Exception &e) {
        fatal = e.Message();
    } catch (const std::exception &e) {
        fatal = QString::fromLocal8Bit(e.what());
    } catch (...) {
        fatal = QStringLiteral("unknown exception");
    }
    std::lock_guard<std::mutex> lock(FLock);
    FFatalException = fatal;
    FFinished = true;
    FChanged.notify_all();
}

void TThread::ServePending()
{
    for (;;) {
        std::shared_ptr<TPendingCall> call;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FPending.empty())
                return;
            call = FPending.front();
            FPending.pop_front();
        }
        // Runs without FLock held: the call may use methods such as Terminated, which take this
        // non-recursive mutex.
        try {
            call->Call();
        } catch (...) {
            call->Error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(FLock);
        call->Done = true;
        FChanged.notify_all();
    }
}

void TThread::Synchronize(const std::function<void()> &call)
{
    // On the main thread the call runs directly, as waiting for itself would never end.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        call();
        return;
    }
    auto pending = std::make_shared<TPendingCall>();
    pending->Call = call;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FPending.push_back(pending);
        FChanged.notify_all();
    }
    // The main thread's event loop serves the call when it is not waiting in
    // WaitFor; whichever comes first takes it from the queue.
    QMetaObject::invokeMethod(
        FContext.get(), [this] { ServePending(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return pending->Done; });
    if (pending->Error)
        std::rethrow_exception(pending->Error);
}

void TThread::WaitFor()
{
    if (!Started())
        return;
    Q_ASSERT(QThread::currentThread() != FWorker.get()); // a thread cannot wait for its own end
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // Waiting for the worker outright would deadlock if it were blocked in Synchronize, so the
        // main thread serves calls until the thread has finished and the queue is empty.
        for (;;) {
            ServePending();
            std::unique_lock<std::mutex> lock(FLock);
            FChanged.wait(lock, [&] { return FFinished || !FPending.empty(); });
            if (FFinished && FPending.empty())
                break;
        }
    }
    // FFinished is set while Run is still returning, so the QThread's own end is awaited too.
    FWorker->wait();
}

// Returns true when the full time has passed and false once terminated. It waits in steps of at
// most 250 ms, so 600 ms takes about 250, 250 and 100; zero returns at once.
bool TThread::FriendlySleep(int milliseconds)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(FLock);
    while (!FTerminated) {
        const auto now = steady_clock::now();
        if (now >= end)
            return true;
        const auto step = std::min<steady_clock::duration>(end - now, std::chrono::milliseconds(250));
        FChanged.wait_for(lock, step, [&] { return FTerminated; });
    }
    return false;
}
