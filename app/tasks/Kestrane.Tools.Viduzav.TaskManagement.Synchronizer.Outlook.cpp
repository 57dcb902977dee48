#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Outlook.h"

#include "FrmProgressBar.h"
#include "GnuGetTextEx.h"
#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "outlook/OutlookAutomation.h"
#include "rtl/BoundedWork.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

// The badge palette.
constexpr TColor CompletedColor = RGB(158, 193, 28);
constexpr TColor OverDueColor = RGB(226, 29, 28);
constexpr TColor OpenColor = RGB(243, 220, 76);
constexpr TColor OpenTextColor = RGB(80, 80, 80);
constexpr int BadgeHeight = 17;

QString NotFoundText() { return Translate(QStringLiteral("MS Outlook wurde auf diesem Rechner nicht gefunden.")); }

QString ErrorText(const std::exception &e)
{
    const auto *own = dynamic_cast<const Exception *>(&e);
    return own ? own->Message() : QString::fromLocal8Bit(e.what());
}

// Outlook opened on its To-Do folder, with the folder's GUID property made
// sure of. The namespace is kept for as long as the folder is used.
class TOutlookTaskFolder
{
public:
    explicit TOutlookTaskFolder(std::unique_ptr<IOutlookApplication> application) : FApplication(std::move(application))
    {
        FNamespace = FApplication->GetNamespace(QStringLiteral("MAPI"));
        FFolder = FNamespace->GetDefaultFolder(OutlookConsts::olFolderToDo);
        OutlookAutomation::EnsureItemGuidProperty(*FFolder);
    }

    // The entry's task, or none.
    std::unique_ptr<IOutlookTaskItem> FindTask(const QString &guid)
    {
        return OutlookAutomation::FindTaskByGuid(*FFolder, guid);
    }

private:
    std::unique_ptr<IOutlookApplication> FApplication;
    std::unique_ptr<IOutlookNamespace> FNamespace;
    std::unique_ptr<IOutlookFolder> FFolder;
};

// Outlook, or none when it cannot be reached.
std::unique_ptr<IOutlookApplication> OpenOutlook(QString *error = nullptr)
{
    try {
        return OutlookAutomation::Open();
    } catch (const std::exception &e) {
        if (error)
            *error = ErrorText(e);
        return nullptr;
    }
}

// What a found task says, read on the call thread. A task is kept from
// the moment it is found, so that a failure while its state is read still
// leaves its link, with what was read before it.
struct TTaskState
{
    QString GUID;
    bool PercentRead = false;
    int PercentComplete = 0;
    bool StateRead = false;
    bool Complete = false;
    TDateTime DueDate = 0;
};

// The states read so far. Shared with the thread that talks to Outlook,
// which goes on alone when Outlook stops answering.
struct TTaskStates
{
    QMutex Lock;
    QList<TTaskState> Read;
};

// Finds the task of every GUID and reads its state; a beat after each call,
// and no further call once nobody waits.
void ReadTaskStates(IOutlookBackend &backend, const QStringList &guids, TTaskStates &states,
                    TBoundedWork::TProgress &progress)
{
    TOutlookTaskFolder folder(OutlookAutomation::Open(backend));
    if (!progress.Beat())
        return;
    for (const QString &guid : guids) {
        std::unique_ptr<IOutlookTaskItem> task = folder.FindTask(guid);
        if (!progress.Beat())
            return;
        if (!task)
            continue;
        const qsizetype index = [&] {
            QMutexLocker lock(&states.Lock);
            states.Read.append(TTaskState {guid});
            return states.Read.size() - 1;
        }();
        const int percent = task->PercentComplete();
        if (!progress.Beat())
            return;
        {
            QMutexLocker lock(&states.Lock);
            states.Read[index].PercentComplete = percent;
            states.Read[index].PercentRead = true;
        }
        const bool complete = task->Complete();
        if (!progress.Beat())
            return;
        const TDateTime due = complete ? 0 : task->DueDate();
        if (!progress.Beat())
            return;
        QMutexLocker lock(&states.Lock);
        states.Read[index].Complete = complete;
        states.Read[index].DueDate = due;
        states.Read[index].StateRead = true;
    }
}

// The badge of a found task; today is the day the run began.
void SetBadge(const TTaskState &task, TTaskItemLink &link, TDateTime today, const QString &openText,
              const QString &doneText)
{
    link.SetHeight(BadgeHeight);
    if (!task.PercentRead)
        return;
    if (task.PercentComplete == 0) {
        link.SetText(openText);
        link.SetWidth(60);
        link.SetState(tisNotDone);
    } else if (task.PercentComplete == 100) {
        link.SetText(doneText);
        link.SetWidth(70);
        link.SetState(tisDone);
    } else {
        link.SetText(QString::number(task.PercentComplete) + u'%');
        link.SetWidth(40);
        link.SetState(tisInProgress);
    }
    if (!task.StateRead)
        return;
    if (task.Complete) {
        link.SetCompleted(true);
        link.SetColor(CompletedColor);
        link.SetColorText(clWhite);
        link.SetState(tisDone);
        return;
    }
    if (task.DueDate > OutlookConsts::NoDate && today > std::floor(task.DueDate)) {
        link.SetColor(OverDueColor);
        link.SetColorText(clWhite);
        link.SetOverDue(true);
        return;
    }
    link.SetColor(OpenColor);
    link.SetColorText(OpenTextColor);
}

} // namespace

// ---- TOutlookTaskItemLink ---------------------------------------------------------

void TOutlookTaskItemLink::OpenLink()
{
    std::unique_ptr<IOutlookApplication> application = OpenOutlook();
    if (!application) {
        MsgDlg(NotFoundText(), mtError);
        return;
    }
    try {
        TOutlookTaskFolder folder(std::move(application));
        if (std::unique_ptr<IOutlookTaskItem> task = folder.FindTask(GUID()))
            task->Display();
    } catch (const std::exception &e) {
        // A click must not end the program; the user learns why nothing opened.
        MsgDlg(e);
    }
}

// ---- TTrackOutlookTaskItemsThread -----------------------------------------------------

QString TTrackOutlookTaskItemsThread::StatusText()
{
    return Translate(QStringLiteral("Aufgaben werden synchronisiert mit MS Outlook..."));
}

void TTrackOutlookTaskItemsThread::Execute()
{
    const TMinutesItemsList *items = OwnerThread()->MinutesItems();
    QStringList guids;
    guids.reserve(items->Count());
    for (int i = 0; i < items->Count(); ++i)
        guids.append(items->Items(i)->GUID());

    // Outlook is called on a thread of its own, so that a call that never
    // returns holds neither this worker nor the window that waits for it.
    auto states = std::make_shared<TTaskStates>();
    std::shared_ptr<IOutlookBackend> backend = OutlookAutomation::SharedBackend();
    TBoundedWork::TOutcome outcome = TBoundedWork::woDone;
    try {
        outcome = TBoundedWork::Run(
            [backend, guids, states](TBoundedWork::TProgress &progress) {
                ReadTaskStates(*backend, guids, *states, progress);
            },
            FCallBoundMs, [this] { return OwnerThread()->Terminated(); });
    } catch (const std::exception &e) {
        // Outlook not reached, or a call failed: the states read so far stay.
        SmartUtils::DebugOut(QStringLiteral("Outlook task states not read: ") + ErrorText(e));
    }
    if (outcome == TBoundedWork::woTimedOut)
        SmartUtils::DebugOut(QStringLiteral("Outlook did not answer within %1 ms").arg(FCallBoundMs));

    const TDateTime today = UTC::Today();
    const QString openText = Translate(QStringLiteral("OFFEN"));
    const QString doneText = Translate(QStringLiteral("ERLEDIGT"));
    QMutexLocker lock(&states->Lock);
    for (const TTaskState &state : std::as_const(states->Read)) {
        TTaskItemLink *link =
            OwnerThread()->ItemConnectorList()->Add(std::make_unique<TOutlookTaskItemLink>(state.GUID));
        SetBadge(state, *link, today, openText, doneText);
    }
}

// ---- Removing ----------------------------------------------------------------------

void RemoveOutlookTasks(QWidget *owner, const TMinutesItemsList &items)
{
    QString failure;
    {
        TProgessDialog progress(owner, items.Count(),
                                Translate(QStringLiteral("Bitte warten Sie, während die Aufgaben entfernt werden...")));
        std::unique_ptr<IOutlookApplication> application = OpenOutlook();
        if (!application) {
            failure = NotFoundText();
        } else {
            try {
                TOutlookTaskFolder folder(std::move(application));
                for (int i = 0; i < items.Count(); ++i) {
                    progress.IncValue(1);
                    if (std::unique_ptr<IOutlookTaskItem> task = folder.FindTask(items.Items(i)->GUID()))
                        task->Delete();
                }
            } catch (const std::exception &e) {
                failure = ErrorText(e);
            }
        }
    }
    // Shown once the progress window is gone and the other windows are back.
    if (!failure.isEmpty())
        MsgDlg(failure, mtError);
}
