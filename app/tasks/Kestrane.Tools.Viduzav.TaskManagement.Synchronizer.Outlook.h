#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

class QWidget;
class TMinutesItemsList;

// A link to a task that the export put into Outlook.
class TOutlookTaskItemLink : public TTaskItemLink
{
public:
    using TTaskItemLink::TTaskItemLink;
    // Opens the task's window in Outlook; on the main thread.
    void OpenLink() override;
};

// Reads the state of every entry's Outlook task into a link with its badge.
class TTrackOutlookTaskItemsThread : public TTrackSynchronizerSubTask
{
public:
    QString StatusText() override;
    void Execute() override;

    // The longest one call to Outlook may take before the sub-task gives up
    // on it and ends with the states read so far.
    static constexpr int DefaultCallBoundMs = 10000;
    int CallBoundMs() const { return FCallBoundMs; }
    void SetCallBoundMs(int value) { FCallBoundMs = value; }

private:
    int FCallBoundMs = DefaultCallBoundMs;
};

// Deletes the Outlook task of every entry that has one, with a progress
// dialog owned by owner; on the main thread while no worker reads the
// same entries.
void RemoveOutlookTasks(QWidget *owner, const TMinutesItemsList &items);
