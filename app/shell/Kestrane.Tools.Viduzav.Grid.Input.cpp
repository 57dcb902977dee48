// The grid's keyboard and mouse: the key table with its actions, clicks by
// mode, badges under the mouse, the wheel and the context menu.

#include "Kestrane.Tools.Viduzav.Grid.h"

#include "Kestrane.Tools.Viduzav.Grid_p.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Qt reports wheel movement in eighths of a degree, so the usual 15-degree notch arrives as 120.
constexpr int WheelNotch = 120;

// The modes a row of the key table applies in, as a set of mode bits.
constexpr unsigned InMode(TGridMode Mode) { return 1u << Mode; }
constexpr unsigned AnyMode = InMode(gmSelect) | InMode(gmEdit) | InMode(gmList) | InMode(gmMatrix);
constexpr unsigned SelectOrEdit = InMode(gmSelect) | InMode(gmEdit);
// Cell navigation keeps Ctrl for itself.
constexpr unsigned NotMatrix = AnyMode & ~InMode(gmMatrix);

// One row of the key table: the key with exactly these modifiers, in the
// modes named, runs the action.
struct TGridKeyBinding
{
    int Key;
    // Compared for equality with the pressed modifiers, so a plain Up row does not also answer
    // Shift+Up.
    TShiftState Modifiers;
    unsigned Modes;
    // Returns whether anything changed; false leaves the key unhandled and reports no selection
    // change.
    bool (TCustomSmartGrid::*Action)(int Key);
};

// Whether a row follows the current one downwards, or precedes it upwards.
bool HasRowBeyond(const TCustomSmartGrid &grid, bool Down)
{
    // Both directions give false on an empty grid, which keeps the actions guarded by this away
    // from row numbers that do not exist.
    return Down ? grid.Row() < grid.RowCount() - 1 : grid.Row() > 0;
}

} // namespace

// Keyboard ---------------------------------------------------------------------------

void TCustomSmartGrid::SelectionChanged()
{
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

// Moving the anchor to the current row makes the next Shift extension start from here.
void TCustomSmartGrid::Collapse()
{
    ClearSelection();
    FRowAnchor = FRow;
    Invalidate();
    MakeRowVisible(FRow);
}

// Rebuilds the selection from nothing as the span between current row and anchor, and leaves the
// anchor alone. That is how a span shrinks again: with anchor 5, row 3 gives 3 to 5, and stepping
// back to row 4 gives 4 to 5.
void TCustomSmartGrid::SelectToAnchor()
{
    ClearSelection();
    SelectRowRange(FRow, FRowAnchor, true);
    SelectRow(FRow, true);
    MakeRowVisible(FRow);
    Invalidate();
}

// List and matrix mode are left as they are; only selection mode turns into editing.
void TCustomSmartGrid::EnterEdit()
{
    if (FGridMode == gmSelect)
        SetGridMode(gmEdit);
}

// Moves the current row and drops the selection, but neither scrolls nor places the editor;
// callers do both afterwards. Outside selection mode the editor is hidden first, since it still
// stands on the old row.
void TCustomSmartGrid::JumpToRow(int row)
{
    if (FGridMode == gmSelect)
        FCol = DefaultEditCol();
    else
        HideEditor();
    FRow = row;
    ClearSelection();
    FRowAnchor = FRow;
}

int TCustomSmartGrid::ContentTopOfCurrentRow() const { return FRow >= 0 && FRow < RowCount() ? RowTop(FRow) : 0; }

// Returns the current row itself when there is nowhere to go, which callers take as "do nothing".
int TCustomSmartGrid::PageTarget(bool Down) const
{
    if (!HasRowBeyond(*this, Down))
        return FRow;
    // Positions are content coordinates throughout: the current row's top in
    // the contents, one page up or down.
    const int top = ContentTopOfCurrentRow();
    // With the current row's top at 1000 and a client height of 400, down looks at 1399 and up at
    // 611. The 64-bit sum cannot overflow near the end of tall contents.
    const qint64 y = Down ? qint64(top) + ClientHeight() - 1 : qint64(top) - ClientHeight() + 11;
    const int row = ColCount() > 0 ? FHeights->RowAt(y) : -1;
    if (row >= 0)
        return row;
    // No row at that position means the page reaches past the contents, so the first or last row
    // is the target.
    return Down ? RowCount() - 1 : 0;
}

// Key is a reference because the OnKeyDown handler may replace it: the table is searched with the
// new value, and 0 means the handler has dealt with the key.
bool TCustomSmartGrid::KeyDown(int &Key, TShiftState Shift)
{
    using G = TCustomSmartGrid;
    // Any combination of key, modifiers and mode not listed does nothing.
    // clang-format off
    static constexpr TGridKeyBinding Keys[] = {
        {Qt::Key_Escape, 0, InMode(gmSelect), &G::KeyLeaveSelection},
        {Qt::Key_Space, 0, InMode(gmSelect), &G::KeySelectCurrent},
        {Qt::Key_Up, 0, AnyMode, &G::KeyStep},
        {Qt::Key_Down, 0, AnyMode, &G::KeyStep},
        {Qt::Key_Home, 0, AnyMode, &G::KeyStep},
        {Qt::Key_End, 0, AnyMode, &G::KeyEnd},
        {Qt::Key_PageUp, 0, AnyMode, &G::KeyPage},
        {Qt::Key_PageDown, 0, AnyMode, &G::KeyPage},
        {Qt::Key_Left, 0, InMode(gmMatrix), &G::KeyMatrixColumn},
        {Qt::Key_Right, 0, InMode(gmMatrix), &G::KeyMatrixColumn},

        {Qt::Key_Up, ssShift, SelectOrEdit, &G::KeyExtendUp},
        {Qt::Key_Down, ssShift, SelectOrEdit, &G::KeyExtendDown},
        {Qt::Key_End, ssShift, SelectOrEdit, &G::KeyExtendDown},
        {Qt::Key_Home, ssShift, SelectOrEdit, &G::KeyExtendHome},
        {Qt::Key_PageUp, ssShift, SelectOrEdit, &G::KeyExtendPage},
        {Qt::Key_PageDown, ssShift, SelectOrEdit, &G::KeyExtendPage},

        {Qt::Key_Space, ssCtrl, InMode(gmSelect), &G::KeyToggleCurrent},
        {Qt::Key_Up, ssCtrl, NotMatrix, &G::KeyMoveKeepSelection},
        {Qt::Key_Down, ssCtrl, NotMatrix, &G::KeyMoveKeepSelection},
        {Qt::Key_Home, ssCtrl, NotMatrix, &G::KeyJumpToEnd},
        {Qt::Key_End, ssCtrl, NotMatrix, &G::KeyJumpToEnd},
        {Qt::Key_A, ssCtrl, InMode(gmSelect), &G::KeySelectAllInSelection},

        {Qt::Key_Up, ssCtrl | ssShift, NotMatrix, &G::KeyAddNeighbour},
        {Qt::Key_Down, ssCtrl | ssShift, NotMatrix, &G::KeyAddNeighbour},
        {Qt::Key_Home, ssCtrl | ssShift, NotMatrix, &G::KeyExtendHome},
        {Qt::Key_End, ssCtrl | ssShift, NotMatrix, &G::KeyExtendDown},
        {Qt::Key_A, ssCtrl | ssShift, NotMatrix, &G::KeySelectAll},
    };
    // clang-format on

    if (OnKeyDown) {
        OnKeyDown(this, Key, Shift);
        if (Key == 0)
            return true;
    }
    // Page targets and visibility work on the heights the user sees.
    if (FRefreshNeeded)
        UpdateHeights();
    // Mouse button and pen or touch bits are dropped, as they would spoil the exact comparison
    // with the table's modifiers.
    const TShiftState mods = Shift & ssModifiers;
    const auto binding = std::find_if(std::begin(Keys), std::end(Keys), [&](const TGridKeyBinding &b) {
        return b.Key == Key && b.Modifiers == mods && (b.Modes & InMode(FGridMode));
    });
    // At the first or last row most moves return false, so the handler for selection changes is
    // not called for a key that moved nothing.
    const bool did = binding != std::end(Keys) && (this->*binding->Action)(Key);
    if (did)
        SelectionChanged();
    return did;
}

bool TCustomSmartGrid::KeyLeaveSelection(int)
{
    FCol = DefaultEditCol();
    Collapse();
    SetGridMode(gmEdit);
    return true;
}

bool TCustomSmartGrid::KeySelectCurrent(int)
{
    SelectRow(FRow, true);
    Invalidate();
    MakeRowVisible(FRow);
    return true;
}

// Serves Up, Down and Home. Home counts as an upward move in the check, so it does nothing on row
// 0, and otherwise falls through to target row 0.
bool TCustomSmartGrid::KeyStep(int Key)
{
    if (!HasRowBeyond(*this, Key == Qt::Key_Down))
        return false;
    if (FGridMode == gmSelect)
        FCol = DefaultEditCol();
    FRow = Key == Qt::Key_Up ? FRow - 1 : Key == Qt::Key_Down ? FRow + 1 : 0;
    Collapse();
    // In edit mode the editor follows the current row.
    if (FGridMode == gmEdit)
        PlaceEditor();
    EnterEdit();
    return true;
}

bool TCustomSmartGrid::KeyEnd(int)
{
    if (!HasRowBeyond(*this, true))
        return false;
    JumpToRow(RowCount() - 1);
    if (EditorWanted())
        PlaceEditor();
    MakeRowVisible(FRow);
    EnterEdit();
    return true;
}

// The row is scrolled into place before the editor is placed, so that the editor is put where the
// row ends up.
bool TCustomSmartGrid::KeyPage(int Key)
{
    const int target = PageTarget(Key == Qt::Key_PageDown);
    if (target == FRow)
        return false;
    JumpToRow(target);
    MakeRowVisibleTop(FRow);
    if (EditorWanted())
        PlaceEditor();
    EnterEdit();
    return true;
}

// Stops at the first and last column without wrapping, and may enter fixed columns.
bool TCustomSmartGrid::KeyMatrixColumn(int Key)
{
    const bool left = Key == Qt::Key_Left;
    if (left ? FCol <= 0 : FCol >= ColCount() - 1)
        return false;
    FCol += left ? -1 : 1;
    Invalidate();
    return true;
}

// The anchor stays put, so repeated presses widen or narrow one span. The row is selected once
// more after the mode change, so it is part of the selection at the end.
bool TCustomSmartGrid::KeyExtendUp(int)
{
    if (!HasRowBeyond(*this, false))
        return false;
    --FRow;
    SelectToAnchor();
    SetGridMode(gmSelect);
    SelectRow(FRow, true);
    MakeRowVisible(FRow);
    return true;
}

// Down goes one row further; any other key bound here goes straight to the last row.
bool TCustomSmartGrid::KeyExtendDown(int Key)
{
    if (!HasRowBeyond(*this, true))
        return false;
    FRow = Key == Qt::Key_Down ? FRow + 1 : RowCount() - 1;
    SetGridMode(gmSelect);
    SelectToAnchor();
    return true;
}

bool TCustomSmartGrid::KeyExtendHome(int)
{
    if (!HasRowBeyond(*this, false))
        return false;
    FRow = 0;
    SelectToAnchor();
    SetGridMode(gmSelect);
    return true;
}

// Takes the same page target as the plain page keys, but spans the rows up to the anchor instead
// of dropping the selection.
bool TCustomSmartGrid::KeyExtendPage(int Key)
{
    const int target = PageTarget(Key == Qt::Key_PageDown);
    if (target == FRow)
        return false;
    SetGridMode(gmSelect);
    FRow = target;
    SelectToAnchor();
    return true;
}

bool TCustomSmartGrid::KeyToggleCurrent(int)
{
    SelectRow(FRow, !IsSelected(FRow));
    MakeRowVisible(FRow);
    Invalidate();
    return true;
}

// Neither selection nor anchor is touched, only the current row moves. Editing gives way to
// selection mode, while list mode stays.
bool TCustomSmartGrid::KeyMoveKeepSelection(int Key)
{
    const bool up = Key == Qt::Key_Up;
    if (!HasRowBeyond(*this, !up))
        return false;
    FRow += up ? -1 : 1;
    if (FGridMode == gmEdit)
        SetGridMode(gmSelect);
    Invalidate();
    MakeRowVisible(FRow);
    return true;
}

// Home leads to the first row and End to the last. Unlike the Ctrl+arrow moves, this clears the
// selection through JumpToRow.
bool TCustomSmartGrid::KeyJumpToEnd(int Key)
{
    const bool home = Key == Qt::Key_Home;
    if (!HasRowBeyond(*this, !home))
        return false;
    JumpToRow(home ? 0 : RowCount() - 1);
    MakeRowVisible(FRow);
    if (EditorWanted())
        PlaceEditor();
    EnterEdit();
    Invalidate();
    return true;
}

bool TCustomSmartGrid::KeySelectAllInSelection(int)
{
    SelectRowRange(0, RowCount() - 1, true);
    Invalidate();
    return true;
}

// Adds the row moved to and keeps all earlier selected rows; the row being left is not selected by
// this step.
bool TCustomSmartGrid::KeyAddNeighbour(int Key)
{
    if (!KeyMoveKeepSelection(Key))
        return false;
    SelectRow(FRow, true);
    return true;
}

bool TCustomSmartGrid::KeySelectAll(int Key)
{
    if (FGridMode == gmEdit)
        SetGridMode(gmSelect);
    return KeySelectAllInSelection(Key);
}

void TCustomSmartGrid::keyPressEvent(QKeyEvent *event)
{
    // A local copy, since KeyDown may overwrite it.
    int key = event->key();
    if (KeyDown(key, ShiftStateOf(event->modifiers())))
        event->accept();
    else
        event->ignore();
}

// When this returns false, QWidget moves no focus and delivers Tab as an ordinary key press.
bool TCustomSmartGrid::focusNextPrevChild(bool)
{
    // The grid keeps Tab for itself and its editor.
    return false;
}

// Mouse ------------------------------------------------------------------------------

template<class THandle>
bool TCustomSmartGrid::OfferToBadges(int row, int col, THandle &&Handle) const
{
    // The row must be a valid one. Badges are asked in list order, and the first to report the
    // click or move as handled keeps it from the rest.
    for (const auto &badge : *FRowData[size_t(row)]->CellBadges()) {
        if (!badge->Visible() || badge->ColIndex() != col)
            continue;
        bool handled = false;
        Handle(badge.get(), handled);
        if (handled)
            return true;
    }
    return false;
}

void TCustomSmartGrid::mousePressEvent(QMouseEvent *event)
{
    // Clears a leftover from an earlier right click whose context menu event never came.
    FSkipContextPopup = false;
    if (FRefreshNeeded)
        UpdateHeights();
    const Qt::MouseButton button = event->button();
    TShiftState shift = ShiftStateOf(event);
    const QPoint client = event->position().toPoint();
    // Adding the scroll position turns window coordinates into content coordinates. A press at y
    // 30 with 200 scrolled away is at 230; in a row starting at 220 the badge sees y 10.
    const int cx = client.x() + FHorzScrollBar->Position();
    const int cy = client.y() + FVertScrollBar->Position();
    int row = -1;
    int col = -1;
    const bool onCell = CellAtContentPos(cx, cy, col, row);
    auto notify = [&] {
        if (OnMouseDown)
            OnMouseDown(this, button, shift, client.x(), client.y());
    };

    // Badges come before everything else: a press they take changes no focus, row or selection and
    // does not reach OnMouseDown.
    if (onCell) {
        const int x = cx - ColLeft(col);
        const int y = cy - RowTop(row);
        if (OfferToBadges(row, col, [&](TCustomCellBadge *badge, bool &handled) {
                badge->MouseDown(button, shift, x, y, handled);
            }))
            return;
    }

    const bool touchOrPen = shift & (ssTouch | ssPen);
    // The notify lambda captures shift by reference, so OnMouseDown gets it without the touch and
    // pen bits.
    shift &= ~(ssTouch | ssPen);
    setFocus();
    if (!onCell) {
        notify();
        return;
    }

    const TShiftState mods = shift & ssModifiers;
    const TShiftState buttons = shift & ssButtons;
    const int fixedCount = FixedColCount();
    bool movedFromFixed = false;

    if (buttons == ssRight && mods == 0) {
        // A right click on a selected row keeps the selection, so that a context menu can apply to
        // all of it.
        if (FGridMode == gmSelect && IsSelected(row)) {
            notify();
            return;
        }
        if (col < fixedCount) {
            col = std::min(fixedCount, ColCount() - 1);
            movedFromFixed = true;
        }
    }

    if ((buttons == ssLeft || buttons == ssRight) && mods == 0) {
        if (FGridMode == gmSelect) {
            if (col < fixedCount && touchOrPen) {
                FRow = row;
                SelectRow(row, !IsSelected(row));
                // If the tap deselected the last row, the code goes on below and returns to
                // editing.
                if (SelectRowCount() > 0) {
                    Invalidate();
                    SelectionChanged();
                    notify();
                    return;
                }
            }
            if (col < fixedCount) {
                // Keeps the current column unless it is a fixed one: with one fixed column, column
                // 3 stays 3 and column 0 becomes 1.
                col = std::min(std::max(fixedCount, FCol), ColCount() - 1);
                movedFromFixed = true;
            }
            SetGridMode(gmEdit);
        } else if (FGridMode == gmEdit && col < fixedCount) {
            // Clicking the fixed cell of the row being edited selects that row; on another row,
            // editing moves there in the same column.
            if (row == FRow) {
                SetGridMode(gmSelect);
                ClearSelection();
                SelectRow(row, true);
                Invalidate();
                SelectionChanged();
                notify();
                return;
            }
            col = FCol;
            movedFromFixed = true;
        }

        ClearSelection();
        FRow = row;
        FCol = col;
        FRowAnchor = row;
        if (FGridMode == gmEdit) {
            MakeRowVisible(FRow);
            // The editor must stand on the clicked cell before the click can be passed into it.
            PlaceEditor();
            ClickIntoEditor(button, client, row, col, movedFromFixed);
        }
        Invalidate();
        SelectionChanged();
    } else if (buttons == ssLeft && mods == ssShift) {
        if (FGridMode == gmEdit)
            SetGridMode(gmSelect);
        // The anchor is not moved, so the next Shift+click spans from the same row: with anchor 4,
        // row 9 gives 4 to 9, then row 2 gives 2 to 4.
        if (FRowAnchor >= 0) {
            ClearSelection();
            SelectRowRange(row, FRowAnchor, true);
        }
        FRow = row;
        FCol = col;
        Invalidate();
        SelectionChanged();
    } else if (buttons == ssLeft && mods == ssCtrl) {
        if (FGridMode == gmEdit) {
            SetGridMode(gmSelect);
            FRow = row;
            FCol = col;
            SelectRow(row, true);
            // Leaving editing selects the old anchor row along with the clicked one, so this has
            // to run before the anchor moves.
            SelectRow(FRowAnchor, true);
            FRowAnchor = row;
        } else {
            FRow = row;
            FCol = std::max(col, fixedCount);
            SelectRow(row, !IsSelected(row));
            FRowAnchor = row;
            // A click that leaves nothing selected goes back to editing.
            if (SelectRowCount() == 0)
                SetGridMode(gmEdit);
        }
        Invalidate();
        SelectionChanged();
    }
    notify();
}

void TCustomSmartGrid::ClickIntoEditor(Qt::MouseButton Button, const QPoint &client, int row, int col,
                                       bool MovedFromFixed)
{
    if (!FInplaceEdit || !FInplaceEdit->isVisible())
        return;
    // A click that came from a fixed column lies outside the target cell, so the cell's corner
    // stands in for it.
    QPoint at = MovedFromFixed ? CellRect(row, col).toQRect().topLeft() : client;
    at = FInplaceEdit->mapFrom(viewport(), at);
    if (!FInplaceEdit->rect().contains(at))
        return;
    if (Button == Qt::RightButton) {
        FInplaceEdit->SetCaretAt(at);
        // The editor's popup stands for the grid's own this time.
        FSkipContextPopup = true;
        if (FInplaceEdit->OnContextPopup) {
            bool handled = false;
            FInplaceEdit->OnContextPopup(FInplaceEdit, TPoint(at.x(), at.y()), handled);
        }
    } else if (MovedFromFixed) {
        FInplaceEdit->SetFocus();
        FInplaceEdit->moveCursor(QTextCursor::Start);
    } else {
        // The press lands in the editor, so the caret goes where the user clicked.
        QWidget *target = FInplaceEdit->viewport();
        const QPointF local = target->mapFrom(FInplaceEdit, at);
        QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // The release completes the pair; without it the editor would still take the button as
        // held and go on selecting with the mouse.
        QMouseEvent release(QEvent::MouseButtonRelease, local, target->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        FInplaceEdit->SetFocus();
    }
}

void TCustomSmartGrid::mouseMoveEvent(QMouseEvent *event)
{
    // While locked, moves reach neither badges nor OnMouseMove.
    if (FLocked)
        return;
    const TShiftState shift = ShiftStateOf(event);
    const QPoint client = event->position().toPoint();
    const int cx = client.x() + FHorzScrollBar->Position();
    const int cy = client.y() + FVertScrollBar->Position();
    int row = -1;
    int col = -1;
    if (CellAtContentPos(cx, cy, col, row)) {
        const int x = cx - ColLeft(col);
        const int y = cy - RowTop(row);
        if (OfferToBadges(row, col,
                          [&](TCustomCellBadge *badge, bool &handled) { badge->MouseMove(shift, x, y, handled); }))
            return;
    }
    if (OnMouseMove)
        OnMouseMove(this, shift, client.x(), client.y());
}

void TCustomSmartGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp) {
        const QPoint client = event->position().toPoint();
        OnMouseUp(this, event->button(), ShiftStateOf(event), client.x(), client.y());
    }
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so row and
// selection stay as the first press left them.
void TCustomSmartGrid::mouseDoubleClickEvent(QMouseEvent *)
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TCustomSmartGrid::DoMouseWheel(TShiftState Shift, int WheelDelta)
{
    // Returning false leaves the event unaccepted, so a parent widget can use it.
    if ((Shift & (ssModifiers | ssButtons)) != 0 || !FVertScrollBar->IsScrollBarVisible())
        return false;
    // Fine-grained wheels send parts of a notch; whole notches scroll.
    FWheelRemainder += WheelDelta;
    // Division truncates toward zero in both directions: three deltas of 50 give one notch and
    // leave 30, and -150 gives one notch down and leaves -30.
    const int notches = FWheelRemainder / WheelNotch;
    FWheelRemainder -= notches * WheelNotch;
    const int code = notches < 0 ? SB_LINEDOWN : SB_LINEUP;
    const int lines = std::abs(notches) * std::max(1, QApplication::wheelScrollLines());
    for (int i = 0; i < lines; ++i)
        ScrollMessage(sbVertical, code, 0);
    if (lines > 0)
        ScrollMessage(sbVertical, SB_ENDSCROLL, 0);
    // True even when no full notch has come together yet, so partial movement is not passed on to
    // a parent.
    return true;
}

void TCustomSmartGrid::wheelEvent(QWheelEvent *event)
{
    if (DoMouseWheel(ShiftStateOf(event), event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}

void TCustomSmartGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // Reads and clears the flag in one step, so only one context menu event is swallowed.
    if (std::exchange(FSkipContextPopup, false)) {
        event->accept();
        return;
    }
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, TPoint(event->pos().x(), event->pos().y()), handled);
    if (handled)
        event->accept();
    else
        event->ignore();
}
