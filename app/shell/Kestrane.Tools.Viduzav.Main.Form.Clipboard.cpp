// The main window's clipboard commands: entries travel in the program's own
// format, texts as text; what is pasted is outside input and changes nothing
// when it cannot be read.

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Clipboard.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "os/Clipboard.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextCursor>

namespace {

// Strips CR and LF from both ends and leaves inner breaks and blanks alone: "\r\na\nb\r\n" becomes
// "a\nb". A text made of breaks alone yields an empty string, since the start < end test stops the
// first loop at the end.
QString TrimLineBreaks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    while (start < end && isBreak(text.at(start)))
        ++start;
    while (end > start && isBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Walks the rows from top to bottom, so the copies stand in grid order, whatever order the rows
// were selected in. Returns false when no selected row holds an item.
bool TFormMain::CopySelectedItems(TMinutesItemsList &list) const
{
    for (int row = 0; row < FGrid->RowCount(); ++row)
        if (const TMinutesItem *item = FGridBinding->Item(row); item && FGrid->IsSelected(row)) {
            // Must come before Assign, so that the copy is taken from the item as this call leaves
            // it.
            item->NeedGUID();
            list.Add()->Assign(*item);
        }
    return list.Count() > 0;
}

// Inserts copies of the entries and leaves them as the selection, in select mode. With append, or
// in an empty grid, they go after the last row; otherwise above the current row. An empty list
// returns false before the grid is touched.
bool TFormMain::InsertItems(const TMinutesItemsList &list, bool append)
{
    if (list.Count() == 0)
        return false;
    QSet<QString> guids;
    // GUIDs are compared in upper case, so that two spellings of one GUID count as the same.
    for (int row = 0; row < FGrid->RowCount(); ++row)
        if (const TMinutesItem *item = FGridBinding->Item(row))
            guids.insert(item->GUID().toUpper());
    std::vector<std::unique_ptr<TMinutesItem>> copies;
    copies.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        auto copy = std::make_unique<TMinutesItem>();
        copy->Assign(*list.Items(i));
        // An entry pasted beside its original is another entry.
        if (guids.contains(copy->GUID().toUpper()))
            copy->SetGUID(QString());
        // Reading the GUID after the reset gives the copy its fresh one. Adding it to the set also
        // catches duplicates within the list itself.
        guids.insert(copy->GUID().toUpper());
        copies.push_back(std::move(copy));
    }
    FGrid->ClearSelection();
    int row;
    if (append || FGrid->RowCount() == 0) {
        row = FGrid->RowCount();
        for (auto &copy : copies) {
            FGrid->AddRow(std::move(copy));
            FGrid->SelectRow(FGrid->RowCount() - 1, true);
        }
        FGrid->SetRow(FGrid->RowCount() - 1);
    } else {
        // The current row may be -1 or lie past the end after a deletion: with three rows left, -1
        // becomes 0 and 5 becomes 2.
        row = qBound(0, FGrid->Row(), FGrid->RowCount() - 1);
        // Inserting backwards at one fixed row keeps the order: for A and B at row 2, B goes in
        // first and A then pushes it down to row 3.
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            FGrid->InsertRow(row, TRowObject(std::move(*it)));
            FGrid->SelectRow(row, true);
        }
        FGrid->SetRow(row);
    }
    FGrid->SetRowAnchor(FGrid->Row());
    FGrid->SetGridMode(gmSelect);
    // Heights come before scrolling, because a row's position is the sum of the heights above it.
    // The row brought into view is the first inserted one in both branches.
    FGrid->UpdateHeights();
    FGrid->MakeRowVisible(row);
    return true;
}

bool TFormMain::ReadClipboardItems(TMinutesItemsList &list)
{
    try {
        return PasteItemsFromClipboard(list);
    } catch (const std::exception &e) {
        // Translated before %s is filled in, so that the lookup sees the fixed text and not the
        // error's wording.
        QString text = Translate(QStringLiteral(
            "Die Einträge in der Zwischenablage können nicht eingefügt werden, da sie beschädigt sind:||%s"));
        MsgDlg(text.replace(QStringLiteral("%s"), QString::fromUtf8(e.what())), mtError);
        return false;
    }
}

void TFormMain::ClipboardCopy()
{
    // In edit mode the command belongs to the editor; even when that is hidden, the selected rows
    // are not copied instead.
    if (FGrid->GridMode() == gmEdit) {
        if (TInplaceEdit *editor = FGrid->InplaceEditor(); editor && editor->isVisible())
            editor->copy();
        return;
    }
    TMinutesItemsList items;
    if (CopySelectedItems(items))
        CopyItemsToClipboard(items);
}

void TFormMain::ClipboardCut()
{
    if (FGrid->GridMode() == gmEdit) {
        if (TInplaceEdit *editor = FGrid->InplaceEditor(); editor && editor->isVisible())
            editor->cut();
        return;
    }
    TMinutesItemsList items;
    if (!CopySelectedItems(items))
        return;
    // The items are copies of their own, so they outlive the rows deleted below.
    CopyItemsToClipboard(items);
    FGrid->BeginUpdate();
    bool wasLastRow = false;
    FGrid->DeleteSelectedRows(wasLastRow, true);
    EditAfterDeletion();
    FGrid->EndUpdate();
    RecordUndoStep(QStringLiteral("Zeilen ausschneiden"));
}

void TFormMain::ClipboardPaste()
{
    const bool editing = FGrid->GridMode() == gmEdit;
    if (Clipboard::HasFormat(CF_KESTRANE_VIDUZAV)) {
        TMinutesItemsList items;
        // Read before BeginUpdate, so that a failed read can return without an open update. There
        // is no fallback to plain text.
        if (!ReadClipboardItems(items) || items.Count() == 0)
            return;
        FGrid->BeginUpdate();
        bool append = false;
        bool deleted = false;
        if (editing) {
            FGrid->StoreEditor();
            FGrid->SetGridMode(gmSelect);
            const int row = FGrid->Row();
            const TMinutesItem *current = FGridBinding->Item(row);
            if (current && current->IsEmpty()) {
                // The entries take the place of the empty line; after the
                // last row, they follow the others.
                append = row == FGrid->RowCount() - 1;
                // append had to be worked out before this call changes the row count: with five
                // rows and row 4 current, it is true, and the entries follow the remaining four.
                FGrid->DeleteRow(row);
                deleted = true;
            }
        } else {
            // Here append receives whether the deletion reached the last row.
            deleted = FGrid->DeleteSelectedRows(append, true);
        }
        const bool inserted = InsertItems(items, append);
        FGrid->EndUpdate();
        if (inserted || deleted)
            RecordUndoStep(QStringLiteral("Zeilen einfügen"));
        return;
    }
    if (!Clipboard::HasText())
        return;
    if (!editing) {
        ClipboardPasteAsItems();
        return;
    }
    TInplaceEdit *editor = FGrid->InplaceEditor();
    if (!editor || !editor->isVisible())
        return;
    const QString before = editor->Text();
    ReplaceEditorSelection(TrimLineBreaks(Clipboard::AsText()));
    // Pasting text identical to what it replaces records no undo step.
    if (editor->Text() != before)
        RecordUndoStep(QStringLiteral("Text einfügen"));
}

QStringList TFormMain::TextLines(const QString &text)
{
    // CR LF stands first in the pattern, so that it counts as one break. "a\r\n\r\n" gives "a" and
    // one empty line, and an empty text gives no lines.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A text that ends with a line break has no line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TFormMain::MoveNotesSelectionToGrid(const QString &kind)
{
    // The cursor is a copy that keeps its selection while the grid changes, so the removal below
    // still hits the same text.
    QTextCursor selection = memIdeenspeicher->textCursor();
    if (!selection.hasSelection() || GridReadOnly())
        return;
    // The memo gives the selection's line breaks as paragraph separators.
    const QString text = selection.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    TMinutesItemsList items;
    for (const QString &line : TextLines(text)) {
        // A new entry has no GUID: it gets a fresh one when it is asked for.
        TMinutesItem *entry = items.Add();
        entry->SetKind(kind);
        entry->SetText(line);
    }
    if (!ItemsReplaceSelection(items))
        return;
    // The text leaves the memo before the step is recorded, so that the
    // step holds the entries without the text and an undo brings back the
    // text without the entries.
    selection.removeSelectedText();
    RecordUndoStep(QStringLiteral("Zeilen aus Ideenspeicher einfügen"));
}

void TFormMain::ClipboardPasteAsItems()
{
    TMinutesItemsList items;
    if (Clipboard::HasFormat(CF_KESTRANE_VIDUZAV)) {
        if (!ReadClipboardItems(items))
            return;
    } else if (Clipboard::HasText()) {
        for (const QString &line : TextLines(Clipboard::AsText())) {
            std::unique_ptr<TMinutesItem> entry = NewEntry();
            entry->SetText(line);
            items.Add(std::move(entry));
        }
    }
    if (items.Count() > 0 && ItemsReplaceSelection(items))
        RecordUndoStep(QStringLiteral("Zeilen aus Zwischenablage einfügen"));
}

bool TFormMain::ItemsReplaceSelection(const TMinutesItemsList &items)
{
    FGrid->BeginUpdate();
    bool append = false;
    bool deleted = false;
    // Outside select mode no row is deleted and append stays false, so the entries go above the
    // current row.
    if (FGrid->GridMode() == gmSelect)
        deleted = FGrid->DeleteSelectedRows(append, true);
    else
        FGrid->StoreEditor();
    const bool inserted = InsertItems(items, append);
    FGrid->EndUpdate();
    return inserted || deleted;
}
