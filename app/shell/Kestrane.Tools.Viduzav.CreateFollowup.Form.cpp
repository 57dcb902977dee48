/*
 * Derives the minutes of a follow-up meeting from existing ones, working directly on the document
 * it is given. The appointment data prefill a dialog, whose choices then decide which
 * participants, tasks and headlines survive. The file name proposed for the result comes from that
 * of the source. Entries are removed only after both the options and the target are confirmed;
 * then the document is saved and a second instance of the program is started on the file. That
 * order matters, as the new instance reads the file from disk.
 */
#include "Kestrane.Tools.Viduzav.CreateFollowup.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "SmartComps.h"
#include "SmartLabel.h"
#include "os/KnownFolders.h"
#include "os/ShellExecute.h"
#include "ui/AlignLayout.h"
#include "ui/DateTimeEdits.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormCreateFollowup::TFormCreateFollowup(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    resize(460, 420);
    pnlTitle->SetCaption(QStringLiteral("Folgebesprechung erstellen"));
    auto *content = new QWidget(this);
    TAlignLayout::Of(this)->AddControl(content, alClient);
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(8, 8, 8, 0);

    slOptionSelection = new TSmartLabel(content);
    slOptionSelection->setObjectName(QStringLiteral("slOptionSelection"));
    slOptionSelection->SetCaption(QStringLiteral("Was soll übernommen werden?"));
    auto *options = new QVBoxLayout(slOptionSelection);
    auto check = [this, options](const char *name, const char *caption) {
        // Captions are decoded as UTF-8 because they hold umlauts; the object names are plain
        // ASCII, for which Latin-1 is enough.
        auto *box = new QCheckBox(QString::fromUtf8(caption), slOptionSelection);
        box->setObjectName(QString::fromLatin1(name));
        options->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, box] { DoSomethingChanged(box); });
        return box;
    };
    cbTeilnehmer = check("cbTeilnehmer", "Teilnehmer");
    cbStructureComplete = check("cbStructureComplete", "Struktur vollständig übernehmen");
    cbTasksDone = check("cbTasksDone", "Erledigte Aufgaben");
    cbTasksOpen = check("cbTasksOpen", "Offene Aufgaben");
    sections->addWidget(slOptionSelection);

    slOrtUndTermin = new TSmartLabel(content);
    slOrtUndTermin->setObjectName(QStringLiteral("slOrtUndTermin"));
    slOrtUndTermin->SetCaption(QStringLiteral("Ort und Termin"));
    auto *grid = new QGridLayout(slOrtUndTermin);
    edOrt = new QLineEdit(slOrtUndTermin);
    edOrt->setObjectName(QStringLiteral("edOrt"));
    edOrt->setMaxLength(50);
    grid->addWidget(new QLabel(QStringLiteral("Ort / Raum:"), slOrtUndTermin), 0, 0);
    grid->addWidget(edOrt, 0, 1, 1, 3);
    edDate = new TDateEditEx(slOrtUndTermin);
    edDate->setObjectName(QStringLiteral("edDate"));
    // Of the fields in this section only the date reports its changes, because the enabling of the
    // time fields in UpdateControls depends on it alone.
    edDate->OnChange = [this] { DoSomethingChanged(edDate); };
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), slOrtUndTermin), 1, 0);
    grid->addWidget(edDate, 1, 1);
    edTime1 = new TTimeEditEx(slOrtUndTermin);
    edTime1->setObjectName(QStringLiteral("edTime1"));
    edTime2 = new TTimeEditEx(slOrtUndTermin);
    edTime2->setObjectName(QStringLiteral("edTime2"));
    lblBis = new QLabel(QStringLiteral("bis"), slOrtUndTermin);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit:"), slOrtUndTermin), 2, 0);
    grid->addWidget(edTime1, 2, 1);
    grid->addWidget(lblBis, 2, 2);
    grid->addWidget(edTime2, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    sections->addWidget(slOrtUndTermin);
    sections->addStretch(1);
}

TFormCreateFollowup::~TFormCreateFollowup() = default;

void TFormCreateFollowup::UpdateControls()
{
    // Times belong to a day: without a date there is nothing to time.
    const bool dated = !edDate->IsEmpty();
    edTime1->setEnabled(dated);
    edTime2->setEnabled(dated);
    lblBis->setEnabled(dated);
}

bool ShowCreateFollowupDialog(QWidget *owner, const QString &title, TFollowupOptions &options)
{
    auto dialog = TCustomDialogTemplate::Create<TFormCreateFollowup>(owner);
    dialog->pnlTitle->SetCaption(title);
    dialog->cbTeilnehmer->setChecked(options.Participants);
    dialog->cbStructureComplete->setChecked(options.StructureComplete);
    dialog->cbTasksDone->setChecked(options.TasksDone);
    dialog->cbTasksOpen->setChecked(options.TasksOpen);
    dialog->edOrt->setText(options.Ort);
    // Values up to 1.0 count as no date and are passed on as 0.0; a value such as 45000.0 goes
    // through unchanged.
    dialog->edDate->SetDate(options.Date > 1.0 ? options.Date : 0.0);
    dialog->edTime1->SetTime(options.StartTime);
    dialog->edTime2->SetTime(options.EndTime);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    options.Participants = dialog->cbTeilnehmer->isChecked();
    options.StructureComplete = dialog->cbStructureComplete->isChecked();
    options.TasksDone = dialog->cbTasksDone->isChecked();
    options.TasksOpen = dialog->cbTasksOpen->isChecked();
    options.Ort = dialog->edOrt->text();
    options.Date = dialog->edDate->Date();
    // The disabled time fields may still hold a time from before the date was emptied, so both
    // times are reset here rather than read.
    options.StartTime = dialog->edDate->IsEmpty() ? 0.0 : dialog->edTime1->Time();
    options.EndTime = dialog->edDate->IsEmpty() ? 0.0 : dialog->edTime2->Time();
    return true;
}

QString FollowupFileName(const QString &fileName)
{
    // An unsaved document has no folder (the window names it "Neues
    // Protokoll.mnkt", without one): its follow-up goes where the save
    // dialogs start.
    QFileInfo info(fileName);
    // Without an absolute path only the bare file name is kept and placed in the documents folder;
    // a relative folder in front of it is dropped. An empty name is replaced by the translated
    // default.
    if (!info.isAbsolute() || info.fileName().isEmpty())
        info.setFile(QDir(KnownFolders::DocumentsFolder())
                         .filePath(info.fileName().isEmpty()
                                       ? Translate(QStringLiteral("Neues Protokoll")) + QStringLiteral(".mnkt")
                                       : info.fileName()));
    // Cuts only the last extension: "Plan.v2.mnkt" gives "Plan.v2" and so "Plan.v2
    // (Folgebesprechung).mnkt". A follow-up of a follow-up gets the suffix a second time.
    const QString base = info.completeBaseName();
    return QDir(info.absolutePath())
        .filePath(base + QStringLiteral(" (") + Translate(QStringLiteral("Folgebesprechung")) +
                  QStringLiteral(").mnkt"));
}

namespace {

// Puts a single finding into an empty list and leaves any other list alone, so it can be called
// after each step that deletes.
void EnsureOneItem(TMinutesItemsList &items)
{
    if (items.Count() > 0)
        return;
    TMinutesItem *item = items.Add();
    item->SetKind(ikFinding);
    item->NeedGUID();
}

bool KeepsTask(const TMinutesItem &task, const TFollowupOptions &options, const TTaskItemLinkList &links)
{
    if (task.IsEmpty())
        return false;
    // The link is searched by GUID, so the task must have one before it is read.
    task.NeedGUID();
    if (const TTaskItemLink *link = links.FindByGUID(task.GUID()))
        return link->Completed() ? options.TasksDone : options.TasksOpen;
    // A task without a link has no known state, so either option keeps it: with only "done" ticked
    // it stays, and it goes only when both are off.
    return options.TasksOpen || options.TasksDone;
}

} // namespace

void MakeFollowup(TMinutesData &document, const TFollowupOptions &options, const TTaskItemLinkList &links)
{
    if (!options.Participants)
        document.Contacts()->Clear();
    document.SetOrt(options.Ort);
    document.SetAppointmentDate(options.Date);
    document.SetAppointmentStartTime(options.StartTime);
    document.SetAppointmentEndTime(options.EndTime);

    TMinutesItemsList &items = *document.Items();
    // Runs backwards because a deletion moves the later entries down; going forwards would skip
    // the entry after each deleted one. Kinds not named below, headlines among them, stay for now.
    for (int i = items.Count() - 1; i >= 0; --i) {
        const TMinutesItem &item = *items.Items(i);
        const QString &kind = item.Kind();
        bool keep = true;
        if (kind == ikDecision || kind == ikFinding || kind == ikIdea || kind == ikUnclear)
            keep = false;
        else if (kind == ikTask)
            keep = KeepsTask(item, options, links);
        // The item is a reference into the list and must not be used after this deletion.
        if (!keep)
            items.Delete(i);
    }
    EnsureOneItem(items);
    if (options.StructureComplete)
        return;
    // Headlines at the end have nothing below them.
    for (int i = items.Count() - 1; i >= 0; --i)
        if (i == items.Count() - 1 && items.Items(i)->IsHeadline())
            items.Delete(i);
    // If only headlines were left, the list is now empty and gets its one entry here; the next
    // loop then starts at -1 and does nothing.
    EnsureOneItem(items);
    // A headline directly followed by one of its own level or above has
    // nothing below it either.
    for (int i = items.Count() - 2; i >= 0; --i) {
        const TMinutesItem *item = items.Items(i);
        const TMinutesItem *next = items.Items(i + 1);
        if ((item->IsHeadline1() && next->IsHeadline1()) || (item->IsHeadline2() && next->IsHeadline()))
            items.Delete(i);
    }
    EnsureOneItem(items);
}

bool CreateFollowup(TMinutesData *document, const QString &fileName, const TTaskItemLinkList &links, QWidget *owner)
{
    // Only place, date and times come from the document; the four choices start with the defaults
    // of the struct.
    TFollowupOptions options;
    options.Ort = document->Ort();
    options.Date = document->AppointmentDate();
    options.StartTime = document->AppointmentStartTime();
    options.EndTime = document->AppointmentEndTime();
    // The follow-up is a document of its own: never protected, and its
    // summary is yet to be written.
    document->SetIsProtected(false);
    document->SetProtectedHash(QString());
    document->SetSummary(QString());

    if (!ShowCreateFollowupDialog(owner, Translate(QStringLiteral("Folgebesprechung erstellen")), options))
        return false;
    QString target = FollowupFileName(fileName);
    // The derived name is only the proposal; saving and starting below use the target as it stands
    // after this dialog.
    if (!SaveFileDialog(target, Translate(QStringLiteral("Protokoll")), QStringLiteral("mnkt"),
                        Translate(QStringLiteral("Folgebesprechung erstellen"))))
        return false;
    MakeFollowup(*document, options, links);
    document->SaveToFile(target);

    // The follow-up opens in a program of its own, beside this one's
    // document: the program's own executable, the file as its argument.
    const QString program = QCoreApplication::applicationFilePath();
    // The path is made absolute because the new process starts in the target's folder, where a
    // relative path would be resolved differently.
    const TShellResult started = ShellExecute::Backend().StartProgram(program, {QFileInfo(target).absoluteFilePath()},
                                                                      QFileInfo(target).absolutePath());
    if (!started.Succeeded()) {
        QString text = Translate(
            QStringLiteral("Die Folgebesprechung|%s|wurde gespeichert, kann aber nicht geöffnet werden:||%s"));
        // Each replacement takes the first placeholder still left, so the file must be filled in
        // before the error text, and a translation has to keep both in this order.
        text.replace(text.indexOf(QStringLiteral("%s")), 2, target);
        text.replace(text.indexOf(QStringLiteral("%s")), 2, started.ErrorText);
        MsgDlg(text, mtError);
        return false;
    }
    return true;
}
