// The main window's editing commands: the grid's entries inserted, deleted,
// moved, combined, cleaned and given their kind, values typed in for the
// user, the popup menus, and the state rule of these commands.

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "KV.Utils.DateTime.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.MonthCalendar.h"
#include "Kestrane.Viduzav.Personality.Scrum.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "SmartSkins.h"
#include "SmartUtils.h"
#include "rtl/DateUtils.h"
#include "ui/ActionList.h"
#include "ui/BackstageView.h"
#include "ui/PopupMenu.h"
#include "ui/StatusBarPanels.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidgetAction>

#include <cmath>

namespace {

constexpr int TextColumn = TMainGridBinding::TextColumn;
constexpr int MaxCombinedLength = TMainGridBinding::MaxTextLength;
// Collect joins fields with this, so each join adds two characters to the length that CombineLines
// checks.
const QString kLineBreak = QStringLiteral("\r\n");

// Runs parallel to kKindCodes: the command at index n sets the code at index n. Both tables and
// the loop bound of 7 in CreateEditingCommands have to change together.
const char *const kKindCommands[] = {"actStyle1", "actStyle2", "actStyle3", "actStyle4",
                                     "actStyle5", "actStyle6", "actStyle7"};
const QLatin1String kKindCodes[] = {ikHeadline1, ikHeadline2, ikFinding, ikDecision, ikIdea, ikTask, ikUnclear};

// One table serves three places: the connections, the grid's menu and the state rule. A new row
// here reaches all of them, provided an action of that name exists.
struct TAuditCommand
{
    const char *Name;
    QLatin1String Kind;
};
// clang-format off
const TAuditCommand kAuditCommands[] = {
    {"actAuditHauptabweichung", ikMajorDeviation}, {"actAuditNebenabweichung", ikMinorDeviation},
    {"actAuditBeobachtung", ikObservation},         {"actAuditBeobachtungPositiv", ikPositiveFinding},
    {"actAuditEmpfehlung", ikRecommendation},
};
// clang-format on

// The important dates of the date menu: caption and code.
struct TImportantDate
{
    const char *Caption;
    // Selects the case in InsertImportantDate; a code without a case there inserts nothing.
    int Code;
};
const TImportantDate kImportantDates[] = {
    {"Heute", 1}, {"Morgen", 2}, {"Gestern", 3}, {"Nächste Woche", 10}, {"Nächster Monat", 20}, {"Nächstes Jahr", 30},
};

// Punctuation does not count as a separator, so InsertText puts a blank after an opening bracket
// too.
bool IsSeparator(QChar c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }

// Line breaks and blanks off both ends.
QString TrimBreaksAndBlanks(const QString &text)
{
    // The text kept is the range from start up to but not including end. For text made only of
    // blanks and breaks the two meet, and the result is empty. Breaks inside the text stay.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto trimmed = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; };
    while (start < end && trimmed(text.at(start)))
        ++start;
    while (end > start && trimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// One field of a combined entry: what was collected, a line break, the
// field; empty fields add nothing.
void Collect(QString &collected, const QString &field, const QString &mark = QString())
{
    if (field.isEmpty())
        return;
    // The trim removes the break in front of the very first field. With the mark "- ", "A" gives
    // "- A", and "B" after it gives "- A", a line break and "- B".
    collected = TrimBreaksAndBlanks(collected + kLineBreak + mark + field);
}

QString FillNumber(QString text, int value) { return text.replace(QStringLiteral("%d"), QString::number(value)); }

} // namespace

// ---- Commands and menus -----------------------------------------------------------

void TFormMain::CreateEditingCommands()
{
    auto on = [this](const char *name, auto handler) {
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    for (int n = 0; n < 7; ++n)
        on(kKindCommands[n], [this, n] {
            // The kind is worked out when the command runs, not when it is connected, because the
            // document mode can change in between. KindData counts from 1, hence n + 1; if it
            // returns false, the code from the table stays. The caption and image are only there
            // to satisfy the call.
            QString kind = kKindCodes[n];
            QString caption;
            int image = -1;
            QChar kindChar;
            // Scrum minutes give their kinds to the seven commands.
            if (FDecorationScrum && FDocumentMode == FDecorationScrum->ID() &&
                FDecorationScrum->KindData(n + 1, caption, image, kindChar))
                kind = QString(kindChar);
            SetEntryType(kind);
        });
    for (const TAuditCommand &audit : kAuditCommands)
        on(audit.Name, [this, kind = QString(audit.Kind)] { SetEntryType(kind); });
    on("actStyleEdit", [this] { ShowKindMenu(); });
    on("actEditInsertLine", [this] { InsertLine(false); });
    on("actEditInsertLineBefore", [this] { InsertLine(true); });
    on("actEditDelete", [this] { DeleteLines(); });
    on("actEditDeleteSELECTMODE", [this] { DeleteLines(); });
    on("actEditUp", [this] { MoveLines(true); });
    on("actEditDown", [this] { MoveLines(false); });
    on("actEditCombine", [this] { CombineLines(); });
    on("actEditClearEmptyLinesSelected", [this] { ClearEmptyLines(); });
    on("actEditBereinigen", [this] { CleanLines(); });
    on("actSelectAllLines", [this] { SelectAllLines(); });
    on("actEditSelectAll", [this] { memIdeenspeicher->selectAll(); });
    on("actMoveTextToProtokoll", [this] { MoveNotesSelectionToGrid(QString(ikFinding)); });
    on("dxInsertTime", [this] { InsertCurrentTime(); });
    on("actClipboardCopy", [this] { ClipboardCopy(); });
    on("actClipboardCut", [this] { ClipboardCut(); });
    on("actClipboardPaste", [this] { ClipboardPaste(); });
    on("actClipboardPasteAsItems", [this] { ClipboardPasteAsItems(); });

    // The keypad's Enter inserts as Return does.
    for (const char *name : {"actEditInsertLine", "actEditInsertLineBefore"}) {
        QAction *action = Action(QString::fromLatin1(name));
        // The action must have its shortcut before this runs. The modifiers are carried over, so
        // Ctrl+Return also gets Ctrl with the keypad's Enter. The old key stays first in the list,
        // which Qt treats as the primary shortcut.
        const QKeySequence key = action->shortcut();
        const QKeySequence keypad(key[0].keyboardModifiers() | Qt::KeypadModifier | Qt::Key_Enter);
        action->setShortcuts({key, keypad});
    }

    mnuInsertDate = new QMenu(this);
    FInsertDateCalendar = new TMonthCalendar(mnuInsertDate);
    // A menu takes only actions, so the calendar is wrapped in one; setDefaultWidget hands the
    // calendar's ownership to that action.
    auto *calendarItem = new QWidgetAction(mnuInsertDate);
    calendarItem->setDefaultWidget(FInsertDateCalendar);
    mnuInsertDate->addAction(calendarItem);
    mnuInsertDate->addSeparator();
    for (const TImportantDate &date : kImportantDates)
        mnuInsertDate->addAction(Translate(QString::fromUtf8(date.Caption)), this,
                                 [this, code = date.Code] { InsertImportantDate(code); });
    connect(mnuInsertDate, &QMenu::aboutToShow, this, [this] { ResetInsertDateCalendar(); });
    connect(FInsertDateCalendar, &TMonthCalendar::DaySelected, this, [this](const QDate &date) {
        // A signal that arrives without a selection in the calendar is no choice by the user and
        // must not insert a date.
        if (!FInsertDateCalendar->Selection())
            return;
        // A click inside an embedded widget does not close a menu by itself as a click on a normal
        // entry does.
        mnuInsertDate->close();
        InsertCalendarDate(date);
    });

    mnuInsertUser = new QMenu(this);
    // The entries are built at each opening, so the menu follows the contact list without being
    // told of changes.
    connect(mnuInsertUser, &QMenu::aboutToShow, this, [this] { FillParticipantMenu(); });
}

void TFormMain::FillGridMenus()
{
    auto a = [this](const char *name) { return Action(QString::fromLatin1(name)); };
    // Has to be filled before the edit menu: the submenu below takes over the actions this menu
    // holds at that moment. Both menus then share the same action objects, so enabling or hiding
    // one shows in both.
    TPopupMenu *gridMenu = FGridBinding->GridMenu();
    for (const char *name : kKindCommands)
        gridMenu->addAction(a(name));
    for (const TAuditCommand &audit : kAuditCommands)
        gridMenu->addAction(a(audit.Name));

    TPopupMenu *editMenu = FGridBinding->EditMenu();
    editMenu->addAction(a("actUndo"));
    editMenu->addSeparator();
    QMenu *kinds = editMenu->addMenu(Translate(QStringLiteral("Art des Eintrages")));
    kinds->addActions(gridMenu->actions());
    editMenu->addSeparator();
    editMenu->addAction(a("actFileSave"));
    editMenu->addSeparator();
    editMenu->addAction(a("actEditInsertLineBefore"));
    editMenu->addAction(a("actEditInsertLine"));
    editMenu->OnPopup = [this] { ResetInsertDateCalendar(); };
    // The status bar's kind field offers the kinds where the mouse is.
    bbsDetails->OnClick = [gridMenu] { gridMenu->PopupAt(QCursor::pos()); };
}

void TFormMain::ResetInsertDateCalendar() { FInsertDateCalendar->Reset(); }

// ---- State rule ---------------------------------------------------------------

bool TFormMain::GridCommandsApply() const
{
    // The search panel's boxes and lists take their own keys (Return above
    // all), so the grid's commands wait while one of them has the focus.
    const QWidget *focus = QApplication::focusWidget();
    // Only children of the search panel count, since isAncestorOf is false for the panel itself.
    // No focus widget, or no panel yet, leaves the commands available.
    return !FBackstage->IsViewVisible() && !(focus && pnlSearch && pnlSearch->isAncestorOf(focus));
}

bool TFormMain::GridReadOnly() const { return FGrid->ReadOnly(); }

// Returns true when the name is one of the editing commands and its state has been set. False
// leaves the action untouched, either because the name is unknown here or because the grid or the
// backstage does not exist yet.
bool TFormMain::UpdateEditingAction(QAction *action, const QString &name)
{
    if (!FGrid || !FBackstage)
        return false;
    const bool backstageClosed = !FBackstage->IsViewVisible();
    const bool g = GridCommandsApply();
    const bool ro = GridReadOnly();
    const bool editing = FGrid->GridMode() == gmEdit;
    // For commands that type into the cell. Unlike g it does not look at the search panel's focus,
    // only at the backstage, the grid mode and the write protection.
    const bool e = backstageClosed && editing && !ro;
    const int rows = FGrid->RowCount();
    auto is = [&name](const char *candidate) { return name == QLatin1String(candidate); };
    // Covers the seven style commands, the audit commands and the audit menu's own action, which
    // all share one rule.
    auto isKind = [&] {
        for (const char *kind : kKindCommands)
            if (is(kind))
                return true;
        for (const TAuditCommand &audit : kAuditCommands)
            if (is(audit.Name))
                return true;
        return is("actAuditFestellungsmenu");
    };

    bool enabled;
    if (is("actEditInsertLine") || is("actEditInsertLineBefore"))
        enabled = g && editing && !ro;
    else if (is("actEditDeleteSELECTMODE"))
        enabled = g && FGrid->GridMode() == gmSelect && !ro;
    else if (is("actEditDelete"))
        enabled = g && FGrid->Row() >= 0 && FGrid->Row() < rows && !ro;
    else if (is("dxInsertDate") || is("dxInsertTime"))
        enabled = e;
    else if (is("dxInsertUser"))
        enabled = e && FParticipantCount > 0;
    else if (is("actEditClearEmptyLinesSelected"))
        enabled = rows >= 2 && !ro;
    else if (is("actEditCombine"))
        enabled = g && FGrid->SelectRowCount() >= 2 && !ro;
    else if (is("actEditUp") || is("actEditDown")) {
        // While editing, the current row decides; otherwise the edge of the selection that leads
        // the move. With 5 rows, down is available up to a last selected row of 3, and up from a
        // first selected row of 1. These limits match the range checks in MoveLines.
        const bool up = is("actEditUp");
        if (!backstageClosed || ro)
            enabled = false;
        else if (editing)
            enabled = up ? FGrid->Row() > 0 : FGrid->Row() >= 0 && FGrid->Row() < rows - 1;
        else if (up)
            enabled = FGrid->FirstSelectedRow() > 0;
        else
            enabled = FGrid->LastSelectedRow() >= 0 && FGrid->LastSelectedRow() < rows - 1;
    } else if (isKind())
        enabled = backstageClosed && !ro && FGrid->Focused();
    else if (is("actEditBereinigen"))
        enabled = !ro;
    else if (is("actSelectAllLines"))
        enabled = g && rows > 0;
    else if (is("actStyleEdit") || is("actClipboardPaste") || is("actClipboardCut"))
        enabled = backstageClosed && !ro;
    else if (is("actClipboardCopy"))
        enabled = backstageClosed;
    else if (is("actClipboardPasteAsItems"))
        enabled = g && !ro;
    else if (is("actMoveTextToProtokoll"))
        enabled = backstageClosed && !ro && memIdeenspeicher && memIdeenspeicher->textCursor().hasSelection();
    else if (is("actEditSelectAll"))
        enabled = backstageClosed && memIdeenspeicher && !memIdeenspeicher->document()->isEmpty();
    else
        return false;
    // A hidden command never answers: two commands share Ctrl+2, and only
    // the one the document mode shows may take it.
    action->setEnabled(enabled && action->isVisible());
    return true;
}

// ---- Undo steps and entries ---------------------------------------------------

void TFormMain::RecordUndoStep(const QString &caption, const QString &value)
{
    // Call this after the change is complete. The caption is translated with its %s still in
    // place, because the translation is looked up by the unfilled text; only then does the value
    // go in.
    SetIsDirty(true);
    FUndoList->SetStorePoint(Translate(caption).replace(QStringLiteral("%s"), value));
}

// Mode 0 starts an entry as a finding and mode 1 as an observation; any other mode leaves the kind
// the constructor gave it. The caller owns the result and passes it on to the grid's row.
std::unique_ptr<TMinutesItem> TFormMain::NewEntry() const
{
    auto entry = std::make_unique<TMinutesItem>();
    if (FDocumentMode == 0)
        entry->SetKind(QString(ikFinding));
    else if (FDocumentMode == 1)
        entry->SetKind(QString(ikObservation));
    entry->NeedGUID();
    return entry;
}

// DeleteLines asks this so that it does not replace a single blank row with another blank row.
bool TFormMain::OnlyRowIsEmpty() const
{
    const TMinutesItem *item = FGridBinding->Item(0);
    return FGrid->RowCount() == 1 && item && item->IsEmpty();
}

// Searches from the top and returns the first match, ignoring case, or -1 when no row has this
// GUID. Rows without an item are skipped.
int TFormMain::RowOfGUID(const QString &guid) const
{
    for (int row = 0; row < FGrid->RowCount(); ++row)
        if (const TMinutesItem *item = FGridBinding->Item(row))
            if (item->GUID().compare(guid, Qt::CaseInsensitive) == 0)
                return row;
    return -1;
}

// ---- Kinds ----------------------------------------------------------------------

void TFormMain::SetEntryType(const QString &kind)
{
    // Stays false when the affected rows already have this kind, and then neither the heights are
    // recalculated nor an undo step recorded. In edit mode the current row alone is affected,
    // otherwise each selected one.
    bool changed = false;
    FGrid->BeginUpdate();
    if (FGrid->GridMode() == gmEdit) {
        const int row = FGrid->Row();
        TMinutesItem *item = FGridBinding->Item(row);
        if (item && item->Kind() != kind) {
            FGrid->HideEditor();
            item->SetKind(kind);
            FGrid->RefreshRow(row);
            FGrid->MakeRowVisible(row);
            FGrid->ShowEditor();
            changed = true;
        }
    } else {
        for (int row = 0; row < FGrid->RowCount(); ++row) {
            TMinutesItem *item = FGridBinding->Item(row);
            if (FGrid->IsSelected(row) && item && item->Kind() != kind) {
                item->SetKind(kind);
                FGrid->RefreshRow(row);
                changed = true;
            }
        }
    }
    // Done once after the loop rather than per row, and still before EndUpdate.
    if (changed)
        FGrid->UpdateHeights();
    FGrid->EndUpdate();
    if (changed)
        RecordUndoStep(QStringLiteral("Art auf %s geändert"), KindToText(kind));
}

void TFormMain::ShowKindMenu()
{
    if (FBackstage->IsViewVisible())
        return;
    TPopupMenu *menu = FGridBinding->GridMenu();
    TInplaceEdit *editor = FGrid->InplaceEditor();
    if (FGrid->GridMode() == gmEdit && editor && editor->isVisible()) {
        // cursorRect is relative to the editor's viewport, so the mapping starts from the
        // viewport. The bottom left corner puts the menu under the caret without covering the
        // line.
        menu->PopupAt(editor->viewport()->mapToGlobal(editor->cursorRect().bottomLeft()));
        return;
    }
    // Without a current row the menu opens at the first one. The skin may be null; then the plain
    // cell rectangle is used.
    const int row = qMax(0, FGrid->Row());
    TRect cell = FGrid->CellRect(row, 0);
    if (TSmartSkinItem *skin = FGridBinding->GetCellSkinItem(row, 0))
        cell = skin->PaddingDecreased(cell, 96);
    menu->PopupAt(FGrid->viewport()->mapToGlobal(QPoint(cell.Left, cell.Top)));
}

// ---- Insert, delete, move ----------------------------------------------------

void TFormMain::InsertLine(bool above)
{
    const int current = qMax(0, FGrid->Row());
    // With row 3 current, "above" inserts at 3 and pushes the old row down, while "below" inserts
    // at 4. An empty grid takes index 0 in both cases, as 1 would lie past its end.
    const int row = above || FGrid->RowCount() == 0 ? current : current + 1;
    FGrid->BeginUpdate();
    FGrid->HideEditor();
    FGrid->InsertRow(row, TRowObject(NewEntry()));
    FGrid->UpdateHeights();
    FGrid->SelectCell(row, TextColumn);
    FGrid->MakeRowVisible(row);
    FGrid->ShowEditor();
    FGrid->EndUpdate();
    RecordUndoStep(above ? QStringLiteral("Zeile oberhalb einfügen") : QStringLiteral("Zeile einfügen"));
}

void TFormMain::DeleteLines()
{
    // Doubles as the flag for success: while it is empty nothing was deleted, so no follow-up and
    // no undo step take place.
    QString caption;
    FGrid->BeginUpdate();
    if (FGrid->GridMode() == gmEdit) {
        // Has to come before the test for an empty row, which looks at the item and not at what is
        // still in the editor.
        FGrid->StoreEditor();
        if (!OnlyRowIsEmpty() && FGrid->Row() >= 0) {
            FGrid->HideEditor();
            FGrid->DeleteRow(FGrid->Row());
            caption = QStringLiteral("1 Zeile gelöscht");
        }
    } else if (OnlyRowIsEmpty()) {
        // A single blank row is not deleted; the command opens it for typing instead and leaves
        // the undo list alone.
        FGrid->SelectCell(0, TextColumn);
        FGrid->SetGridMode(gmEdit);
    } else {
        bool wasLastRow = false;
        if (FGrid->DeleteSelectedRows(wasLastRow, true))
            caption = QStringLiteral("Zeilen gelöscht");
    }
    if (!caption.isEmpty())
        EditAfterDeletion();
    FGrid->EndUpdate();
    if (!caption.isEmpty())
        RecordUndoStep(caption);
}

// Runs inside the caller's BeginUpdate and EndUpdate, and leaves the grid with at least one row,
// in edit mode.
void TFormMain::EditAfterDeletion()
{
    if (FGrid->RowCount() == 0) {
        FGrid->InsertRow(0, TRowObject(NewEntry()));
        FGrid->SetRow(0);
    }
    FGrid->UpdateHeights();
    // Deleting the last of five rows can leave the current row at 4 when only 0 to 3 remain; the
    // bound brings it back to 3.
    FGrid->SelectCell(qBound(0, FGrid->Row(), FGrid->RowCount() - 1), TextColumn);
    FGrid->SetGridMode(gmEdit);
    FGrid->MakeRowVisible(FGrid->Row());
}

void TFormMain::MoveLines(bool up)
{
    // Lets one piece of code serve both directions: it is the offset to the neighbour and also the
    // direction of the loop below.
    const int step = up ? -1 : 1;
    FGrid->BeginUpdate();
    QString caption;
    if (FGrid->GridMode() == gmEdit) {
        const int row = FGrid->Row();
        const int neighbour = row + step;
        if (row >= 0 && neighbour >= 0 && neighbour < FGrid->RowCount()) {
            FGrid->HideEditor();
            FGrid->ExchangeRows(row, neighbour);
            FGrid->SetRow(neighbour);
            FGrid->ShowEditor();
            FGrid->MakeRowVisible(neighbour);
            caption = up ? QStringLiteral("Zeile hoch") : QStringLiteral("Zeile runter");
        }
    } else {
        const int first = FGrid->FirstSelectedRow();
        const int last = FGrid->LastSelectedRow();
        // Every unselected row from the block's far end to the row beyond its
        // near end goes behind the block: the selected rows close up and move
        // by one.
        const int from = up ? last : first;
        const int to = up ? first - 1 : last + 1;
        // No selection, or a block already at the edge it should cross, changes nothing and
        // records nothing.
        if (first >= 0 && to >= 0 && to < FGrid->RowCount()) {
            // Rows A B C D E with C and E selected, moving up: from is 4, to is 1. D goes to 4,
            // giving A B C E D, then B goes to 3, giving A C E B D. MoveRow shifts only rows
            // between row and target, which the loop has already passed, so the remaining indexes
            // stay valid.
            int target = from;
            for (int row = from; row != to + step; row += step)
                if (!FGrid->IsSelected(row)) {
                    FGrid->MoveRow(row, target);
                    target += step;
                }
            // The edge facing the direction of the move becomes the current row and the anchor, so
            // it stays in view when the command is repeated.
            const int current = up ? FGrid->FirstSelectedRow() : FGrid->LastSelectedRow();
            FGrid->SetRow(current);
            FGrid->SetRowAnchor(current);
            FGrid->MakeRowVisible(current);
            caption = up ? QStringLiteral("Zeilen hoch") : QStringLiteral("Zeilen runter");
        }
    }
    FGrid->EndUpdate();
    if (!caption.isEmpty())
        RecordUndoStep(caption);
}

// ---- Combine, empty lines, clean, select all -----------------------------------

void TFormMain::CombineLines()
{
    // The first selected row receives the combined values and survives; the other selected rows
    // are deleted.
    const int target = FGrid->FirstSelectedRow();
    TMinutesItem *entry = FGridBinding->Item(target);
    if (!entry)
        return;
    // Brings text still in the open editor into the item before the loop reads the fields.
    if (FGrid->GridMode() == gmEdit)
        FGrid->StoreEditor();
    QString number, text, owner, dueDate, status;
    for (int row = target; row < FGrid->RowCount(); ++row) {
        const TMinutesItem *item = FGridBinding->Item(row);
        if (!FGrid->IsSelected(row) || !item)
            continue;
        Collect(number, item->Number());
        Collect(text, item->Text(), QStringLiteral("- "));
        Collect(owner, item->Owner());
        Collect(dueDate, item->DueDate());
        Collect(status, item->Status());
    }
    // Checks the five results before the first one is written, so a refusal leaves the entries
    // uncombined. A field of exactly the maximum length is accepted.
    for (const QString *field : {&number, &text, &owner, &dueDate, &status})
        if (field->size() > MaxCombinedLength) {
            MsgDlg(FillNumber(Translate(QStringLiteral(
                                  "Die markierten Einträge können nicht zusammengelegt werden, da sonst die maximale "
                                  "Textlänge von %d Zeichen überschritten wird.||Versuchen Sie den Text anders zu "
                                  "strukturieren oder unterteilen Sie Ihn in einzelne Einträge!")),
                              MaxCombinedLength),
                   mtWarning);
            return;
        }

    FGrid->BeginUpdate();
    FGrid->HideEditor();
    entry->SetNumber(number);
    entry->SetText(text);
    entry->SetOwner(owner);
    entry->SetDueDate(dueDate);
    entry->SetStatus(status);
    // The result stands for several entries, so it does not keep the identity of the first one.
    entry->SetGUID(QString());
    // The target must leave the selection first, or DeleteSelectedRows would remove the combined
    // entry along with the rest.
    FGrid->SelectRow(target, false);
    bool wasLastRow = false;
    FGrid->DeleteSelectedRows(wasLastRow, true);
    FGrid->SetGridMode(gmEdit);
    FGrid->RefreshRow(target);
    FGrid->UpdateHeights();
    FGrid->SelectCell(target, TextColumn);
    FGrid->MakeRowVisible(target);
    FGrid->ShowEditor();
    FGrid->EndUpdate();
    RecordUndoStep(QStringLiteral("Zeilen zusammenfassen"));
}

void TFormMain::ClearEmptyLines()
{
    const bool editing = FGrid->GridMode() == gmEdit;
    const int count = FGrid->RowCount();
    FGrid->BeginUpdate();
    if (editing)
        FGrid->HideEditor();
    // The empty rows go in one pass as a selection of their own; the user's
    // selection of the other rows comes back afterwards.
    std::vector<bool> keptSelection;
    // Becomes the current row's index after the deletion. With rows 1 and 3 empty and row 3
    // current, row 3 lowers it to 2 and row 1 to 1, which is old row 2, the nearest filled row
    // above. It does not drop below 0.
    int current = FGrid->Row();
    bool any = false;
    // Runs from the bottom so that the comparison with the already lowered index stays right for
    // rows further up.
    for (int row = count - 1; row >= 0; --row) {
        const TMinutesItem *item = FGridBinding->Item(row);
        const bool empty = item && item->IsEmpty();
        if (empty) {
            any = true;
            if (row < current || (row == current && current > 0))
                --current;
        }
    }
    if (any) {
        for (int row = 0; row < count; ++row) {
            const TMinutesItem *item = FGridBinding->Item(row);
            const bool empty = item && item->IsEmpty();
            // Read before the next statement overwrites the selection. Only rows that survive are
            // recorded, so the position in the list equals the row's index after the deletion.
            if (!empty)
                keptSelection.push_back(FGrid->IsSelected(row));
            FGrid->Rows(row)->SetSelected(empty);
        }
        bool wasLastRow = false;
        FGrid->DeleteSelectedRows(wasLastRow, true);
        for (int row = 0; row < FGrid->RowCount(); ++row)
            FGrid->Rows(row)->SetSelected(keptSelection[size_t(row)]);
        // When every row was empty the grid gets one new entry, as after a normal deletion, and
        // the editor opens on it.
        if (FGrid->RowCount() == 0) {
            FGrid->InsertRow(0, TRowObject(NewEntry()));
            FGrid->UpdateHeights();
            FGrid->SelectCell(0, TextColumn);
            FGrid->ShowEditor();
        } else {
            current = qBound(0, current, FGrid->RowCount() - 1);
            FGrid->SetRow(current);
            FGrid->SetRowAnchor(current);
        }
        FGrid->UpdateHeights();
        FGrid->MakeRowVisible(FGrid->Row());
        UpdateStatusPosition();
    }
    if (editing)
        FGrid->ShowEditor();
    FGrid->EndUpdate();
    if (any)
        RecordUndoStep(QStringLiteral("Leere Zeilen entfernen"));
}

// Strips list marks and blanks from both ends, then turns the remaining tabs into blanks: "- *
// Punkt", a tab and "Eins #" become "Punkt Eins" before StrGlaetten sees it. The marks count at
// the end as well, so "C#" becomes "C", and text made only of marks becomes empty.
QString TFormMain::CleanEntryText(const QString &text)
{
    static const QString marks = QStringLiteral(" \t&_\u2022-+<>*#/\r\n");
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && marks.contains(text.at(start)))
        ++start;
    while (end > start && marks.contains(text.at(end - 1)))
        --end;
    QString cleaned = text.mid(start, end - start);
    cleaned.replace(u'\t', u' ');
    return SmartUtils::StrGlaetten(cleaned);
}

void TFormMain::CleanLines()
{
    bool changed = false;
    auto clean = [this, &changed](int row) {
        TMinutesItem *item = FGridBinding->Item(row);
        if (!item)
            return;
        // Comparing first keeps entries that need no change from causing a redraw or an undo step.
        const QString cleaned = CleanEntryText(item->Text());
        if (cleaned == item->Text())
            return;
        item->SetText(cleaned);
        FGrid->RefreshRow(row);
        changed = true;
    };
    FGrid->BeginUpdate();
    if (FGrid->GridMode() == gmEdit) {
        // An editor on the text column shows the very text that is about to change, so it is
        // closed and reopened. On another column it only has to store its value and can stay open.
        const bool inText = FGrid->Col() == TextColumn;
        if (inText)
            FGrid->HideEditor();
        else
            FGrid->StoreEditor();
        clean(FGrid->Row());
        if (inText)
            FGrid->ShowEditor();
    } else {
        for (int row = FGrid->RowCount() - 1; row >= 0; --row)
            if (FGrid->IsSelected(row))
                clean(row);
    }
    if (changed)
        FGrid->UpdateHeights();
    FGrid->EndUpdate();
    if (changed)
        RecordUndoStep(QStringLiteral("Bereinigen"));
}

void TFormMain::SelectAllLines()
{
    // Marking a range of rows belongs to select mode, so an open edit is left first.
    if (FGrid->GridMode() == gmEdit)
        FGrid->SetGridMode(gmSelect);
    FGrid->SelectRowRange(0, FGrid->RowCount() - 1, true);
    FGrid->Invalidate();
    UpdateStatusPosition();
}

// ---- Inserting values ----------------------------------------------------------

bool TFormMain::InsertText(const QString &text)
{
    // Without a visible editor nothing is inserted and the result is false; the callers record
    // their undo step only on true.
    TInplaceEdit *editor = FGrid->InplaceEditor();
    if (FGrid->GridMode() != gmEdit || !editor || !editor->isVisible())
        return false;
    QTextCursor cursor = editor->textCursor();
    const QString all = editor->toPlainText();
    // Both are the caret's position when nothing is selected. They index toPlainText directly,
    // because it represents a paragraph break as one character, just as the cursor counts it.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString inserted = text;
    // One character before the caret is a word as well: "a" and the time
    // would otherwise run together.
    if (start >= 1 && !IsSeparator(all.at(start - 1)))
        inserted.prepend(u' ');
    // With the caret between "ab" and "cd", inserting "10:00" gives "ab 10:00 cd". At the end of
    // the text or next to an existing blank none is added.
    if (end < all.size() && !IsSeparator(all.at(end)))
        inserted.append(u' ');
    ReplaceEditorSelection(inserted);
    return true;
}

void TFormMain::ReplaceEditorSelection(const QString &text)
{
    // The caller records the change as one step of its own, so the editor's
    // write-back records none.
    TInplaceEdit *editor = FGrid->InplaceEditor();
    QTextCursor cursor = editor->textCursor();
    // Nothing may leave the function before the handler is put back, or later edits would no
    // longer be reported.
    const auto modified = std::exchange(FGridBinding->OnModified, nullptr);
    cursor.insertText(text);
    // The cursor is a copy; setting it back moves the visible caret behind the inserted text.
    editor->setTextCursor(cursor);
    FGridBinding->OnModified = modified;
}

void TFormMain::InsertCurrentTime()
{
    const TDateTime local = UTC::TzUTCToSpecificLocalDateTime(UTC::Now());
    // A TDateTime counts whole days before the decimal point and the time after it, so 45000.75
    // leaves 0.75, which is 18:00.
    const TTime time = local - std::floor(local);
    // " Uhr" follows the time where the language says so; English says
    // nothing after it.
    const QString text = UTC::FormatSmartTime(DefaultLocContext(), time) + Translate(QStringLiteral(" Uhr"));
    // The trim removes blanks left at the ends, for example when a language translates the suffix
    // as a single blank.
    if (InsertText(text.trimmed()))
        RecordUndoStep(QStringLiteral("Aktuelle Uhrzeit eingefügt"));
}

void TFormMain::InsertCalendarDate(const QDate &date)
{
    if (InsertText(UTC::FormatSmartDate(DefaultLocContext()->GetPrintContext(), QDateToDateTime(date))))
        RecordUndoStep(QStringLiteral("Datum eingefügt"));
}

void TFormMain::InsertImportantDate(int code)
{
    const QDate today = DateTimeToQDate(UTC::Today());
    TLocContext *print = DefaultLocContext()->GetPrintContext();
    QString text;
    switch (code) {
    case 1: text = UTC::FormatSmartDate(print, QDateToDateTime(today)); break;
    case 2: text = UTC::FormatSmartDate(print, QDateToDateTime(today.addDays(1))); break;
    case 3: text = UTC::FormatSmartDate(print, QDateToDateTime(today.addDays(-1))); break;
    case 10: text = UTC::FormatSmartDate(print, QDateToDateTime(today.addDays(7))); break;
    // Only month and year are written, so it does no harm that addMonths shortens the day: 31
    // January leads to the end of February and gives "02/" with the year.
    case 20: text = today.addMonths(1).toString(QStringLiteral("MM'/'yyyy")); break;
    case 30: text = QString::number(today.year() + 1); break;
    default: return;
    }
    // The inserted text also fills the %s of the caption, so the undo list shows which date was
    // put in.
    if (InsertText(text))
        RecordUndoStep(QStringLiteral("\"%s\" eingefügt"), text);
}

void TFormMain::FillParticipantMenu()
{
    // Called before the contacts are read, so the menu is built from the list as this call leaves
    // it.
    StoreMinutesData(FMinutesData.get());
    mnuInsertUser->clear();
    TMinutesContactList *contacts = FMinutesData->Contacts();
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *contact = contacts->Items(i);
        if (contact->IsEmpty())
            continue;
        // The entry carries the contact's index in the full list, not its place in the menu. If
        // contact 1 is empty and skipped, the second menu entry carries 2.
        mnuInsertUser->addAction(contact->DisplayName(), this, [this, i] { InsertParticipant(i); });
    }
}

void TFormMain::InsertParticipant(int index)
{
    StoreMinutesData(FMinutesData.get());
    TMinutesContactList *contacts = FMinutesData->Contacts();
    // The data has been stored again since the menu was filled, so the index is checked against
    // the list as it is now.
    if (index < 0 || index >= contacts->Count())
        return;
    if (InsertText(contacts->Items(index)->Kuerzel()))
        RecordUndoStep(QStringLiteral("Teilnehmer eingefügt"));
}
