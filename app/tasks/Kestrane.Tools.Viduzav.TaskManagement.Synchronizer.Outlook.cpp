#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Outlook.h"

#include "FrmProgressBar.h"
#include "GnuGetTextEx.h"
#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"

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
        const QString property = OutlookAutomation::ItemGuidPropertyName();
        if (!FFolder->UserDefinedProperties().Find(property))
            FFolder->UserDefinedProperties().Add(property, OutlookConsts::olText);
    }

    // The entry's task, or none. The filter is built by concatenation, so
    // only a GUID in the GUID form goes into it.
    std::unique_ptr<IOutlookTaskItem> FindTask(const QString &guid)
    {
        if (!OutlookFilter::IsGuidForm(guid))
            return nullptr;
        return FFolder->Items().Find(u'[' + OutlookAutomation::ItemGuidPropertyName() + QStringLiteral("] = '") + guid +
                                     u'\'');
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

// The badge of a found task.
void ReadTaskState(IOutlookTaskItem &task, TTaskItemLink &link)
{
    link.SetHeight(BadgeHeight);
    const int percent = task.PercentComplete();
    if (percent == 0) {
        link.SetText(Translate(QStringLiteral("OFFEN")));
        link.SetWidth(60);
        link.SetState(tisNotDone);
    } else if (percent == 100) {
        link.SetText(Translate(QStringLiteral("ERLEDIGT")));
        link.SetWidth(70);
        link.SetState(tisDone);
    } else {
        link.SetText(QString::number(percent) + u'%');
        link.SetWidth(40);
        link.SetState(tisInProgress);
    }
    if (task.Complete()) {
        link.SetCompleted(true);
        link.SetColor(CompletedColor);
        link.SetColorText(clWhite);
        link.SetState(tisDone);
        return;
    }
    const TDateTime due = task.DueDate();
    if (due > OutlookConsts::NoDate && UTC::Today() > std::floor(due)) {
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
    QString error;
    std::unique_ptr<IOutlookApplication> application = OpenOutlook(&error);
    if (!application) {
        SmartUtils::DebugOut(QStringLiteral("Outlook not reached: ") + error);
        return;
    }
    try {
        TOutlookTaskFolder folder(std::move(application));
        const TMinutesItemsList *items = OwnerThread()->MinutesItems();
        // Each call to Outlook returns within its own time bound; a stop is
        // seen between two of them.
        for (int i = 0; i < items->Count() && !OwnerThread()->Terminated(); ++i) {
            const QString guid = items->Items(i)->GUID();
            std::unique_ptr<IOutlookTaskItem> task = folder.FindTask(guid);
            if (!task)
                continue;
            auto *link = static_cast<TOutlookTaskItemLink *>(
                OwnerThread()->ItemConnectorList()->Add(std::make_unique<TOutlookTaskItemLink>(guid)));
            ReadTaskState(*task, *link);
        }
    } catch (const std::exception &e) {
        // The links built so far stay.
        SmartUtils::DebugOut(QStringLiteral("Outlook task states not read: ") + ErrorText(e));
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
