#pragma once

#include "KVPlatformGlobal.h"
#include "OutlookAutomation.h"
#include "OutlookItemStore.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>

enum class TOutlookFault {
    // The call raises EOleException.
    Raise,
    // The call waits until the stall time has passed or ReleaseStalls is
    // called, then does its work; with StallForEver only the release ends it,
    // as a program that never answers.
    Stall,
    // The call returns an empty value, or does nothing when it returns none.
    ReturnNothing,
};

// The tasks, folder properties and displayed mails of a memory backend,
// with the faults put on its calls. Safe to use from several threads: a
// test looks at it while a worker thread calls the backend.
class KVPLATFORM_EXPORT TOutlookMemoryStore : public IOutlookItemStore
{
public:
    static constexpr int StallForEver = -1;

    // What the task program holds, as a test sets it up or looks at it.
    QList<TOutlookTaskRecord> Tasks() const;
    // Stores a task as the task program's user would; a task without an id
    // gets one. Returns its id.
    QString PutTask(TOutlookTaskRecord task);
    bool TaskById(const QString &id, TOutlookTaskRecord &task) const;
    QStringList DefinedProperties() const;
    QList<TOutlookMailRecord> DisplayedMails() const;

    // Puts a fault on a call: on its next times calls, or on every call for
    // a negative count. A stall lasts stallMilliseconds, or until released.
    void InjectFault(TOutlookCall call, TOutlookFault fault, int times = -1, int stallMilliseconds = 0);
    void ClearFaults();
    // Ends every stall now and the ones to come, until faults are cleared.
    void ReleaseStalls();
    int CallCount(TOutlookCall call) const;

    // Counts the call and applies its fault.
    bool Enter(TOutlookCall call) override;

    bool FindFolderProperty(const QString &name) override;
    void AddFolderProperty(const QString &name) override;
    bool FindTask(const TOutlookPropertyFilter &filter, TOutlookTaskRecord &task) override;
    void SaveTask(TOutlookTaskRecord &task) override;
    void SendTask(TOutlookTaskRecord &task) override;
    void DeleteTask(const QString &id) override;
    void DisplayTask(const QString &id) override;
    void DisplayMail(const TOutlookMailRecord &mail) override;

private:
    struct TFault
    {
        TOutlookFault Kind = TOutlookFault::Raise;
        int Times = -1;
        int StallMilliseconds = 0;
    };

    mutable QMutex FLock;
    int FNextId = 1;
    QList<TOutlookTaskRecord> FTasks;
    QStringList FFolderProperties;
    QList<TOutlookMailRecord> FMails;
    QHash<int, TFault> FFaults;
    QHash<int, int> FCallCounts;
    std::atomic<bool> FStallsReleased {false};
};

// A task program that lives in memory, for tests.
class KVPLATFORM_EXPORT TOutlookMemoryBackend : public IOutlookBackend
{
public:
    TOutlookMemoryBackend();
    ~TOutlookMemoryBackend() override;

    std::unique_ptr<IOutlookApplication> Open() override;

    // Shared with every object the backend handed out, so that those may
    // outlive it.
    const std::shared_ptr<TOutlookMemoryStore> &Store() const { return FStore; }

private:
    std::shared_ptr<TOutlookMemoryStore> FStore;
};
