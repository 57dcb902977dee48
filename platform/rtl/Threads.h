#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

// A worker thread in the manner of the class library: a derived class puts
// its work into Execute, checks Terminated now and then, and reaches the
// main thread only through Synchronize.
//
// WaitFor called on the main thread keeps running the calls this thread has
// handed over with Synchronize until the thread has ended, so a worker that
// waits for the main thread and a main thread that waits for the worker never
// wait for each other for ever. Nothing else of the main thread runs while it
// waits.
class KVPLATFORM_EXPORT TThread
{
public:
    // Created suspended; Start runs Execute on the new thread.
    TThread();
    // Terminates and waits; a derived class should stop its thread in its own
    // destructor, before the members Execute uses are gone.
    virtual ~TThread();
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    void Start();
    void Terminate();
    bool Terminated() const;
    bool Started() const;
    bool Finished() const;
    void WaitFor();

    // The message of an exception that ended Execute; empty when none did.
    QString FatalException() const;

protected:
    virtual void Execute() = 0;
    // Runs the call on the main thread and returns when it has run; an
    // exception of the call is raised again here. Called on the main thread
    // it runs the call at once.
    void Synchronize(const std::function<void()> &call);
    // Sleeps in steps of 250 ms and ends early on Terminate; false when it
    // ended because of Terminate.
    bool FriendlySleep(int milliseconds);

private:
    struct TPendingCall;
    class TWorker;
    void Run();
    void ServePending();

    std::unique_ptr<TWorker> FWorker;
    // Lives on the main thread; queued calls to serve the pending calls go
    // away with it when the thread object is freed first.
    std::unique_ptr<QObject> FContext;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<std::shared_ptr<TPendingCall>> FPending;
    bool FTerminated = false;
    bool FStarted = false;
    bool FFinished = false;
    QString FFatalException;
};
