/*
 * Tests work that runs under a time bound and can be given up on. Run either returns an outcome or
 * raises the work's own exception; Beat reports a sign of life and tells the work whether to go
 * on. The hanging tests release their call at the end and wait for the unfinished work.
 */
#include "rtl/BoundedWork.h"

#include "rtl/SysUtils.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A call of an outside program that returns only when released.
struct THangingCall
{
    std::atomic<bool> Released {false};
    std::atomic<int> CallsAfter {0};
    void Wait() const
    {
        while (!Released)
            std::this_thread::sleep_for(1ms);
    }
};

} // namespace

TEST(TBoundedWork, ReturnsWhatTheWorkDidAndRaisesItsError)
{
    int calls = 0;
    EXPECT_EQ(TBoundedWork::Run([&](TBoundedWork::TProgress &progress) { calls += progress.Beat() ? 1 : 0; }, 1000, {}),
              TBoundedWork::woDone);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(TBoundedWork::Run([](TBoundedWork::TProgress &) { throw Exception(QStringLiteral("kaputt")); }, 1000,
                                   [] { return false; }),
                 Exception);
}

TEST(TBoundedWork, AStopEndsTheWaitWhileACallHangsAndTheWorkCallsNoMore)
{
    // Shared ownership, captured by value in the work: Run returns while the call still hangs, so
    // the call must not depend on this scope.
    auto call = std::make_shared<THangingCall>();
    std::atomic<bool> stop {false};
    std::thread asker([&] {
        std::this_thread::sleep_for(100ms);
        stop = true;
    });
    QElapsedTimer clock;
    clock.start();
    const auto outcome = TBoundedWork::Run(
        [call](TBoundedWork::TProgress &progress) {
            call->Wait();
            if (progress.Beat())
                ++call->CallsAfter;
        },
        60000, [&] { return bool(stop); });
    asker.join();
    EXPECT_EQ(outcome, TBoundedWork::woStopped);
    // The stop comes after about 100 ms; ten polling steps are allowed on top for noticing it.
    EXPECT_LT(clock.elapsed(), 100 + 10 * TBoundedWork::PollMs);
    EXPECT_GE(TBoundedWork::Unfinished(), 1); // given up on, still running
    // Released before the wait, or the work could not end. Only afterwards does CallsAfter tell
    // whether Beat refused to go on.
    call->Released = true;
    EXPECT_TRUE(TBoundedWork::WaitForUnfinished(2000));
    EXPECT_EQ(call->CallsAfter, 0);
}

TEST(TBoundedWork, OnlyACallThatIsSilentForTheWholeBoundIsGivenUp)
{
    // Many short calls take longer than the bound together; each beats.
    EXPECT_EQ(TBoundedWork::Run(
                  [](TBoundedWork::TProgress &progress) {
                      // Eight calls of 50 ms make 400 ms, twice the bound of 200 ms, but the
                      // silence between two beats is only about 50 ms.
                      for (int i = 0; i < 8; ++i) {
                          std::this_thread::sleep_for(50ms);
                          progress.Beat();
                      }
                  },
                  200, {}),
              TBoundedWork::woDone);

    auto call = std::make_shared<THangingCall>();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TBoundedWork::Run([call](TBoundedWork::TProgress &) { call->Wait(); }, 200, [] { return false; }),
              TBoundedWork::woTimedOut);
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 200 + 10 * TBoundedWork::PollMs);
    call->Released = true;
    EXPECT_TRUE(TBoundedWork::WaitForUnfinished(2000));
}
