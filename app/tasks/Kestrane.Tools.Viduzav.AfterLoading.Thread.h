#pragma once

#include "rtl/Threads.h"
#include "rtl/Types.h"

#include <QString>

#include <functional>

// The worker that starts after the main window has loaded: now and then it
// asks the update server whether a newer version exists and hands it to the
// main window.
class TAfterLoadingThread : public TThread
{
public:
    // Runs on the main thread with the newer version and its date.
    using TUpdateFound = std::function<void(const QString &version, const QString &date)>;

    explicit TAfterLoadingThread(TUpdateFound form);
    ~TAfterLoadingThread() override;

    // When the next check is due after the last one for the interval
    // setting (0 never, 1 daily, 2 weekly, 3 monthly, 4 at every start).
    static TDateTime NextCheck(int interval, TDateTime lastDate);
    // The pause before the query, in milliseconds; tests shorten it.
    int StartDelay = 50 * 100;

protected:
    void Execute() override;

private:
    TUpdateFound FForm;
};
