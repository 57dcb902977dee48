// The in-place editor's editing side: its key table, the text limit and the
// write-back of every change. Placing and showing the editor live with the
// grid.

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

void TInplaceEdit::InitEditing()
{
    // The program keeps its own undo history of whole documents; an undo of
    // the editor's own would undo behind its back.
    document()->setUndoRedoEnabled(false);
    ApplyTextOptions();
    connect(document(), &QTextDocument::contentsChange, this, &TInplaceEdit::ContentsChange);
    connect(this, &QPlainTextEdit::textChanged, this, &TInplaceEdit::Change);
}

void TInplaceEdit::ApplyTextOptions()
{
    // The line breaking of DrawText with word breaks, edit-control breaking
    // and expanded tabs, which is how the rows measure the same text.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabStopDistance(8 * QFontMetrics(font()).averageCharWidth());
}

void TInplaceEdit::SetEditFont(const TFont &font)
{
    const QFont theFont = ToQFont(font);
    if (this->font() != theFont)
        setFont(theFont);
    QPalette palette = this->palette();
    const QColor color = ToQColor(font.Color);
    if (palette.color(QPalette::Text) != color) {
        palette.setColor(QPalette::Text, color);
        setPalette(palette);
    }
    ApplyTextOptions();
}

void TInplaceEdit::SetEditColor(TColor color)
{
    QPalette palette = this->palette();
    const QColor theColor = ToQColor(color);
    if (palette.color(QPalette::Base) == theColor)
        return;
    palette.setColor(QPalette::Base, theColor);
    setPalette(palette);
}

// --- lines and caret ----------------------------------------------------------------

namespace {

int BlockLineCount(const QPlainTextEdit *edit, const QTextBlock &block)
{
    if (auto *layout = qobject_cast<QPlainTextDocumentLayout *>(edit->document()->documentLayout()))
        layout->ensureBlockLayout(block);
    return qMax(1, block.layout() ? block.layout()->lineCount() : 1);
}

} // namespace

int TInplaceEdit::LineCount() const
{
    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        count += BlockLineCount(this, block);
    return count;
}

int TInplaceEdit::CaretLine() const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock current = cursor.block();
    int line = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && block != current; block = block.next())
        line += BlockLineCount(this, block);
    BlockLineCount(this, current);
    if (QTextLayout *layout = current.layout()) {
        const QTextLine inBlock = layout->lineForTextPosition(cursor.position() - current.position());
        if (inBlock.isValid())
            line += inBlock.lineNumber();
    }
    return line;
}

bool TInplaceEdit::CaretAtStart() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return cursor.position() == 0;
    return cursor.selectionStart() == 0 && cursor.selectionEnd() == int(toPlainText().size());
}

bool TInplaceEdit::CaretAtEnd() const
{
    const QTextCursor cursor = textCursor();
    return !cursor.hasSelection() && cursor.position() == int(toPlainText().size());
}

void TInplaceEdit::GetSelection(int &start, int &length) const
{
    const QTextCursor cursor = textCursor();
    start = cursor.selectionStart();
    length = cursor.selectionEnd() - cursor.selectionStart();
}

void TInplaceEdit::SetSelection(int start, int length)
{
    const int theLength = int(toPlainText().size());
    const int theStart = qBound(0, start, theLength);
    const int end = qBound(theStart, theStart + qMax(0, length), theLength);
    QTextCursor cursor = textCursor();
    cursor.setPosition(theStart);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// --- keys ---------------------------------------------------------------------------

void TInplaceEdit::MoveToCell(int row, int col)
{
    FGrid->SetRow(row);
    FGrid->SetCol(col);
    FGrid->MakeRowVisible(row);
    FGrid->PlaceEditor();
}

void TInplaceEdit::CrossRow(int row, bool ToLastLine)
{
    const int x = cursorRect().x();
    FGrid->SetRow(row);
    FGrid->SetRowAnchor(row);
    FGrid->Invalidate();
    FGrid->MakeRowVisible(row);
    FGrid->PlaceEditor();
    const int height = viewport()->height();
    if (!ToLastLine)
        setTextCursor(cursorForPosition(QPoint(x, 0)));
    else if (x > 0 && height > 1)
        setTextCursor(cursorForPosition(QPoint(x, height - 1)));
}

bool TInplaceEdit::EditKeyDown(int Key, TShiftState Shift)
{
    const TShiftState mods = Shift & ssModifiers;
    const int row = FGrid->Row();
    const int col = FGrid->Col();
    const int lastCol = FGrid->ColCount() - 1;
    const int lastRow = FGrid->RowCount() - 1;
    const auto selectionChanged = [this] {
        if (FGrid->OnSelectionChanged)
            FGrid->OnSelectionChanged(FGrid);
    };
    const auto toGrid = [this](int key, TShiftState shift) {
        FGrid->KeyDown(key, shift);
        return true;
    };

    switch (Key) {
    case Qt::Key_Tab:
        if (mods == 0 && col < lastCol) {
            MoveToCell(row, col + 1);
            selectAll();
            selectionChanged();
            return true;
        }
        if (mods == ssShift && col > FGrid->FixedColCount()) {
            MoveToCell(row, col - 1);
            selectAll();
            selectionChanged();
            return true;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return toGrid(Key, Shift);
    case Qt::Key_Home:
    case Qt::Key_End:
        if (mods == ssCtrl)
            return toGrid(Key, Shift);
        break;
    case Qt::Key_Left:
        if ((mods == 0 || mods == ssCtrl) && CaretAtStart() && col > FGrid->FixedColCount()) {
            MoveToCell(row, col - 1);
            Deselect();
            selectionChanged();
            return true;
        }
        break;
    case Qt::Key_Right:
        if ((mods == 0 || mods == ssCtrl) && CaretAtEnd() && col < lastCol) {
            MoveToCell(row, col + 1);
            selectionChanged();
            return true;
        }
        break;
    case Qt::Key_Up:
        if (CaretLine() == 0 && row > 0) {
            if (mods == ssShift) {
                FGrid->SetGridMode(gmSelect);
                FGrid->SetRowAnchor(row);
                return toGrid(Key, Shift);
            }
            CrossRow(row - 1, true);
            selectionChanged();
            return true;
        }
        break;
    case Qt::Key_Down: {
        int last = LineCount() - 1;
        // An empty last line (a text ending in a line break) does not count.
        if (last > 0 && document()->lastBlock().text().isEmpty())
            --last;
        if (CaretLine() >= last) {
            if (mods == ssShift && row < lastRow) {
                FGrid->SetGridMode(gmSelect);
                FGrid->SetRowAnchor(row);
                return toGrid(Key, Shift);
            }
            if (row < lastRow) {
                CrossRow(row + 1, false);
                selectionChanged();
            }
            return true;
        }
        break;
    }
    case Qt::Key_A:
        if (mods == ssCtrl) {
            selectAll();
            return true;
        }
        if (mods == (ssCtrl | ssShift))
            return toGrid(Key, Shift);
        break;
    default: break;
    }
    FGrid->MakeRowVisible(FGrid->Row());
    return false;
}

void TInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    TShiftState shift = ShiftStateOf(event->modifiers());
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= ssShift;
    }
    if (EditKeyDown(key, shift)) {
        event->accept();
        return;
    }
    // Tab and Esc are never typed.
    if (key == Qt::Key_Tab || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // A line break is a line break: Shift+Enter would put a separator of the
    // editor's own into the text, and Ctrl+Enter nothing at all.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QKeyEvent plain(event->type(), key, event->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier),
                        event->text(), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TInplaceEdit::event(QEvent *event)
{
    // Undo and redo belong to the window's commands, not to the editor.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
        // So is paste where the window has it: it may bring entries, not
        // text; without such a command the editor pastes itself.
        if (key->matches(QKeySequence::Paste)) {
            event->ignore();
            return true;
        }
        // Return and Shift+Return are the window's commands (insert a line
        // below or above) where the window has them; Ctrl+Return, or Return
        // where no command takes it, types the line break.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Del deletes the row, as the window's command, not a word.
        const bool deleteRow = key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier;
        if ((enter && !(key->modifiers() & Qt::ControlModifier)) || deleteRow) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TInplaceEdit::insertFromMimeData(const QMimeData *source)
{
    // Only plain text, and only as much as the limit leaves room for; the
    // change handler cuts what still goes over.
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    if (FMaxLength > 0) {
        const QTextCursor cursor = textCursor();
        const int length = int(toPlainText().size());
        const int kept = length - (cursor.selectionEnd() - cursor.selectionStart());
        text.truncate(qMax(0, AllowedLength(length) - kept));
    }
    if (!text.isEmpty() || textCursor().hasSelection())
        insertPlainText(text);
}

// --- change -------------------------------------------------------------------------

void TInplaceEdit::ContentsChange(int Position, int, int Added)
{
    FLastChangePos = Position;
    FLastChangeAdded = Added;
}

int TInplaceEdit::AllowedLength(int lengthBefore) const
{
    // The limit holds for new input only: a stored text that is longer
    // already keeps its length, it may just not grow.
    return qMax(FMaxLength, lengthBefore);
}

void TInplaceEdit::Change()
{
    const int length = document()->characterCount() - 1;
    if (FSettingText) {
        FLengthBefore = length;
        return;
    }
    if (FInChange)
        return;
    FInChange = true;
    // Whatever way the text grew (typing, pasting, dropping, a caller's
    // insertion), what goes over the limit is taken off what was added.
    const int allowed = AllowedLength(FLengthBefore);
    if (FMaxLength > 0 && length > allowed) {
        const int excess = length - allowed;
        int end = FLastChangePos + FLastChangeAdded;
        int start = end - excess;
        if (FLastChangePos < 0 || start < FLastChangePos || end > length) {
            end = length;
            start = length - excess;
        }
        QTextCursor cursor(document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    FLastChangePos = -1;
    FLastChangeAdded = 0;
    FLengthBefore = document()->characterCount() - 1;

    // The editor writes into the cell it edits, which the grid's current cell
    // follows; a cell the editor is not on never takes its text.
    const int row = FGrid->InplaceRow();
    const int col = FGrid->InplaceCol();
    if (row >= 0 && col >= 0 && FGrid->OnAfterEditCell) {
        FGrid->BeginUpdate();
        bool canLeave = true;
        FGrid->OnAfterEditCell(this, row, col, canLeave);
        FGrid->EndUpdate();
        const int before = FGrid->RowHeights(row);
        FGrid->UpdateRowHeight(row);
        if (FGrid->RowHeights(row) != before)
            FGrid->InvalidateRow(row);
        FGrid->MakeRowVisible(row);
    }
    FInChange = false;
}
