// The main window's side of the task synchronisation: the worker it starts
// and stops, the links it takes over from it, and the task commands.

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Outlook.h"
#include "LocUtils.h"
#include "SmartComps.h"

#include <QAction>
#include <QFontInfo>

void TFormMain::CreateTaskCommands()
{
    connect(Action(QStringLiteral("actTasksSynchronize")), &QAction::triggered, this, &TFormMain::SynchronizeTasks);
    connect(Action(QStringLiteral("actTaskRemoveOutlookTasks")), &QAction::triggered, this,
            &TFormMain::RemoveTasksFromOutlook);
}

bool TFormMain::TaskSynchronisationRuns() const { return FTaskTrackingThread && !FTaskTrackingThread->Finished(); }

void TFormMain::StartTaskSynchronisation(bool delayed)
{
    // A worker still there has finished (its starters stop a running one
    // first), so it can go.
    Q_ASSERT(!TaskSynchronisationRuns());
    FTaskTrackingThread.reset();
    auto worker = std::make_unique<TTrackSynchronizerTaskItemsThread>(this, *FMinutesData->Items());
    // The management product first, then Outlook.
    worker->Add(std::make_unique<TTrackKestraneTaskItemsThread>());
    worker->Add(std::make_unique<TTrackOutlookTaskItemsThread>());
    worker->SetDelayed(delayed);
    worker->Start();
    FTaskTrackingThread = std::move(worker);
}

void TFormMain::SynchronizeTasks()
{
    if (TaskSynchronisationRuns())
        return;
    StopWorkerThreads();
    StoreMinutesData(FMinutesData.get());
    StartTaskSynchronisation(false);
}

void TFormMain::RemoveTasksFromOutlook()
{
    if (MsgDlg(Translate(QStringLiteral("Sollen alle Aufgaben aus Outlook entfernt werden?")), mtConfirmation,
               mbYes | mbNo) != mrYes)
        return;
    StopWorkerThreads();
    StoreMinutesData(FMinutesData.get());
    RemoveOutlookTasks(this, *FMinutesData->Items());
    StartTaskSynchronisation(false);
}

void TFormMain::TakeOverTaskLinks(TTaskItemLinkList &links)
{
    const bool editing = FGrid->GridMode() == gmEdit;
    FGrid->BeginUpdate();
    if (editing)
        FGrid->HideEditor();
    // The list is refilled as a whole; while it is, no badge may use it.
    FTaskTrackingList->SetLocked(true);
    try {
        FTaskTrackingList->Clear();
        while (links.Count() > 0)
            FTaskTrackingList->Add(std::unique_ptr<TTaskItemLink>(links.Extract(links.Items(0))));
        FGrid->RefreshGrid();
    } catch (...) {
        FTaskTrackingList->SetLocked(false);
        FGrid->EndUpdate();
        throw;
    }
    FTaskTrackingList->SetLocked(false);
    FGrid->EndUpdate();
    FGrid->MakeRowVisible(FGrid->Row());
    if (editing)
        FGrid->ShowEditor();
    UpdateViews();
}

TFont TFormMain::OwnerFont() const
{
    TFont result;
    result.Name = font().family();
    result.SetHeight(-QFontInfo(font()).pixelSize());
    return result;
}
