// The main window's commands that run a dialog or switch the view: options,
// numbering, protection, the PDF export, touch mode, the notes panel and the
// task state.

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Export.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.NumberOptions.Form.h"
#include "Kestrane.Tools.Viduzav.Options.Form.h"
#include "Kestrane.Tools.Viduzav.Protect.Form.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Unprotect.Form.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "log/LogSessions.h"
#include "os/Registry.h"
#include "rtl/Classes.h"
#include "ui/ActionList.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {
// ExecuteOptions writes the active user's contact to this section, as one binary value.
const QString kContactsSection = QStringLiteral("Contacts");
} // namespace

// Only connects; the actions must exist by the time this runs, because each one is looked up by
// its name.
void TFormMain::CreateDialogCommands()
{
    // Passing the window as the context object lets Qt drop these connections when it is
    // destroyed, so no handler runs on a dead `this`.
    auto on = [this](const char *name, auto handler) {
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("actBackstageOptionen", [this] { ExecuteOptions(); });
    on("actExtrasOptionen", [this] { ExecuteOptions(); });
    on("actExtraNummerierung", [this] { ExecuteNumbering(); });
    on("actExportAsPDF", [this] { ExportAsPDF(); });
    // The ribbon's task transfers are the export page's.
    on("actTaskCreateOutlookTasks", [this] { FFrameExport->ExportTasksToOutlookClick(); });
    on("actTaskCreateKestraneTasks", [this] { FFrameExport->ExportTasksToKestrane(); });
    on("actFileProtection", [this] { ToggleProtection(); });
    on("actSystemTouch", [this] { ApplyTouchMode(); });
    on("actTasksShowState", [this] { ToggleTaskState(); });
    on("actViewToggleNotes", [this] {
        // The action has checked itself already; the panel follows it.
        const bool notes = Action(QStringLiteral("actViewToggleNotes"))->isChecked();
        // The search panel's present state is passed back unchanged, so only the notes panel
        // switches. isHidden() reports the panel's own flag, which stays false while merely a
        // parent is not shown.
        ShowSidePanels(notes, !pnlSearch->isHidden());
        WriteSettingsSafely([notes](TRegistryIniFile *settings) {
            settings->WriteBool(Options::Section, Options::ViewsNotesVisible, notes);
        });
    });
}

// Cancelling either dialog ends the command before StoreMinutesData is called or a file is
// written.
void TFormMain::ExportAsPDF()
{
    const QFileInfo minutes(GetMinutesFilename());
    // The suggestion is the minutes' name with only its last suffix replaced: "Team.Mai.xyz" gives
    // "Team.Mai.pdf". Minutes without a file name yet pass an empty folder.
    QString fileName = DialogFileName(FFilename.isEmpty() ? QString() : minutes.absolutePath(),
                                      minutes.completeBaseName() + QStringLiteral(".pdf"));
    if (!SaveFileDialog(fileName, Translate(QStringLiteral("Protokoll")), QStringLiteral("pdf"),
                        Translate(QStringLiteral("Als PDF speichern..."))))
        return;
    TPDFExportStyle style;
    if (!ExecuteDesignSelect(this, Translate(QStringLiteral("Als PDF speichern...")), FMinutesData.get(), style))
        return;
    // Comes before the printer is built on the same FMinutesData object, so the print works with
    // what this call leaves there.
    StoreMinutesData(FMinutesData.get());
    try {
        TMinutesPDFPrinter printer(FMinutesData.get());
        printer.SetMinutesFilename(GetMinutesFilename());
        printer.SetPDFExportStyles(style);
        printer.Print(fileName);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFormMain::ExecuteOptions()
{
    // May be null: the dialog is shown all the same, and only the saving of the contact is
    // skipped.
    TMinutesActiveUserContact *user = FDataModule->ActiveUser();
    if (!ShowOptions(this, user))
        return;
    if (user) {
        try {
            // The contact goes into memory as a whole first, so an exception while it is
            // serialised leaves the stored value untouched. A failure is reported and the banner
            // is still updated below.
            TMemoryStream stream;
            user->SaveToStream(&stream);
            SettingsStore()->WriteBinaryStream(kContactsSection, QStringLiteral("@"), &stream);
        } catch (const std::exception &e) {
            MsgDlg(e);
        }
    }
    ApplyBannerVisibility();
}

void TFormMain::ExecuteNumbering()
{
    // The dialog works on copies. The members take the new choice only after it was confirmed, and
    // they preset the dialog the next time.
    int level = FNumberingLevel;
    bool clearOthers = FNumberingClearOthers;
    if (!ShowNumberOptions(this, level, clearOthers))
        return;
    FNumberingLevel = level;
    FNumberingClearOthers = clearOthers;
    NumberEntries(level, clearOthers);
}

// A depth of 0 numbers only first-level headlines, 1 adds the second level, and 2 or more adds the
// remaining entries. At depth 2 the rows headline 1, headline 2, entry, entry, headline 2,
// headline 1 become 1, 1.1, 1.1.1, 1.1.2, 1.2, 2.
void TFormMain::NumberEntries(int depth, bool clearOthers)
{
    const bool editing = FGrid->GridMode() == gmEdit;
    FGrid->BeginUpdate();
    if (editing)
        FGrid->HideEditor();
    int first = 0;
    int second = 0;
    int third = 0;
    auto joined = [](std::initializer_list<int> counters) {
        QStringList parts;
        for (int counter : counters)
            parts.append(QString::number(counter));
        return parts.join(u'.');
    };
    for (int row = 0; row < FGrid->RowCount(); ++row) {
        TMinutesItem *item = FGridBinding->Item(row);
        if (!item)
            continue;
        if (item->IsHeadline1()) {
            ++first;
            // A new headline restarts the levels below it; otherwise the first subheading of
            // chapter 2 would carry on from chapter 1.
            second = third = 0;
            item->SetNumber(QString::number(first));
        } else if (item->IsHeadline2()) {
            // The counters advance at any depth; the depth only decides whether the number is
            // written. Below the chosen depth an old number is cleared with clearOthers and
            // otherwise kept.
            ++second;
            third = 0;
            if (depth >= 1)
                item->SetNumber(joined({first, second}));
            else if (clearOthers)
                item->SetNumber(QString());
        } else {
            ++third;
            if (depth >= 2)
                item->SetNumber(joined({first, second, third}));
            else if (clearOthers)
                item->SetNumber(QString());
        }
    }
    // Tells only whether there are rows. Numbering that changes no value still records an undo
    // step; an empty grid records none.
    const bool any = FGrid->RowCount() > 0;
    if (any) {
        FGrid->UpdateHeights();
        FGrid->RefreshGrid();
    }
    FGrid->EndUpdate();
    if (editing)
        FGrid->ShowEditor();
    if (any)
        RecordUndoStep(QStringLiteral("Nummerierung eingefügt"));
}

// A triggered checkable action may have flipped its check mark before the user has decided. Each
// path therefore ends in ApplyProtection, which sets the mark from FProtected, also after a
// cancel.
void TFormMain::ToggleProtection()
{
    if (FProtected) {
        // With no hash stored there is nothing to compare a password with, so a plain question is
        // enough.
        if (FProtectedHash.isEmpty()) {
            const QString question = Translate(QStringLiteral("Möchten Sie den Schutz für dieses Protokoll aufheben?||"
                                                              "Die Inhalte des Protokolls können dann anschließend "
                                                              "wieder verändert werden!"));
            if (MsgDlg(question, mtConfirmation, mbYes | mbNo) != mrYes) {
                ApplyProtection();
                return;
            }
        } else if (!ShowProtocolUnprotect(this, FProtectedHash)) {
            ApplyProtection();
            return;
        }
        // Both fields change before ApplyProtection, which reads FProtected, and before the undo
        // step is recorded.
        FProtected = false;
        FProtectedHash.clear();
        ApplyProtection();
        RecordUndoStep(QStringLiteral("Protokollschutz aufheben"));
        SetHintMode(0);
    } else {
        QString hash;
        if (!ShowProtocolProtect(this, hash)) {
            ApplyProtection();
            return;
        }
        FProtected = true;
        FProtectedHash = hash;
        ApplyProtection();
        RecordUndoStep(QStringLiteral("Protokollschutz aktiviert"));
        SetHintMode(10);
    }
}

// Viewer mode makes the grid and the notes read-only even for unprotected minutes, while the check
// mark shows FProtected alone. Call this after any change to FProtected.
void TFormMain::ApplyProtection()
{
    const bool readOnly = FProtected || FDataModule->AppMode() == amViewer;
    Action(QStringLiteral("actFileProtection"))->setChecked(FProtected);
    FGrid->SetReadOnly(readOnly);
    memIdeenspeicher->setReadOnly(readOnly);
}

// The action's check mark is already the new state here; it is saved first and the grid redrawn
// afterwards. An open editor is closed for the redraw and reopened at the end, and the current row
// is scrolled back into view.
void TFormMain::ToggleTaskState()
{
    const bool shown = Action(QStringLiteral("actTasksShowState"))->isChecked();
    WriteSettingsSafely([shown](TRegistryIniFile *settings) {
        settings->WriteBool(Options::Section, Options::ViewsTasksVisible, shown);
    });
    const bool editing = FGrid->GridMode() == gmEdit;
    FGrid->BeginUpdate();
    if (editing)
        FGrid->HideEditor();
    FGrid->RefreshGrid();
    FGrid->EndUpdate();
    FGrid->MakeRowVisible(FGrid->Row());
    if (editing)
        FGrid->ShowEditor();
}
