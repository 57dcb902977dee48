// The grid's core: badges and rows, the current cell and the selection,
// columns, row heights, update and refresh, resizing and the scroll bars.
// Painting, input and the editor's placement have sources of their own.

#include "Kestrane.Tools.Viduzav.Grid.h"

#include "Kestrane.Tools.Viduzav.Grid_p.h"

#include "rtl/KVMath.h"
#include "rtl/PostedCalls.h"
#include "rtl/SysUtils.h"
#include "ui/HeaderControl.h"

#include <QElapsedTimer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// How long one pass of measuring may keep the event loop waiting: a long
// document's rows beyond it are measured in slices of that length between
// events.
constexpr qint64 MeasureBudgetNs = 10'000'000;
// How long a shown grid waits for its paint before its rows out of view are
// measured all the same.
constexpr int FirstSliceDelayMs = 100;
// The height a row takes before any row was measured.
constexpr int FirstRowHeightGuess = 20;

// Whether two column lists differ in a width (the captions do not count).
bool WidthsDiffer(const std::vector<TGridColumn> &A, const std::vector<TGridColumn> &B)
{
    // The four-iterator form compares the lengths too, so a column added or removed also counts as
    // a difference.
    return !std::equal(A.begin(), A.end(), B.begin(), B.end(),
                       [](const TGridColumn &a, const TGridColumn &b) { return a.Width == b.Width; });
}

} // namespace

// --- badges -----------------------------------------------------------------

TCustomCellBadge::TCustomCellBadge(int colIndex) : FColIndex(colIndex) {}
TCustomCellBadge::~TCustomCellBadge() = default;
void TCustomCellBadge::Update() {}
void TCustomCellBadge::UpdateBounds(const TRect &) {}
void TCustomCellBadge::Draw(TGridCanvas *, const TPoint &) {}

// Handled is written even when the badge does nothing, so a badge without its own mouse handling
// leaves the event unclaimed whatever the caller passed in.
void TCustomCellBadge::MouseDown(Qt::MouseButton, TShiftState, int, int, bool &Handled) { Handled = false; }

void TCustomCellBadge::MouseMove(TShiftState, int, int, bool &Handled) { Handled = false; }

TCellBadge::TCellBadge(int colIndex) : TCustomCellBadge(colIndex) {}

TCustomCellBadges::TCustomCellBadges(TCustomSmartGrid *owner, TRowData *rowData) : FOwner(owner), FRowData(rowData) {}

TCustomCellBadges::~TCustomCellBadges() = default;

// Takes ownership of the badge and ties it to its row and grid before it is stored. The returned
// pointer stays good while the badge is in the list, since only the owning pointers move when the
// list grows. Its bounds come later, from MeasureRow.
TCustomCellBadge *TCustomCellBadges::AddBadge(std::unique_ptr<TCustomCellBadge> badge)
{
    badge->FRowData = FRowData;
    badge->FOwner = FOwner;
    FItems.push_back(std::move(badge));
    return FItems.back().get();
}

// --- rows -------------------------------------------------------------------

TRowData::TRowData(TCustomSmartGrid *owner)
    : FOwner(owner)
    , FCellBadges(std::make_unique<TCustomCellBadges>(owner, this))
{
    Clear();
}

TRowData::~TRowData() = default;

// Resets the contents but keeps the badges and the row's index. For a row that sits in the grid,
// the setters also put height 0 into the sums and mark the row for measuring.
void TRowData::Clear()
{
    SetHeight(0);
    FData = TRowObject();
    FSelected = false;
    SetNeedRecalc(true);
}

// The grid hears of the height only while the row has a place in it: an index below zero means the
// row is new, deleted or released, and the height sums hold no entry for it.
void TRowData::SetHeight(int Value)
{
    FHeight = Value;
    if (FOwner && FIndex >= 0)
        FOwner->RowHeightChanged(this);
}

// Passing false only drops the flag. The row may stay in the grid's marked list, where
// UpdateHeights passes over entries whose flag is down.
void TRowData::SetNeedRecalc(bool Value)
{
    FNeedRecalc = Value;
    if (Value && FOwner && FIndex >= 0)
        FOwner->MarkRow(this);
}

// --- grid -------------------------------------------------------------------

TCustomSmartGrid::TCustomSmartGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , FMeasureCanvas(std::make_unique<TCanvas>(96))
    , FHorzScrollBar(std::make_unique<TCustomScrollBar>(this, sbHorizontal))
    , FVertScrollBar(std::make_unique<TCustomScrollBar>(this, sbVertical))
    , FHeights(std::make_unique<TRowHeightSums>())
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // Qt does not erase the viewport before a paint event with this attribute, so DoPaint has to
    // fill the whole exposed area itself, also when there are no rows.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    resize(185, 41);

    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        QScrollBar *bar = SystemScrollBar(kind);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, kind, bar] { ScrollMessage(kind, SB_THUMBPOSITION, bar->sliderPosition()); });
    }
}

TCustomSmartGrid::~TCustomSmartGrid()
{
    // Rows and badges reach back into the grid while they go.
    FMarkedRows.clear();
    // With an index below zero, SetHeight and SetNeedRecalc no longer call into the grid, whose
    // height sums and marked list must not be touched from here on.
    for (auto &row : FRowData)
        row->FIndex = -1;
    FRowData.clear();
}

// Rows and cells ---------------------------------------------------------------

void *TCustomSmartGrid::AddRow(TRowObject obj) { return InsertRow(RowCount(), std::move(obj)); }

void TCustomSmartGrid::AddEmptyRows(int count)
{
    for (int i = 0; i < count; ++i)
        AddRow();
}

// Puts a row before position row and returns its object. Without an object OnCreateRow supplies
// one; if that handler is not set either, nothing is inserted and the result is null.
void *TCustomSmartGrid::InsertRow(int row, TRowObject obj)
{
    if (!obj) {
        if (!OnCreateRow)
            return nullptr;
        obj = OnCreateRow(this);
    }
    // Positions out of range are pulled in: -5 inserts at the top, and anything past the end
    // appends.
    row = std::clamp(row, 0, RowCount());
    auto theRow = std::make_unique<TRowData>(this);
    theRow->SetData(std::move(obj));
    TRowData *added = theRow.get();
    FRowData.insert(FRowData.begin() + row, std::move(theRow));
    // The sums need one entry per row at the same index. The new one starts at 0 and gets its real
    // height, or an estimate, from the refresh that MarkRow asks for.
    FHeights->Insert(row, 0);
    RenumberRows(row);
    MarkRow(added);
    FRefreshNeeded = true;
    Invalidate();
    return added->Data().Get();
}

// Restores the rule that a row's FIndex equals its position in FRowData. Height updates and
// measuring go by FIndex, so every insertion, removal or move has to end with this.
void TCustomSmartGrid::RenumberRows(int From)
{
    for (int i = std::max(0, From); i < RowCount(); ++i)
        FRowData[size_t(i)]->FIndex = i;
}

// The marked list holds plain pointers, so a row must leave it before it is freed. The flag spares
// the search through the list for rows that are not in it.
void TCustomSmartGrid::ForgetMarked(TRowData *row)
{
    if (row->FInMarkedList) {
        std::erase(FMarkedRows, row);
        row->FInMarkedList = false;
    }
}

// Removes the flagged rows in one pass and moves the current row to match. Doomed needs one flag
// per row. Hiding the editor, repainting and the selection anchor are left to the callers.
void TCustomSmartGrid::DeleteRowsWhere(const std::vector<bool> &Doomed, bool *WasLastRow)
{
    // The current row moves as if the rows went one by one, from the last.
    int count = RowCount();
    // With five rows, current row 3 and rows 1 and 3 doomed, row 3 goes first and FRow stays 3,
    // which is now the old row 4. Row 1 then lowers it to 2, still the old row 4. If the current
    // row is the last one left at its turn, FRow steps up instead, and reaches -1 when no row
    // remains.
    for (int a = count - 1; a >= 0; --a) {
        if (!Doomed[size_t(a)])
            continue;
        const bool lastAndCurrent = a == count - 1 && a == FRow;
        if ((a < FRow && FRow > 0) || lastAndCurrent)
            --FRow;
        if (lastAndCurrent && WasLastRow)
            *WasLastRow = true;
        --count;
    }

    std::vector<std::unique_ptr<TRowData>> doomedRows;
    size_t out = 0;
    for (size_t i = 0; i < FRowData.size(); ++i) {
        if (Doomed[i]) {
            // The doomed rows stay alive in a list of their own until the marked list and the sums
            // have let go of them. Their index of -1 both identifies them and stops their
            // callbacks.
            FRowData[i]->FIndex = -1;
            doomedRows.push_back(std::move(FRowData[i]));
        } else {
            FRowData[out++] = std::move(FRowData[i]);
        }
    }
    FRowData.resize(out);
    // More than eight rows are taken out of the marked list in a single sweep; for fewer, a search
    // per row is enough. Without this choice, deleting thousands of marked rows would take
    // quadratic time.
    if (doomedRows.size() > 8)
        std::erase_if(FMarkedRows, [](TRowData *r) { return r->FIndex < 0; });
    for (auto &row : doomedRows)
        if (row->FInMarkedList && doomedRows.size() <= 8)
            ForgetMarked(row.get());
    FHeights->EraseIf(Doomed);
    RenumberRows(0);
    doomedRows.clear(); // frees the rows with their objects and badges
    FRefreshNeeded = true;
}

void TCustomSmartGrid::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // The mode is read before the editor is hidden, so that the editor comes back after the
    // deletion only if it was in use.
    const bool editing = FGridMode == gmEdit;
    if (editing)
        HideEditor();
    std::vector<bool> doomed(size_t(RowCount()), false);
    doomed[size_t(row)] = true;
    DeleteRowsWhere(doomed, nullptr);
    Invalidate();
    if (editing)
        ShowEditor();
}

// Returns false, with nothing changed, when no row is selected. WasLastRow tells whether the
// current row was at the end when it was deleted, so that FRow had to step up.
bool TCustomSmartGrid::DeleteSelectedRows(bool &WasLastRow, bool EmptyGridAllowed)
{
    WasLastRow = false;
    if (SelectRowCount() == 0)
        return false;
    const bool editing = FGridMode == gmEdit;
    if (editing)
        HideEditor();
    std::vector<bool> doomed(FRowData.size(), false);
    for (int i = 0; i < RowCount(); ++i)
        doomed[size_t(i)] = FRowData[size_t(i)]->FSelected;
    DeleteRowsWhere(doomed, &WasLastRow);
    // Once every row is gone FRow is -1. The replacement row becomes the current one only if
    // AddRow could make it, which takes an OnCreateRow handler.
    if (RowCount() == 0 && !EmptyGridAllowed && AddRow())
        FRow = 0;
    FCol = DefaultEditCol();
    FRowAnchor = FRow;
    Invalidate();
    if (editing)
        ShowEditor();
    return true;
}

// FRow is a position and does not follow its row: after the exchange the current cell lies on the
// other row. That is why the editor is hidden first and shown again afterwards when either row is
// the current one.
void TCustomSmartGrid::ExchangeRows(int Row1, int Row2)
{
    if (Row1 < 0 || Row2 < 0 || Row1 >= RowCount() || Row2 >= RowCount())
        return;
    const bool editing = FGridMode == gmEdit && (Row1 == FRow || Row2 == FRow);
    if (editing)
        HideEditor();
    std::swap(FRowData[size_t(Row1)], FRowData[size_t(Row2)]);
    FHeights->Swap(Row1, Row2);
    FRowData[size_t(Row1)]->FIndex = Row1;
    FRowData[size_t(Row2)]->FIndex = Row2;
    // The heights went along with their rows: nothing to measure again.
    Invalidate();
    if (editing)
        ShowEditor();
}

void TCustomSmartGrid::MoveRow(int row, int DstRow)
{
    if (row < 0 || DstRow < 0 || row >= RowCount() || DstRow >= RowCount() || row == DstRow)
        return;
    // The editor writes its text back into the row it edits before that row
    // changes its place, and comes back on the current cell afterwards.
    const int low = std::min(row, DstRow);
    const int high = std::max(row, DstRow);
    const bool editing = FGridMode == gmEdit && FInplaceRow >= low && FInplaceRow <= high;
    if (editing)
        HideEditor();
    auto moving = std::move(FRowData[size_t(row)]);
    FRowData.erase(FRowData.begin() + row);
    // DstRow is the row's final index, counted after its removal: moving row 1 to 3 in A B C D
    // gives A C D and then A C D B. The same insertion point therefore serves for both directions.
    FRowData.insert(FRowData.begin() + DstRow, std::move(moving));
    FHeights->Move(row, DstRow);
    RenumberRows(low);
    Invalidate();
    if (editing)
        ShowEditor();
}

void TCustomSmartGrid::ClearRows()
{
    // The editor's cell goes with the rows; its text was written back with
    // every change, so it is only let go.
    FInplaceRow = -1;
    FInplaceCol = -1;
    if (FInplaceEdit)
        FInplaceEdit->Hide();
    // These pointers would outlive their rows, which are freed later. FAllMarked goes down as
    // well, so that rows added next are listed one by one.
    FMarkedRows.clear();
    FAllMarked = false;
    // Released rows live on for a while, so they are cut off from the grid now: a late callback
    // would otherwise change the height of a new row with the same index.
    for (auto &row : FRowData)
        row->FIndex = -1;
    // Freeing a long document's rows takes about as long as making them:
    // they go after the grid has shown the rows that replace them.
    if (FReleasedRows.empty())
        FReleasedRows.swap(FRowData);
    else
        std::move(FRowData.begin(), FRowData.end(), std::back_inserter(FReleasedRows));
    // After the element-wise move the list still holds empty pointers, which must not count as
    // rows.
    FRowData.clear();
    PostAfterRepaints(this, [this] { FreeReleasedRows(); });
    FHeights->Clear();
    // Ends any measuring in progress; a slice timer that still fires finds nothing pending and
    // returns.
    FPendingFrom = -1;
    FRefreshNeeded = true;
    FRefreshNeededEditor = true;
    Invalidate();
}

// Throws on a bad index, unlike SelectRow or RefreshRow, which ignore one. RowObjects, RowBadges
// and RowHeights go through here and throw likewise.
TRowData *TCustomSmartGrid::Rows(int Index) const
{
    if (Index < 0 || Index >= RowCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FRowData[size_t(Index)].get();
}

const TRowObject &TCustomSmartGrid::RowObjects(int Index) const { return Rows(Index)->Data(); }

TCustomCellBadges *TCustomSmartGrid::RowBadges(int Index) const { return Rows(Index)->CellBadges(); }

// Returns a measured height, not the estimate that a row out of view may carry. A due refresh runs
// first; if it leaves this row to a later slice, the row is measured here alone.
int TCustomSmartGrid::RowHeights(int Index)
{
    TRowData *row = Rows(Index);
    if (row->FNeedRecalc && FRefreshNeeded)
        UpdateHeights();
    if (row->FNeedRecalc) {
        MeasureRow(row, true);
        SetVertRangeFromHeights();
    }
    return row->FHeight;
}

// The sum of the heights above the row, in content coordinates. With heights 20, 30 and 25, row 2
// starts at 50, and RowCount() gives the full height of 75. Rows not yet measured count with their
// estimates.
int TCustomSmartGrid::RowTop(int row) const { return int(FHeights->Prefix(std::clamp(row, 0, RowCount()))); }

// A col of ColCount() or more gives the width of all columns, which UpdateWidths relies on.
int TCustomSmartGrid::ColLeft(int col) const
{
    int left = 0;
    for (int i = 0; i < col && i < ColCount(); ++i)
        left += FColumns[size_t(i)].Width;
    return left;
}

// In viewport coordinates: a row starting at 150 in the contents has its top at 50 when the view
// is scrolled by 100. An index out of range gives an empty rectangle.
TRect TCustomSmartGrid::CellRect(int row, int col) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount())
        return TRect();
    const int left = ColLeft(col) - FHorzScrollBar->Position();
    const int top = RowTop(row) - FVertScrollBar->Position();
    return Bounds(left, top, FColumns[size_t(col)].Width, FHeights->Height(row));
}

// Turns a viewport point into a content position by adding the scroll offsets. Mind the outputs:
// this method takes row before col, CellAtContentPos col before row.
bool TCustomSmartGrid::CellAtPos(const TPoint &point, int &row, int &col) const
{
    return CellAtContentPos(point.X + FHorzScrollBar->Position(), point.Y + FVertScrollBar->Position(), col, row);
}

// A cell owns its left and top edge but not its right one, and columns of zero width are never
// hit: with widths 50, 0 and 100, X = 49 is column 0 and X = 50 is column 2. On failure both
// outputs are -1.
bool TCustomSmartGrid::CellAtContentPos(int X, int Y, int &col, int &row) const
{
    col = -1;
    row = -1;
    if (X < 0 || Y < 0 || RowCount() == 0 || ColCount() == 0)
        return false;
    int right = 0;
    for (int i = 0; i < ColCount(); ++i) {
        right += FColumns[size_t(i)].Width;
        if (right > X) {
            col = i;
            break;
        }
    }
    if (col < 0)
        return false;
    row = FHeights->RowAt(Y);
    if (row < 0) {
        col = -1;
        return false;
    }
    return true;
}

// Selection and current cell ---------------------------------------------------

void TCustomSmartGrid::SelectRow(int row, bool Selected)
{
    if (row < 0 || row >= RowCount())
        return;
    TRowData *theRow = FRowData[size_t(row)].get();
    if (theRow->FSelected != Selected) {
        theRow->FSelected = Selected;
        InvalidateRow(row);
    }
}

// The ends may come in either order and may lie outside the grid: 5 to 2 covers rows 2 to 5, and
// -1 to 3 covers rows 0 to 3. In an empty grid the loop does not run.
void TCustomSmartGrid::SelectRowRange(int rowFrom, int rowTo, bool Selected)
{
    const int from = std::max(0, std::min(rowFrom, rowTo));
    const int to = std::min(RowCount() - 1, std::max(rowFrom, rowTo));
    for (int i = from; i <= to; ++i)
        SelectRow(i, Selected);
}

void TCustomSmartGrid::ClearSelection()
{
    for (int i = 0; i < RowCount(); ++i)
        SelectRow(i, false);
}

bool TCustomSmartGrid::IsSelected(int row) const
{
    return row >= 0 && row < RowCount() && FRowData[size_t(row)]->FSelected;
}

int TCustomSmartGrid::SelectRowCount() const
{
    return int(std::count_if(FRowData.begin(), FRowData.end(), [](const auto &r) { return r->FSelected; }));
}

int TCustomSmartGrid::FirstSelectedRow() const
{
    for (int i = 0; i < RowCount(); ++i)
        if (FRowData[size_t(i)]->FSelected)
            return i;
    return -1;
}

int TCustomSmartGrid::LastSelectedRow() const
{
    for (int i = RowCount() - 1; i >= 0; --i)
        if (FRowData[size_t(i)]->FSelected)
            return i;
    return -1;
}

// Makes a cell current and, from select mode, drops the selection and goes over to editing. The
// surrounding update batch turns the steps into a single repaint.
void TCustomSmartGrid::SelectCell(int row, int col)
{
    BeginUpdate();
    if (FGridMode == gmSelect)
        ClearSelection();
    // The current cell is set before the mode changes, because SetGridMode shows the editor and
    // the editor belongs on the current cell.
    FRow = row;
    FCol = col;
    FRowAnchor = row;
    if (FGridMode == gmSelect)
        SetGridMode(gmEdit);
    if (EditorWanted())
        PlaceEditor();
    Invalidate();
    EndUpdate();
}

void TCustomSmartGrid::SetGridMode(TGridMode Value)
{
    if (Value == FGridMode)
        return;
    FGridMode = Value;
    if (Value == gmEdit)
        ShowEditor();
    else
        HideEditor();
}

// Focus may sit on the grid, its viewport or the editor; moving between them does not count as
// leaving the grid.
bool TCustomSmartGrid::Focused() const
{
    return hasFocus() || viewport()->hasFocus() || (FInplaceEdit && FInplaceEdit->hasFocus());
}

int TCustomSmartGrid::DefaultEditCol() const
{
    // The text column of the minutes; narrower grids use their last column,
    // and never a fixed one while an editable column exists.
    int col = std::min(2, ColCount() - 1);
    // With five columns, one fixed column gives 2 and three fixed ones give 3. With two columns
    // and none fixed the result is 1; with three columns, all fixed, it is 2. Without columns it
    // is -1.
    if (col < FFixedColCount)
        col = FFixedColCount < ColCount() ? FFixedColCount : ColCount() - 1;
    return col;
}

// Layout, update and refresh ---------------------------------------------------------

void TCustomSmartGrid::BeginUpdate()
{
    // Calls nest: only the outermost one stops the viewport's updates, and the matching EndUpdate
    // starts them again.
    if (FInvalidateLevel++ == 0)
        viewport()->setUpdatesEnabled(false);
}

// An extra call without a BeginUpdate is ignored. The last one repaints the whole viewport, since
// Invalidate dropped its requests in the meantime, and then brings the editor in line with the
// mode.
void TCustomSmartGrid::EndUpdate()
{
    if (FInvalidateLevel == 0)
        return;
    if (--FInvalidateLevel > 0)
        return;
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    if (FGridMode == gmEdit)
        ShowEditor();
    else
        HideEditor();
}

void TCustomSmartGrid::Invalidate()
{
    if (FInvalidateLevel == 0)
        viewport()->update();
}

// Repaints the whole viewport, not just the row. When the row is the one being edited, the editor
// is moved to its cell again as well.
void TCustomSmartGrid::InvalidateRow(int row)
{
    Invalidate();
    if (FGridMode == gmEdit && row == FRow && FInplaceEdit && FInplaceRow >= 0)
        FInplaceEdit->Move(FInplaceRow, FInplaceCol);
}

// Notes that a row must be measured; the measuring itself waits for UpdateHeights, usually from
// the next paint. A row is listed at most once, and not at all while FAllMarked already covers the
// whole grid.
void TCustomSmartGrid::MarkRow(TRowData *row)
{
    row->FNeedRecalc = true;
    if (!FAllMarked && !row->FInMarkedList) {
        FMarkedRows.push_back(row);
        row->FInMarkedList = true;
    }
    // Only the first mark asks for a paint. Later ones find the flag up, so marking thousands of
    // rows costs one request.
    if (!FRefreshNeeded) {
        FRefreshNeeded = true;
        Invalidate();
    }
}

void TCustomSmartGrid::RowHeightChanged(TRowData *row) { FHeights->Set(row->FIndex, row->FHeight); }

// Marks every row without filling the list. The old heights stay in place as estimates until the
// rows are measured again. The list flags must come down along with the list, or those rows could
// not be listed again later.
void TCustomSmartGrid::RefreshGrid()
{
    FRefreshNeeded = true;
    FRefreshNeededEditor = true;
    for (TRowData *row : FMarkedRows)
        row->FInMarkedList = false;
    FMarkedRows.clear();
    FAllMarked = true;
    for (auto &row : FRowData)
        row->FNeedRecalc = true;
    Invalidate();
}

void TCustomSmartGrid::RefreshRow(int Index)
{
    if (Index < 0 || Index >= RowCount())
        return;
    MarkRow(FRowData[size_t(Index)].get());
}

// Asks the owner for the height and enters it into the row and the sums; the scroll range is left
// to the caller, which may measure many rows first. The row must be in the grid, since its index
// picks the entry in the sums. Without a handler the height is 0.
void TCustomSmartGrid::MeasureRow(TRowData *row, bool WithBadges)
{
    const int height = OnGetRowHeight ? OnGetRowHeight(row->FIndex) : 0;
    row->FNeedRecalc = false;
    FMeasuredSum += height;
    ++FMeasuredCount;
    if (height != row->FHeight) {
        row->FHeight = height;
        FHeights->Set(row->FIndex, height);
    }
    if (!WithBadges)
        return;
    for (const auto &badge : *row->CellBadges()) {
        if (!badge->Visible())
            continue;
        const int col = badge->ColIndex();
        // The bounds are relative to the cell's corner; the position on screen comes only with
        // Draw. A badge whose column does not exist gets a width of 0.
        const int width = col >= 0 && col < ColCount() ? FColumns[size_t(col)].Width : 0;
        badge->UpdateBounds(TRect(0, 0, width, height));
    }
}

// The average of all measurements so far, rounded down: heights of 20, 30 and 41 give 30. A row
// measured twice counts twice.
int TCustomSmartGrid::EstimatedRowHeight() const
{
    return FMeasuredCount > 0 ? int(FMeasuredSum / FMeasuredCount) : FirstRowHeightGuess;
}

// Brings the heights up to date in one of two ways: a few marked rows are measured at once, while
// many are given estimates, with only those in view measured now and the rest in timed slices.
void TCustomSmartGrid::UpdateHeights()
{
    if (OnGetRowHeight) {
        // Above a quarter of the rows the sliced way is taken: of 1000 rows, 250 marked ones are
        // measured directly and 251 are not. Below four rows a single mark is enough.
        const bool allRows = FAllMarked || FMarkedRows.size() > FRowData.size() / 4;
        for (TRowData *row : FMarkedRows)
            row->FInMarkedList = false;
        if (allRows) {
            // Every row waits for its slice; a row never measured takes a
            // height like the measured ones', so that the bar and the rows
            // below the view are near where they will be.
            const int guess = EstimatedRowHeight();
            // Only rows without a height take the guess. A row measured earlier keeps its old
            // height, which is likely nearer to the new one.
            for (auto &row : FRowData)
                if (row->FNeedRecalc && row->FHeight <= 0) {
                    row->FHeight = guess;
                    FHeights->Set(row->FIndex, guess);
                }
            FMarkedRows.clear();
            FAllMarked = false;
            FPendingFrom = RowCount() > 0 ? 0 : -1;
            // Lowered before any measuring, so that an owner asking for RowHeights inside its
            // height handler does not start this method again.
            FRefreshNeeded = false;
            SetVertRangeFromHeights();
            MeasureRowsInView();
            // The rows in view are measured: the first paint comes before
            // the first slice, which a shown grid's paint starts (the
            // timer's delay only serves a paint that never comes).
            StartMeasureSlices(isVisible() ? FirstSliceDelayMs : 0);
        } else {
            // The list may grow while rows are measured, so it is walked by index.
            for (size_t i = 0; i < FMarkedRows.size(); ++i)
                if (FMarkedRows[i]->FNeedRecalc)
                    MeasureRow(FMarkedRows[i], true);
            FMarkedRows.clear();
            FAllMarked = false;
        }
    }
    FRefreshNeeded = false;
    SetVertRangeFromHeights();
    Invalidate();
}

// A negative budget means no time limit: all pending rows are measured before this returns.
void TCustomSmartGrid::MeasurePendingRows() { MeasurePendingSlice(-1); }

// Measures waiting rows from FPendingFrom on until the budget is spent, keeps the visible rows
// where they are on screen, and starts the timer for the next slice.
void TCustomSmartGrid::MeasurePendingSlice(qint64 budgetNs)
{
    if (FPendingFrom < 0)
        return;
    QElapsedTimer clock;
    clock.start();
    const int vpos = FVertScrollBar->Position();
    // A view scrolled to the very end stays there while the contents grow. A position of 0 does
    // not count as the end, though it may be one in a short grid.
    const bool atEnd = vpos > 0 && vpos >= FVertScrollBar->CalcRange();
    const int firstInView = FHeights->RowAt(vpos);
    // What the rows above the view grow by moves the view with them.
    qint64 shift = 0;
    const int count = RowCount();
    // Rows may have been deleted since the last slice, so the stored start can lie past the end.
    int r = std::min(FPendingFrom, count);
    while (r < count) {
        TRowData *row = FRowData[size_t(r)].get();
        ++r;
        if (!row->FNeedRecalc)
            continue;
        const int old = row->FHeight;
        MeasureRow(row, true);
        // If three rows above the view go from 20 to 30, 20 and 25, shift becomes 15 and a
        // position of 200 moves to 215, leaving the same rows on screen.
        if (row->FIndex < firstInView)
            shift += row->FHeight - old;
        // The clock is read after a row is measured, so even a slow height handler gets at least
        // one row done per slice.
        if (budgetNs >= 0 && clock.nsecsElapsed() >= budgetNs)
            break;
    }
    FPendingFrom = r < count ? r : -1;
    SetVertRangeFromHeights();
    if (atEnd || shift != 0) {
        FVertScrollBar->SetPosition(atEnd ? FVertScrollBar->CalcRange() : vpos + int(shift));
        FRefreshNeededEditor = true;
        Invalidate();
    }
    StartMeasureSlices(0);
}

// Does nothing when no row is pending, which is how the chain of slices ends. The one timer
// belongs to the grid, and starting it while it runs replaces the old delay.
void TCustomSmartGrid::StartMeasureSlices(int delayMs)
{
    if (FPendingFrom < 0)
        return;
    if (!FMeasureTimer) {
        FMeasureTimer = new QTimer(this);
        FMeasureTimer->setSingleShot(true);
        connect(FMeasureTimer, &QTimer::timeout, this, [this] { MeasurePendingSlice(MeasureBudgetNs); });
    }
    FMeasureTimer->start(delayMs);
}

void TCustomSmartGrid::FreeReleasedRows()
{
    QElapsedTimer clock;
    clock.start();
    while (!FReleasedRows.empty() && clock.nsecsElapsed() < MeasureBudgetNs) {
        // Blocks of 512 keep the clock from being read for each row, and taking them from the end
        // moves no other row. What is left after the budget goes on in the next round of the event
        // loop.
        const auto n = std::min<std::ptrdiff_t>(std::ptrdiff_t(FReleasedRows.size()), 512);
        FReleasedRows.erase(FReleasedRows.end() - n, FReleasedRows.end());
    }
    if (!FReleasedRows.empty())
        QTimer::singleShot(0, this, [this] { FreeReleasedRows(); });
}

// A positive interval marks the timer as the one waiting for the first paint. That paint is now
// done, so the wait is cut short; a slice timer already at 0 is left alone.
void TCustomSmartGrid::PaintDone()
{
    if (FMeasureTimer && FMeasureTimer->isActive() && FMeasureTimer->interval() > 0)
        StartMeasureSlices(0);
}

void TCustomSmartGrid::MeasureRowsInView()
{
    if (FPendingFrom < 0 || RowCount() == 0)
        return;
    // Measuring rows at the end changes the end: the view follows it until
    // the rows it shows are measured.
    for (int pass = 0; pass < 8; ++pass) {
        const int vpos = FVertScrollBar->Position();
        const bool atEnd = vpos > 0 && vpos >= FVertScrollBar->CalcRange();
        // The scroll range is longer than the rows, so a position can lie below the last one;
        // measuring then starts at the last row.
        int first = FHeights->RowAt(vpos);
        if (first < 0)
            first = RowCount() - 1;
        bool changed = false;
        // Negative when the first row is partly scrolled off: a row starting at 180 with the view
        // at 200 gives -20.
        qint64 y = FHeights->Prefix(first) - vpos;
        for (int r = first; r < RowCount() && y < ClientHeight(); ++r) {
            TRowData *row = FRowData[size_t(r)].get();
            if (row->FNeedRecalc) {
                const int old = row->FHeight;
                MeasureRow(row, true);
                changed |= row->FHeight != old;
            }
            // Uses the height just measured, so if rows turn out smaller than estimated, the loop
            // goes on to those that move up into view.
            y += FHeights->Height(r);
        }
        if (!changed)
            return;
        SetVertRangeFromHeights();
        FRefreshNeededEditor = true;
        // Away from the end one pass is enough, because the position stays and the loop has
        // already followed the new heights. At the end the position moves, which brings other rows
        // into view, hence the passes, up to eight.
        if (!atEnd)
            return;
        FVertScrollBar->SetPosition(FVertScrollBar->CalcRange());
    }
}

// Measures upwards from row, which must exist, until a viewport's height is covered: those rows
// are in view once row stands at the bottom edge. Growth above the present view moves the position
// along, so the picture does not jump.
void TCustomSmartGrid::MeasureRowsEndingAt(int row)
{
    const int firstInView = FHeights->RowAt(FVertScrollBar->Position());
    qint64 shift = 0;
    qint64 height = 0;
    for (int r = row; r >= 0 && height < ClientHeight(); --r) {
        TRowData *theRow = FRowData[size_t(r)].get();
        if (theRow->FNeedRecalc) {
            const int old = theRow->FHeight;
            MeasureRow(theRow, true);
            if (r < firstInView)
                shift += theRow->FHeight - old;
        }
        height += theRow->FHeight;
    }
    SetVertRangeFromHeights();
    if (shift != 0)
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + int(shift));
}

// Measures one row at once, whether marked or not, and leaves the badges' bounds as they are.
void TCustomSmartGrid::UpdateRowHeight(int Index)
{
    if (Index < 0 || Index >= RowCount())
        return;
    TRowData *row = FRowData[size_t(Index)].get();
    const int old = row->FHeight;
    MeasureRow(row, false);
    // A grown row lengthens the contents; the bar follows at once.
    if (row->FHeight != old)
        SetVertRangeFromHeights();
}

void TCustomSmartGrid::SetVertRangeFromHeights()
{
    // Ten pixels stay free below the last row. The sum is kept in 64 bits and capped, since the
    // bar's range is an int.
    const qint64 total = FHeights->Total() + 10;
    FVertScrollBar->SetRange(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
}

// Changing a column's width does not adjust the horizontal range; this has to be called
// afterwards.
void TCustomSmartGrid::UpdateWidths() { FHorzScrollBar->SetRange(ColLeft(ColCount()) + 10); }

// Scrolls only as far as needed to show the row. A row equal to RowCount() stands for the end of
// the contents and can only cause scrolling upwards.
void TCustomSmartGrid::MakeRowVisible(int row)
{
    UpdateHeights();
    if (row < 0)
        return;
    if (row < RowCount())
        MeasureRowsEndingAt(row);
    // Read after the measuring above, which can change both the row's top and the scroll position.
    const int top = RowTop(row);
    if (top < FVertScrollBar->Position())
        FVertScrollBar->SetPosition(top);
    if (row < RowCount()) {
        // A row from 500 to 530 in a viewport of 400 at position 0 gives 530 - 400 + 4 = 134, four
        // pixels below the row. For a row taller than the viewport this second test decides, so
        // its lower end is shown.
        const int bottom = top + FHeights->Height(row);
        if (bottom > FVertScrollBar->Position() + ClientHeight())
            FVertScrollBar->SetPosition(bottom - ClientHeight() + 4);
    }
}

// Puts the row at the top edge even if it is already in view. Rows above it that still wait for
// their slice count with their estimates.
void TCustomSmartGrid::MakeRowVisibleTop(int row)
{
    UpdateHeights();
    if (row < 0)
        return;
    FVertScrollBar->SetPosition(RowTop(row));
}

void TCustomSmartGrid::SetColCount(int Value)
{
    Value = std::max(0, Value);
    FColumns.resize(size_t(Value));
    Invalidate();
}

void TCustomSmartGrid::CheckCol(int Index) const
{
    if (Index < 0 || Index >= ColCount())
        throw ERangeError(QStringLiteral("Range check error"));
}

int TCustomSmartGrid::ColWidths(int Index) const
{
    CheckCol(Index);
    return FColumns[size_t(Index)].Width;
}

// Only stores the width. The scroll range follows through UpdateWidths, and the row heights
// through RefreshGrid.
void TCustomSmartGrid::SetColWidths(int Index, int Value)
{
    CheckCol(Index);
    FColumns[size_t(Index)].Width = Value;
}

bool TCustomSmartGrid::ColFixedWidths(int Index) const
{
    CheckCol(Index);
    return FColumns[size_t(Index)].FixedWidth;
}

void TCustomSmartGrid::SetColFixedWidths(int Index, bool Value)
{
    CheckCol(Index);
    FColumns[size_t(Index)].FixedWidth = Value;
}

QString TCustomSmartGrid::HeaderCaptions(int Index) const
{
    CheckCol(Index);
    return FColumns[size_t(Index)].HeaderCaption;
}

void TCustomSmartGrid::SetHeaderCaptions(int Index, const QString &Value)
{
    CheckCol(Index);
    FColumns[size_t(Index)].HeaderCaption = Value;
}

// Shares the width left by the fixed columns among the others in proportion to their present
// widths. With 700 to fill, 100 of it fixed and flexible columns of 100 and 300, they become 150
// and 450. Each is rounded by itself, so the sum may miss maxWidth slightly.
void TCustomSmartGrid::ColWidthOptimize(int maxWidth)
{
    qint64 flexible = 0;
    for (const TGridColumn &column : FColumns) {
        if (column.FixedWidth)
            maxWidth -= column.Width;
        else
            flexible += column.Width;
    }
    // Without flexible width there is nothing to share out, and the division below would be by
    // zero.
    if (flexible == 0)
        return;
    for (TGridColumn &column : FColumns)
        if (!column.FixedWidth)
            column.Width = int(Round(double(maxWidth) * column.Width / double(flexible)));
}

void TCustomSmartGrid::AssignHeader(THeaderControl *header) const
{
    header->SetSectionCount(ColCount());
    header->SetSectionSizing(false);
    for (int i = 0; i < ColCount(); ++i) {
        header->SetSectionText(i, FColumns[size_t(i)].HeaderCaption);
        header->SetSectionWidth(i, FColumns[size_t(i)].Width);
        header->SetSectionFixed(i, true);
    }
}

// Copies the grid's widths to the header, as far as both have columns, and has all rows measured
// again, because their heights depend on the widths.
void TCustomSmartGrid::UpdateHeaderWidths(THeaderControl *header)
{
    for (int i = 0; i < std::min(ColCount(), header->SectionCount()); ++i)
        header->SetSectionWidth(i, FColumns[size_t(i)].Width);
    RefreshGrid();
}

void TCustomSmartGrid::SetShowBorder(bool Value)
{
    FShowBorder = Value;
    Invalidate();
}

void TCustomSmartGrid::SetBorderStyle(TGridBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    setFrameStyle(Value == bsNone ? QFrame::NoFrame : int(QFrame::StyledPanel | QFrame::Sunken));
}

void TCustomSmartGrid::SetColor(TColor Value)
{
    FColor = Value;
    Invalidate();
}

// Scroll bars ------------------------------------------------------------------------

int TCustomSmartGrid::ClientWidth() const { return viewport()->width(); }

int TCustomSmartGrid::ClientHeight() const { return viewport()->height(); }

int TCustomSmartGrid::BorderWidth() const { return frameWidth() > 0 ? 1 : 0; }

int TCustomSmartGrid::SystemScrollBarSize(TScrollBarKind) const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Goes by the policy, which ShowSystemScrollBar sets to on or off, and not by the bar widget's
// visibility, which is also false while the grid itself is hidden.
bool TCustomSmartGrid::SystemScrollBarShown(TScrollBarKind kind) const
{
    const Qt::ScrollBarPolicy policy = kind == sbVertical ? verticalScrollBarPolicy() : horizontalScrollBarPolicy();
    return policy == Qt::ScrollBarAlwaysOn;
}

QScrollBar *TCustomSmartGrid::SystemScrollBar(TScrollBarKind kind) const
{
    return kind == sbVertical ? verticalScrollBar() : horizontalScrollBar();
}

void TCustomSmartGrid::ShowSystemScrollBar(TScrollBarKind kind, bool show)
{
    // Showing a bar lays the viewport out again at once, so the next bar
    // measures the client area that is really left.
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (kind == sbVertical)
        setVerticalScrollBarPolicy(policy);
    else
        setHorizontalScrollBarPolicy(policy);
}

void TCustomSmartGrid::ScrollContents(int dx, int dy)
{
    // Moves the pixels and the child windows (the editor) with the contents.
    viewport()->scroll(dx, dy);
}

void TCustomSmartGrid::UpdateScrollBars()
{
    // Showing or hiding a bar resizes the client area, whose handler may set
    // a range again; such a request is served by another round, not dropped.
    if (FUpdatingScrollBars) {
        FScrollBarsPending = true;
        return;
    }
    FUpdatingScrollBars = true;
    int rounds = 0;
    do {
        // Lowered before the bars are updated, so that a request arriving during this round is
        // seen by the loop condition. After three rounds the loop ends even if another request is
        // waiting, as two bars could otherwise go on changing each other's room.
        FScrollBarsPending = false;
        if (FVertScrollBar->NeedsScrollBarVisible()) {
            FHorzScrollBar->Update(false, true);
            FVertScrollBar->Update(true, false);
        } else if (FHorzScrollBar->NeedsScrollBarVisible()) {
            FVertScrollBar->Update(false, true);
            FHorzScrollBar->Update(true, false);
        } else {
            FVertScrollBar->Update(false, false);
            FHorzScrollBar->Update(true, false);
        }
    } while (FScrollBarsPending && ++rounds < 3);
    FUpdatingScrollBars = false;
}

// Paints before returning, where Invalidate only queues a paint. Inside an update batch it does
// nothing.
void TCustomSmartGrid::RepaintNow()
{
    if (FInvalidateLevel == 0)
        viewport()->repaint();
}

void TCustomSmartGrid::scrollContentsBy(int, int)
{
    // The bars only mirror the scroll bar model; it scrolls the contents itself.
}

// User actions on either bar arrive here and move the scroll bar model, not the Qt bar directly. A
// hidden bar's messages are dropped.
void TCustomSmartGrid::ScrollMessage(TScrollBarKind Kind, int ScrollCode, int ThumbPos)
{
    TCustomScrollBar *bar = Kind == sbVertical ? FVertScrollBar.get() : FHorzScrollBar.get();
    if (!bar->IsScrollBarVisible())
        return;
    bar->ScrollMessage(ScrollCode, ThumbPos);
    Invalidate();
}

void TCustomSmartGrid::BarAction(TScrollBarKind Kind, int Action)
{
    ApplySliderAction(
        SystemScrollBar(Kind), Action, [this, Kind](int code, int thumbPos) { ScrollMessage(Kind, code, thumbPos); },
        [this, Kind] { return Kind == sbVertical ? FVertScrollBar->Position() : FHorzScrollBar->Position(); });
}

void TCustomSmartGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    HandleResize();
}

// Lets the owner refit its columns to the new size, renews the heights where needed and keeps the
// current row in view. FLocked keeps out the nested resizes that arise when scroll bars come or go
// on the way.
void TCustomSmartGrid::HandleResize()
{
    if (FLocked)
        return;
    if (viewport()->size() == FLastSize)
        return;
    const bool widthChanged = viewport()->width() != FLastSize.width();
    FLastSize = viewport()->size();
    if (RowCount() == 0) {
        UpdateScrollBars();
        return;
    }
    FLocked = true;
    // The handler may change the columns even when the viewport's width is the same, so the old
    // widths are kept for comparison.
    const std::vector<TGridColumn> before = FColumns;
    if (OnResize)
        OnResize(this);
    // Heights follow the column widths only; a change of the height alone
    // keeps the measured rows.
    if (widthChanged || WidthsDiffer(before, FColumns))
        RefreshGrid();
    else
        FRefreshNeeded = true;
    Invalidate();
    // Runs after the heights were marked, because it updates them and then scrolls by the new
    // values. With no current row it still does the update.
    MakeRowVisible(FRow);
    FLocked = false;
}
