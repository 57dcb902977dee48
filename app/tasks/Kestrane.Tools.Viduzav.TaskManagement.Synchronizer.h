#pragma once

#include "KV.Utils.Lists.h"
#include "rtl/Graphics.h"
#include "rtl/Threads.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

class TCanvas;
class TMinutesItemsList;
class TTaskItemLinkList;
class TTrackSynchronizerTaskItemsThread;

// The sizes of badges measured in earlier runs, for one font: the main
// window keeps them, so that a run measures only the texts no run has
// measured in that font before (shaping a text costs more than all else a
// badge needs). Safe to use from any thread.
class TBadgeSizes
{
public:
    struct TKnown
    {
        int Height = -1; // -1 while unmeasured
        QHash<QString, int> Widths;
        // The open tasks' badges the last run gave, as state * 101 +
        // percentage in rising order, which the next run makes ready
        // while it waits.
        QList<int> OpenBadges;
    };
    // What is known for the font; nothing for another font than the one
    // last stored.
    TKnown Known(const TFont &font) const;
    // Keeps what a run knows in the font, in place of what was kept.
    void Store(const TFont &font, const TKnown &known);

private:
    mutable QMutex FLock;
    TFont FFont;
    TKnown FKnown;
};

// The main window as the synchronisation worker sees it. Every call comes on
// the main thread, synchronised from the worker.
class ITrackSynchronizerForm
{
public:
    virtual ~ITrackSynchronizerForm();
    // Shows the text in the status notification field; an empty text clears it.
    virtual void ShowNotification(const QString &text) = 0;
    // The hand-over: the window empties its task-link list, takes every link
    // of the given list over in order (the list is left empty) and shows them.
    virtual void TakeOverTaskLinks(TTaskItemLinkList &links) = 0;
    // The font badge texts are measured in.
    virtual TFont OwnerFont() const = 0;
    // The badge sizes the window keeps across runs; none when it keeps none.
    // It outlives every worker of the window.
    virtual TBadgeSizes *OwnerBadgeSizes() { return nullptr; }
};

// One outside task system's part of a synchronisation run. Execute runs on
// the worker thread: it reads the owner's copy of the entries and adds the
// links it builds to the owner's list, and it checks the owner's Terminated
// between its calls to the outside system.
class TTrackSynchronizerSubTask
{
public:
    TTrackSynchronizerSubTask();
    TTrackSynchronizerSubTask(const TTrackSynchronizerSubTask &) = delete;
    TTrackSynchronizerSubTask &operator=(const TTrackSynchronizerSubTask &) = delete;
    virtual ~TTrackSynchronizerSubTask();

    // The text shown in the main window while the sub-task runs.
    virtual QString StatusText();
    virtual void Execute();

    TTrackSynchronizerTaskItemsThread *OwnerThread() const { return FOwnerThread; }
    void SetOwnerThread(TTrackSynchronizerTaskItemsThread *value) { FOwnerThread = value; }
    // A canvas of the worker's own, in the main window's font, on which badge
    // texts are measured.
    TCanvas *OwnerCanvas() const;

private:
    TTrackSynchronizerTaskItemsThread *FOwnerThread = nullptr;
};

// The task synchronisation worker: runs its sub-tasks in order over its own
// copy of the document's entries and hands the links they built over to the
// main window. It runs once; sub-tasks are added before Start.
class TTrackSynchronizerTaskItemsThread : public TThread
{
public:
    // Copies the entries here, on the calling thread; created not running.
    TTrackSynchronizerTaskItemsThread(ITrackSynchronizerForm *form, const TMinutesItemsList &minutesItems);
    ~TTrackSynchronizerTaskItemsThread() override;

    // The worker owns the sub-task from here on.
    void Add(std::unique_ptr<TTrackSynchronizerSubTask> subTask);

    bool Delayed() const { return FDelayed; }
    void SetDelayed(bool value) { FDelayed = value; }
    const TMinutesItemsList *MinutesItems() const { return FMinutesItems.get(); }
    TTrackSynchronizerSubTask *SubTasks(int index) const { return FSubTasks.GetItem(index); }
    int SubTaskCount() const { return FSubTasks.Count(); }
    // The links the sub-tasks collect; emptied by the hand-over.
    TTaskItemLinkList *ItemConnectorList() const { return FItemConnectorList.get(); }
    using TThread::Terminated;
    TCanvas *OwnerCanvas();
    const TFont &OwnerFont() const { return FOwnerFont; }
    TBadgeSizes *OwnerBadgeSizes() const { return FBadgeSizes; }
    // The library's friendly sleep, for the sub-tasks' own pauses; false
    // when it ended because the worker is to stop.
    bool Pause(int milliseconds) { return FriendlySleep(milliseconds); }

    // The pauses of the run, in milliseconds.
    static constexpr int StartDelayMs = 2500;
    static constexpr int StartPauseMs = 250;
    static constexpr int SubTaskPauseMs = 50;
    static constexpr int HandOverPauseMs = 250;

protected:
    void Execute() override;

private:
    // Runs on the main thread; the worker waits for it.
    void ShowStatus(const QString &text);
    void HandOver();

    bool FDelayed = false;
    TKVObjectList<TTrackSynchronizerSubTask> FSubTasks;
    std::unique_ptr<TMinutesItemsList> FMinutesItems;
    std::unique_ptr<TTaskItemLinkList> FItemConnectorList;
    ITrackSynchronizerForm *FForm;
    TFont FOwnerFont;
    TBadgeSizes *FBadgeSizes = nullptr;
    // Made on the worker thread at first use.
    std::unique_ptr<TCanvas> FOwnerCanvas;
};
