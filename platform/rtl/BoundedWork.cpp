#include "rtl/BoundedWork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

using TClock = std::chrono::steady_clock;

struct TBoundedWork::TProgress::TState
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
    std::exception_ptr Error;
    std::atomic<TClock::rep> LastBeat {TClock::now().time_since_epoch().count()};
    std::atomic<bool> Stopping {false};
};

namespace {

std::atomic<int> unfinished {0};

struct TJob
{
    std::function<void()> Run;
};

// The threads that run the work. A thread that finished its work waits a
// while for the next, so that runs one after the other reuse one thread and
// its warm memory; a thread stuck in a call that never returns is simply not
// free, and the next work gets another. The threads are detached and never
// joined, the program's end included, so the pool is never freed either.
class TWorkThreads
{
public:
    static TWorkThreads &Instance()
    {
        static TWorkThreads *pool = new TWorkThreads;
        return *pool;
    }

    void Start(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(FLock);
        FJobs.push_back({std::move(job)});
        if (FIdle > 0) {
            FChanged.notify_one();
            return;
        }
        lock.unlock();
        std::thread([this] { Serve(); }).detach();
    }

private:
    static constexpr auto IdleTime = std::chrono::seconds(30);

    void Serve()
    {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            if (FJobs.empty()) {
                ++FIdle;
                const bool woken = FChanged.wait_for(lock, IdleTime, [this] { return !FJobs.empty(); });
                --FIdle;
                if (!woken)
                    return;
            }
            TJob job = std::move(FJobs.front());
            FJobs.pop_front();
            lock.unlock();
            job.Run();
            lock.lock();
        }
    }

    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TJob> FJobs;
    int FIdle = 0;
};

} // namespace

TBoundedWork::TProgress::TProgress(std::shared_ptr<TState> state) : FState(std::move(state)) {}

bool TBoundedWork::TProgress::Beat()
{
    FState->LastBeat = TClock::now().time_since_epoch().count();
    return !FState->Stopping;
}

bool TBoundedWork::TProgress::Stopping() const { return FState->Stopping; }

TBoundedWork::TOutcome TBoundedWork::Run(std::function<void(TProgress &)> work, int callBoundMs,
                                         const std::function<bool()> &stopRequested)
{
    auto state = std::make_shared<TProgress::TState>();
    ++unfinished;
    // The job keeps its state: it may outlive this wait.
    TWorkThreads::Instance().Start([state, work = std::move(work)]() mutable {
        TProgress progress(state);
        progress.Beat(); // the bound counts from the start of the work
        std::exception_ptr error;
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        // What the work held goes before it counts as ended.
        work = nullptr;
        {
            std::lock_guard<std::mutex> lock(state->Lock);
            state->Error = error;
            state->Done = true;
            state->Changed.notify_all();
        }
        --unfinished;
    });

    const auto bound = std::chrono::milliseconds(callBoundMs);
    std::unique_lock<std::mutex> lock(state->Lock);
    for (;;) {
        if (state->Changed.wait_for(lock, std::chrono::milliseconds(PollMs), [&] { return state->Done; })) {
            if (state->Error)
                std::rethrow_exception(state->Error);
            return woDone;
        }
        TOutcome outcome = woDone;
        if (stopRequested && stopRequested())
            outcome = woStopped;
        else if (TClock::now() - TClock::time_point(TClock::duration(state->LastBeat.load())) > bound)
            outcome = woTimedOut;
        if (outcome != woDone) {
            state->Stopping = true;
            return outcome;
        }
    }
}

int TBoundedWork::Unfinished() { return unfinished; }

bool TBoundedWork::WaitForUnfinished(int timeoutMs)
{
    const auto end = TClock::now() + std::chrono::milliseconds(timeoutMs);
    while (unfinished > 0) {
        if (TClock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
