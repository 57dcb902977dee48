#pragma once

#include "KVPlatformGlobal.h"

#include <functional>
#include <memory>

// Work that calls an outside program which may never answer, run on a
// thread of its own while the calling thread waits for it. The wait ends
// when the work is done, when the caller is asked to stop, or when the work
// has been silent (no Beat) for longer than the call bound. Work that was
// given up on goes on in the background and is never waited for, so it must
// own or share everything it touches; it sees Stopping and makes no further
// call.
class KVPLATFORM_EXPORT TBoundedWork
{
public:
    enum TOutcome {
        woDone,
        // The caller was asked to stop.
        woStopped,
        // One call took longer than the bound.
        woTimedOut,
    };

    class KVPLATFORM_EXPORT TProgress
    {
    public:
        // A call has returned: the bound starts again. False when nobody
        // waits for the work any more, which then makes no further call.
        bool Beat();
        // True once nobody waits for the work any more.
        bool Stopping() const;

    private:
        friend class TBoundedWork;
        struct TState;
        explicit TProgress(std::shared_ptr<TState> state);
        std::shared_ptr<TState> FState;
    };

    // How often the waiting thread looks at stopRequested.
    static constexpr int PollMs = 50;

    // The works that have not ended yet, given up on or not.
    static int Unfinished();
    // Waits up to timeoutMs for every work to end; false when some did not.
    // Tests call it after releasing a call they left hanging, so that no
    // work outlives them.
    static bool WaitForUnfinished(int timeoutMs);

    // Runs work and waits as above; an exception of the work is raised again
    // here when it ended the work before the wait did.
    static TOutcome Run(std::function<void(TProgress &)> work, int callBoundMs,
                        const std::function<bool()> &stopRequested);
};
