// Where the in-place editor stands: its creation, placing on the current
// cell, hiding, focus, and the grid's side of showing, storing and hiding it.
// What the editor does with keys and text lives with its editing side.

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWheelEvent>

// --- in-place editor --------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomSmartGrid *grid) : QPlainTextEdit(grid->viewport()), FGrid(grid)
{
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    setFocusPolicy(Qt::StrongFocus);
    document()->setDocumentMargin(0);
    setGeometry(0, 0, 0, 0);
    QPlainTextEdit::hide();
    InitEditing(); // key table, text limit and write-back
}

TInplaceEdit::~TInplaceEdit() = default;

namespace {

// The editor's own form of a text: one LF per line break, whichever of
// CR LF, CR or LF the text has.
QString ShownText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString TInplaceEdit::Text() const
{
    // Line breaks come out as CR LF, as the documents of the earlier program
    // and their readers have them.
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool TInplaceEdit::ShowsText(const QString &text) const { return toPlainText() == ShownText(text); }

void TInplaceEdit::SetText(const QString &text)
{
    // Re-placing the editor while the user types hands it the text it already
    // shows; setting it again would lose caret and selection.
    if (ShowsText(text))
        return;
    FSettingText = true;
    setPlainText(ShownText(text));
    FSettingText = false;
}

void TInplaceEdit::Move(int row, int col) { PlaceAt(row, col, true); }

void TInplaceEdit::UpdateLoc(int row, int col) { PlaceAt(row, col, false); }

void TInplaceEdit::Hide()
{
    if (!isVisible())
        return;
    update();
    if (hasFocus())
        FGrid->setFocus();
    QPlainTextEdit::hide();
    setGeometry(x(), y(), 0, 0);
}

void TInplaceEdit::SetFocus()
{
    if (isVisible())
        setFocus();
}

void TInplaceEdit::Deselect()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void TInplaceEdit::ApplyFormatRect()
{
    // The text is laid out in (0, 0, width - 1, height - 1): no document
    // margin, and the last column and row of pixels stay free.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 1, 1);
}

void TInplaceEdit::PlaceAt(int row, int col, bool Redraw)
{
    if (row < 0 || col < 0) {
        Hide();
        return;
    }
    const bool forced = Redraw || !isVisible();
    TRect rect = FGrid->CellRect(row, col);
    if (FGrid->OnBeforeEditCell)
        FGrid->OnBeforeEditCell(FGrid, row, col, rect);
    setGeometry(rect.toQRect());
    show();
    ApplyFormatRect();
    if (forced)
        update();
    // "Yy" reaches from the top of the capitals to the bottom of the
    // descenders, measured as a line of text is laid out.
    FCaretHeight = fontMetrics().size(Qt::TextSingleLine, QStringLiteral("Yy")).height();
    if (FGrid->hasFocus() || FGrid->viewport()->hasFocus())
        setFocus();
}

void TInplaceEdit::SetCaretAt(const QPoint &point) { setTextCursor(cursorForPosition(point)); }

void TInplaceEdit::wheelEvent(QWheelEvent *event)
{
    // The editor shows one cell; the wheel scrolls the grid.
    if (FGrid->DoMouseWheel(ShiftStateOf(event), event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (FGrid->OnDblClick)
        FGrid->OnDblClick(FGrid);
}

void TInplaceEdit::contextMenuEvent(QContextMenuEvent *event)
{
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, TPoint(event->pos().x(), event->pos().y()), handled);
    if (!handled)
        QPlainTextEdit::contextMenuEvent(event);
}

// Editor ---------------------------------------------------------------------------

TInplaceEdit *TCustomSmartGrid::CreateEditor()
{
    auto *editor = new TInplaceEdit(this); // child of the viewport
    editor->OnContextPopup = OnEditContextPopup;
    return editor;
}

bool TCustomSmartGrid::EditorWanted() const
{
    // Cell navigation has no editor. Selection mode places it just before it
    // switches into edit mode; a list places it too, and where that happens
    // inside an update, the update's end hides it again outside edit mode.
    return FGridMode != gmMatrix;
}

void TCustomSmartGrid::ShowEditor()
{
    if (RowCount() == 0)
        return;
    PlaceEditor();
    FRowAnchor = FRow;
}

bool TCustomSmartGrid::AfterEditCell()
{
    bool canLeave = true;
    if (FInplaceEdit && FInplaceRow >= 0 && FInplaceCol >= 0 && OnAfterEditCell)
        OnAfterEditCell(FInplaceEdit, FInplaceRow, FInplaceCol, canLeave);
    return canLeave;
}

void TCustomSmartGrid::HideEditor()
{
    AfterEditCell();
    FInplaceRow = -1;
    FInplaceCol = -1;
    if (FInplaceEdit)
        FInplaceEdit->Hide();
}

void TCustomSmartGrid::StoreEditor() { AfterEditCell(); }

void TCustomSmartGrid::InitEditor()
{
    if (FInplaceEdit)
        FInplaceEdit->resize(0, 0);
}

void TCustomSmartGrid::PlaceEditor()
{
    if (!AfterEditCell())
        return;
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->setReadOnly(FReadOnly);
    }
    if (FRow < 0 || FCol < 0 || FRow >= RowCount() || FCol >= ColCount()) {
        FInplaceRow = -1;
        FInplaceCol = -1;
        FInplaceEdit->Hide();
        return;
    }
    FInplaceRow = FRow;
    FInplaceCol = FCol;
    FInplaceEdit->Move(FRow, FCol);
}

void TCustomSmartGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // In edit mode the keys belong to the editor on the current cell, as
    // placing it while the grid has the focus hands them over. That covers
    // a grid made the window's active control before the window is shown.
    if (FGridMode == gmEdit && FInplaceEdit && FInplaceRow >= 0 && !FInplaceEdit->isHidden())
        FInplaceEdit->setFocus(event->reason());
}

void TCustomSmartGrid::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (FInplaceEdit)
        FInplaceEdit->setReadOnly(Value);
}
