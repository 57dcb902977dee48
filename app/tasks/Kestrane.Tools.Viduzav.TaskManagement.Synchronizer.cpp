#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "SmartUtils.h"
#include "rtl/Canvas.h"
#include "rtl/SysUtils.h"

#include <QThread>

ITrackSynchronizerForm::~ITrackSynchronizerForm() = default;

// ---- TTrackSynchronizerSubTask ---------------------------------------------------

TTrackSynchronizerSubTask::TTrackSynchronizerSubTask() = default;
TTrackSynchronizerSubTask::~TTrackSynchronizerSubTask() = default;

QString TTrackSynchronizerSubTask::StatusText() { return QString(); }

void TTrackSynchronizerSubTask::Execute() {}

TCanvas *TTrackSynchronizerSubTask::OwnerCanvas() const { return FOwnerThread ? FOwnerThread->OwnerCanvas() : nullptr; }

// ---- TBadgeSizes -------------------------------------------------------------------

TBadgeSizes::TKnown TBadgeSizes::Known(const TFont &font) const
{
    QMutexLocker lock(&FLock);
    return font == FFont ? FKnown : TKnown();
}

void TBadgeSizes::Store(const TFont &font, const TKnown &known)
{
    QMutexLocker lock(&FLock);
    FFont = font;
    FKnown = known;
}

// ---- TTrackSynchronizerTaskItemsThread ----------------------------------------------

TTrackSynchronizerTaskItemsThread::TTrackSynchronizerTaskItemsThread(ITrackSynchronizerForm *form,
                                                                     const TMinutesItemsList &minutesItems)
    : FSubTasks(true)
    , FMinutesItems(std::make_unique<TMinutesItemsList>())
    , FItemConnectorList(std::make_unique<TTaskItemLinkList>())
    , FForm(form)
{
    Q_ASSERT(form); // the worker reports to a window and hands its links to it
    FMinutesItems->Assign(minutesItems);
    FOwnerFont = form->OwnerFont();
    FBadgeSizes = form->OwnerBadgeSizes();
}

TTrackSynchronizerTaskItemsThread::~TTrackSynchronizerTaskItemsThread()
{
    // The body uses the members below; it ends before they go.
    if (Started()) {
        Terminate();
        WaitFor();
    }
}

void TTrackSynchronizerTaskItemsThread::Add(std::unique_ptr<TTrackSynchronizerSubTask> subTask)
{
    Q_ASSERT(!Started()); // the list is read by the running worker without a lock
    subTask->SetOwnerThread(this);
    FSubTasks.Add(std::move(subTask));
}

TCanvas *TTrackSynchronizerTaskItemsThread::OwnerCanvas()
{
    if (!FOwnerCanvas) {
        FOwnerCanvas = std::make_unique<TCanvas>();
        FOwnerCanvas->Font = FOwnerFont;
    }
    return FOwnerCanvas.get();
}

void TTrackSynchronizerTaskItemsThread::ShowStatus(const QString &text)
{
    Synchronize([this, text] { FForm->ShowNotification(text); });
}

void TTrackSynchronizerTaskItemsThread::HandOver()
{
    Synchronize([this] { FForm->TakeOverTaskLinks(*FItemConnectorList); });
}

void TTrackSynchronizerTaskItemsThread::Execute()
{
    QThread::currentThread()->setObjectName(QStringLiteral("TTrackSynchronizerTaskItemsThread"));
    if (FDelayed)
        FriendlySleep(StartDelayMs);
    ShowStatus(Translate(QStringLiteral("Aufgaben werden synchronisiert...")));
    // The status goes with the run, however it ends.
    struct TClearStatus
    {
        TTrackSynchronizerTaskItemsThread *Thread;
        ~TClearStatus()
        {
            try {
                Thread->ShowStatus(QString());
            } catch (...) {
                // A window that cannot clear its status keeps it; the run ends all the same.
            }
        }
    } clearStatus {this};
    FriendlySleep(StartPauseMs);
    try {
        for (TTrackSynchronizerSubTask *subTask : FSubTasks) {
            ShowStatus(subTask->StatusText());
            if (Terminated())
                return;
            FriendlySleep(SubTaskPauseMs);
            subTask->Execute();
        }
    } catch (const std::exception &e) {
        // A sub-task handles the failures of its own system; one that still
        // raises ends the run, and the window keeps the links it has.
        const auto *own = dynamic_cast<const Exception *>(&e);
        SmartUtils::DebugOut(QStringLiteral("Task synchronisation ended: ") +
                             (own ? own->Message() : QString::fromLocal8Bit(e.what())));
        return;
    }
    ShowStatus(Translate(QStringLiteral("Aufgaben sind synchronisiert...")));
    if (!Terminated()) {
        HandOver();
        FriendlySleep(HandOverPauseMs);
    }
}
