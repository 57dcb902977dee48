#include "Kestrane.Tools.Viduzav.Grid.h"

#include "Kestrane.Tools.Viduzav.Grid_p.h"

#include "ui/HeaderControl.h"
#include "KVMath.h"
#include "SysUtils.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr TColor GridLineColor = clSilver;
constexpr int WheelNotch = 120;

} // namespace

// --- badges -----------------------------------------------------------------

TCustomCellBadge::TCustomCellBadge(int AColIndex) : FColIndex(AColIndex) {}
TCustomCellBadge::~TCustomCellBadge() = default;
void TCustomCellBadge::Update() {}
void TCustomCellBadge::UpdateBounds(const TRect &) {}
void TCustomCellBadge::Draw(TGridCanvas *, const TPoint &) {}

void TCustomCellBadge::MouseDown(Qt::MouseButton, TShiftState, int, int, bool &Handled)
{
    Handled = false;
}

void TCustomCellBadge::MouseMove(TShiftState, int, int, bool &Handled)
{
    Handled = false;
}

TCellBadge::TCellBadge(int AColIndex) : TCustomCellBadge(AColIndex) {}

TCustomCellBadges::TCustomCellBadges(TCustomSmartGrid *AOwner, TRowData *ARowData)
    : FOwner(AOwner), FRowData(ARowData)
{
}

TCustomCellBadges::~TCustomCellBadges() = default;

TCustomCellBadge *TCustomCellBadges::AddBadge(std::unique_ptr<TCustomCellBadge> ABadge)
{
    ABadge->FRowData = FRowData;
    ABadge->FOwner = FOwner;
    FItems.push_back(std::move(ABadge));
    return FItems.back().get();
}

// --- rows -------------------------------------------------------------------

TRowData::TRowData(TCustomSmartGrid *AOwner)
    : FOwner(AOwner), FCellBadges(std::make_unique<TCustomCellBadges>(AOwner, this))
{
    Clear();
}

TRowData::~TRowData() = default;

void TRowData::Clear()
{
    SetHeight(0);
    FData = TRowObject();
    FSelected = false;
    SetNeedRecalc(true);
}

void TRowData::SetHeight(int Value)
{
    FHeight = Value;
    if (FOwner && FIndex >= 0)
        FOwner->RowHeightChanged(this);
}

void TRowData::SetNeedRecalc(bool Value)
{
    FNeedRecalc = Value;
    if (Value && FOwner && FIndex >= 0)
        FOwner->MarkRow(this);
}

// --- in-place editor --------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomSmartGrid *AGrid)
    : QPlainTextEdit(AGrid->viewport()), FGrid(AGrid)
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

QString TInplaceEdit::Text() const
{
    return toPlainText();
}

void TInplaceEdit::SetText(const QString &AText)
{
    // Re-placing the editor while the user types hands it the text it already
    // shows; setting it again would lose caret and selection.
    if (toPlainText() == AText)
        return;
    FSettingText = true;
    setPlainText(AText);
    FSettingText = false;
}

void TInplaceEdit::Move(int ARow, int ACol)
{
    PlaceAt(ARow, ACol, true);
}

void TInplaceEdit::UpdateLoc(int ARow, int ACol)
{
    PlaceAt(ARow, ACol, false);
}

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
    // The text uses the whole editor: no document margin, no viewport margins.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
}

void TInplaceEdit::PlaceAt(int ARow, int ACol, bool Redraw)
{
    if (ARow < 0 || ACol < 0) {
        Hide();
        return;
    }
    const bool forced = Redraw || !isVisible();
    TRect rect = FGrid->CellRect(ARow, ACol);
    if (FGrid->OnBeforeEditCell)
        FGrid->OnBeforeEditCell(FGrid, ARow, ACol, rect);
    setGeometry(rect.toQRect());
    show();
    ApplyFormatRect();
    if (forced)
        update();
    FCaretHeight = fontMetrics().height();
    if (FGrid->hasFocus() || FGrid->viewport()->hasFocus())
        setFocus();
}

void TInplaceEdit::SetCaretAt(const QPoint &APoint)
{
    setTextCursor(cursorForPosition(APoint));
}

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

// --- grid -------------------------------------------------------------------

TCustomSmartGrid::TCustomSmartGrid(QWidget *parent)
    : QAbstractScrollArea(parent),
      FMeasureCanvas(std::make_unique<TCanvas>(96)),
      FHorzScrollBar(std::make_unique<TCustomScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TCustomScrollBar>(this, sbVertical)),
      FHeights(std::make_unique<TRowHeightSums>())
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    resize(185, 41);

    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        QScrollBar *bar = SystemScrollBar(kind);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, kind, bar] {
            ScrollMessage(kind, SB_THUMBPOSITION, bar->sliderPosition());
        });
    }
}

TCustomSmartGrid::~TCustomSmartGrid()
{
    // Rows and badges reach back into the grid while they go.
    FMarkedRows.clear();
    for (auto &row : FRowData)
        row->FIndex = -1;
    FRowData.clear();
}

// Rows and cells ---------------------------------------------------------------

void *TCustomSmartGrid::AddRow(TRowObject AObj)
{
    return InsertRow(RowCount(), std::move(AObj));
}

void TCustomSmartGrid::AddEmptyRows(int ACount)
{
    for (int i = 0; i < ACount; ++i)
        AddRow();
}

void *TCustomSmartGrid::InsertRow(int ARow, TRowObject AObj)
{
    if (!AObj) {
        if (!OnCreateRow)
            return nullptr;
        AObj = OnCreateRow(this);
    }
    ARow = std::clamp(ARow, 0, RowCount());
    auto row = std::make_unique<TRowData>(this);
    row->SetData(std::move(AObj));
    TRowData *added = row.get();
    FRowData.insert(FRowData.begin() + ARow, std::move(row));
    FHeights->Insert(ARow, 0);
    RenumberRows(ARow);
    MarkRow(added);
    FRefreshNeeded = true;
    Invalidate();
    return added->Data().Get();
}

void TCustomSmartGrid::RenumberRows(int From)
{
    for (int i = std::max(0, From); i < RowCount(); ++i)
        FRowData[size_t(i)]->FIndex = i;
}

void TCustomSmartGrid::ForgetMarked(TRowData *ARow)
{
    if (ARow->FInMarkedList) {
        std::erase(FMarkedRows, ARow);
        ARow->FInMarkedList = false;
    }
}

void TCustomSmartGrid::DeleteRowsWhere(const std::vector<bool> &Doomed, bool *WasLastRow)
{
    // The current row moves as if the rows went one by one, from the last.
    int count = RowCount();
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
            FRowData[i]->FIndex = -1;
            doomedRows.push_back(std::move(FRowData[i]));
        } else {
            FRowData[out++] = std::move(FRowData[i]);
        }
    }
    FRowData.resize(out);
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

void TCustomSmartGrid::DeleteRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    const bool editing = FGridMode == gmEdit;
    if (editing)
        HideEditor();
    std::vector<bool> doomed(size_t(RowCount()), false);
    doomed[size_t(ARow)] = true;
    DeleteRowsWhere(doomed, nullptr);
    Invalidate();
    if (editing)
        ShowEditor();
}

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
    if (RowCount() == 0 && !EmptyGridAllowed && AddRow())
        FRow = 0;
    FCol = DefaultEditCol();
    FRowAnchor = FRow;
    Invalidate();
    if (editing)
        ShowEditor();
    return true;
}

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
    RefreshGrid();
    if (editing)
        ShowEditor();
}

void TCustomSmartGrid::MoveRow(int ARow, int DstRow)
{
    if (ARow < 0 || DstRow < 0 || ARow >= RowCount() || DstRow >= RowCount() || ARow == DstRow)
        return;
    // The editor writes its text back into the row it edits before that row
    // changes its place, and comes back on the current cell afterwards.
    const int low = std::min(ARow, DstRow);
    const int high = std::max(ARow, DstRow);
    const bool editing = FGridMode == gmEdit && FInplaceRow >= low && FInplaceRow <= high;
    if (editing)
        HideEditor();
    auto moving = std::move(FRowData[size_t(ARow)]);
    FRowData.erase(FRowData.begin() + ARow);
    FRowData.insert(FRowData.begin() + DstRow, std::move(moving));
    FHeights->Move(ARow, DstRow);
    RenumberRows(low);
    RefreshGrid();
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
    FMarkedRows.clear();
    FAllMarked = false;
    for (auto &row : FRowData)
        row->FIndex = -1;
    FRowData.clear();
    FHeights->Clear();
    FRefreshNeeded = true;
    FRefreshNeededEditor = true;
    Invalidate();
}

TRowData *TCustomSmartGrid::Rows(int Index) const
{
    if (Index < 0 || Index >= RowCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FRowData[size_t(Index)].get();
}

const TRowObject &TCustomSmartGrid::RowObjects(int Index) const
{
    return Rows(Index)->Data();
}

TCustomCellBadges *TCustomSmartGrid::RowBadges(int Index) const
{
    return Rows(Index)->CellBadges();
}

int TCustomSmartGrid::RowHeights(int Index)
{
    TRowData *row = Rows(Index);
    if (row->FNeedRecalc)
        UpdateHeights();
    return row->FHeight;
}

int TCustomSmartGrid::RowTop(int ARow) const
{
    return int(FHeights->Prefix(std::clamp(ARow, 0, RowCount())));
}

int TCustomSmartGrid::ColLeft(int ACol) const
{
    int left = 0;
    for (int i = 0; i < ACol && i < FColCount; ++i)
        left += FColWidths[size_t(i)];
    return left;
}

TRect TCustomSmartGrid::CellRect(int ARow, int ACol) const
{
    if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= FColCount)
        return TRect();
    const int left = ColLeft(ACol) - FHorzScrollBar->Position();
    const int top = RowTop(ARow) - FVertScrollBar->Position();
    return Bounds(left, top, FColWidths[size_t(ACol)], FHeights->Height(ARow));
}

bool TCustomSmartGrid::CellAtPos(const TPoint &APoint, int &ARow, int &ACol) const
{
    return CellAtContentPos(APoint.X + FHorzScrollBar->Position(), APoint.Y + FVertScrollBar->Position(), ACol, ARow);
}

bool TCustomSmartGrid::CellAtContentPos(int X, int Y, int &ACol, int &ARow) const
{
    ACol = -1;
    ARow = -1;
    if (X < 0 || Y < 0 || RowCount() == 0 || FColCount == 0)
        return false;
    int right = 0;
    for (int i = 0; i < FColCount; ++i) {
        right += FColWidths[size_t(i)];
        if (right > X) {
            ACol = i;
            break;
        }
    }
    if (ACol < 0)
        return false;
    ARow = FHeights->RowAt(Y);
    if (ARow < 0) {
        ACol = -1;
        return false;
    }
    return true;
}

// Selection and current cell ---------------------------------------------------

void TCustomSmartGrid::SelectRow(int ARow, bool Selected)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    TRowData *row = FRowData[size_t(ARow)].get();
    if (row->FSelected != Selected) {
        row->FSelected = Selected;
        InvalidateRow(ARow);
    }
}

void TCustomSmartGrid::SelectRowRange(int ARowFrom, int ARowTo, bool Selected)
{
    const int from = std::max(0, std::min(ARowFrom, ARowTo));
    const int to = std::min(RowCount() - 1, std::max(ARowFrom, ARowTo));
    for (int i = from; i <= to; ++i)
        SelectRow(i, Selected);
}

void TCustomSmartGrid::ClearSelection()
{
    for (int i = 0; i < RowCount(); ++i)
        SelectRow(i, false);
}

bool TCustomSmartGrid::IsSelected(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() && FRowData[size_t(ARow)]->FSelected;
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

void TCustomSmartGrid::SelectCell(int ARow, int ACol)
{
    BeginUpdate();
    if (FGridMode == gmSelect)
        ClearSelection();
    FRow = ARow;
    FCol = ACol;
    FRowAnchor = ARow;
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

bool TCustomSmartGrid::Focused() const
{
    return hasFocus() || viewport()->hasFocus() || (FInplaceEdit && FInplaceEdit->hasFocus());
}

int TCustomSmartGrid::DefaultEditCol() const
{
    // The text column of the minutes; narrower grids use their last column,
    // and never a fixed one while an editable column exists.
    int col = std::min(2, FColCount - 1);
    if (col < FFixedColCount)
        col = FFixedColCount < FColCount ? FFixedColCount : FColCount - 1;
    return col;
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
    // Only edit mode shows the editor; selection mode places it just before
    // it switches into edit mode.
    return FGridMode == gmEdit || FGridMode == gmSelect;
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

void TCustomSmartGrid::StoreEditor()
{
    AfterEditCell();
}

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
    if (FRow < 0 || FCol < 0 || FRow >= RowCount() || FCol >= FColCount) {
        FInplaceRow = -1;
        FInplaceCol = -1;
        FInplaceEdit->Hide();
        return;
    }
    FInplaceRow = FRow;
    FInplaceCol = FCol;
    FInplaceEdit->Move(FRow, FCol);
}

void TCustomSmartGrid::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (FInplaceEdit)
        FInplaceEdit->setReadOnly(Value);
}

// Layout, update and refresh ---------------------------------------------------------

void TCustomSmartGrid::BeginUpdate()
{
    if (FInvalidateLevel++ == 0)
        viewport()->setUpdatesEnabled(false);
}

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

void TCustomSmartGrid::InvalidateRow(int ARow)
{
    Invalidate();
    if (FGridMode == gmEdit && ARow == FRow && FInplaceEdit && FInplaceRow >= 0)
        FInplaceEdit->Move(FInplaceRow, FInplaceCol);
}

void TCustomSmartGrid::MarkRow(TRowData *ARow)
{
    ARow->FNeedRecalc = true;
    if (!FAllMarked && !ARow->FInMarkedList) {
        FMarkedRows.push_back(ARow);
        ARow->FInMarkedList = true;
    }
    if (!FRefreshNeeded) {
        FRefreshNeeded = true;
        Invalidate();
    }
}

void TCustomSmartGrid::RowHeightChanged(TRowData *ARow)
{
    FHeights->Set(ARow->FIndex, ARow->FHeight);
}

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

void TCustomSmartGrid::MeasureRow(TRowData *ARow, bool WithBadges)
{
    const int height = OnGetRowHeight ? OnGetRowHeight(ARow->FIndex) : 0;
    ARow->FNeedRecalc = false;
    if (height != ARow->FHeight) {
        ARow->FHeight = height;
        FHeights->Set(ARow->FIndex, height);
    }
    if (!WithBadges)
        return;
    for (const auto &badge : *ARow->CellBadges()) {
        if (!badge->Visible())
            continue;
        const int col = badge->ColIndex();
        const int width = col >= 0 && col < FColCount ? FColWidths[size_t(col)] : 0;
        badge->UpdateBounds(TRect(0, 0, width, height));
    }
}

void TCustomSmartGrid::UpdateHeights()
{
    if (OnGetRowHeight) {
        const bool allRows = FAllMarked || FMarkedRows.size() > FRowData.size() / 4;
        if (allRows) {
            for (auto &row : FRowData)
                if (row->FNeedRecalc)
                    MeasureRow(row.get(), true);
        } else {
            // The list may grow while rows are measured, so it is walked by index.
            for (size_t i = 0; i < FMarkedRows.size(); ++i)
                if (FMarkedRows[i]->FNeedRecalc)
                    MeasureRow(FMarkedRows[i], true);
        }
        for (TRowData *row : FMarkedRows)
            row->FInMarkedList = false;
        FMarkedRows.clear();
        FAllMarked = false;
    }
    FRefreshNeeded = false;
    SetVertRangeFromHeights();
    Invalidate();
}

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
    const qint64 total = FHeights->Total() + 10;
    FVertScrollBar->SetRange(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
}

void TCustomSmartGrid::UpdateWidths()
{
    FHorzScrollBar->SetRange(ColLeft(FColCount) + 10);
}

void TCustomSmartGrid::MakeRowVisible(int ARow)
{
    UpdateHeights();
    if (ARow < 0)
        return;
    const int top = RowTop(ARow);
    if (top < FVertScrollBar->Position())
        FVertScrollBar->SetPosition(top);
    if (ARow < RowCount()) {
        const int bottom = top + FHeights->Height(ARow);
        if (bottom > FVertScrollBar->Position() + ClientHeight())
            FVertScrollBar->SetPosition(bottom - ClientHeight() + 4);
    }
}

void TCustomSmartGrid::MakeRowVisibleTop(int ARow)
{
    UpdateHeights();
    if (ARow < 0)
        return;
    FVertScrollBar->SetPosition(RowTop(ARow));
}

void TCustomSmartGrid::SetColCount(int Value)
{
    Value = std::max(0, Value);
    FColCount = Value;
    FColWidths.resize(size_t(Value), 10);
    FColFixedWidths.resize(size_t(Value), false);
    while (FHeaderCaptions.size() < Value)
        FHeaderCaptions.append(QString());
    while (FHeaderCaptions.size() > Value)
        FHeaderCaptions.removeLast();
    Invalidate();
}

void TCustomSmartGrid::CheckCol(int Index) const
{
    if (Index < 0 || Index >= FColCount)
        throw ERangeError(QStringLiteral("Range check error"));
}

int TCustomSmartGrid::ColWidths(int Index) const
{
    CheckCol(Index);
    return FColWidths[size_t(Index)];
}

void TCustomSmartGrid::SetColWidths(int Index, int Value)
{
    CheckCol(Index);
    FColWidths[size_t(Index)] = Value;
}

bool TCustomSmartGrid::ColFixedWidths(int Index) const
{
    CheckCol(Index);
    return FColFixedWidths[size_t(Index)];
}

void TCustomSmartGrid::SetColFixedWidths(int Index, bool Value)
{
    CheckCol(Index);
    FColFixedWidths[size_t(Index)] = Value;
}

QString TCustomSmartGrid::HeaderCaptions(int Index) const
{
    CheckCol(Index);
    return FHeaderCaptions[Index];
}

void TCustomSmartGrid::SetHeaderCaptions(int Index, const QString &Value)
{
    CheckCol(Index);
    FHeaderCaptions[Index] = Value;
}

void TCustomSmartGrid::ColWidthOptimize(int AMaxWidth)
{
    qint64 flexible = 0;
    for (int i = 0; i < FColCount; ++i) {
        if (FColFixedWidths[size_t(i)])
            AMaxWidth -= FColWidths[size_t(i)];
        else
            flexible += FColWidths[size_t(i)];
    }
    if (flexible == 0)
        return;
    for (int i = 0; i < FColCount; ++i)
        if (!FColFixedWidths[size_t(i)])
            FColWidths[size_t(i)] = int(Round(double(AMaxWidth) * FColWidths[size_t(i)] / double(flexible)));
}

void TCustomSmartGrid::AssignHeader(THeaderControl *AHeader) const
{
    AHeader->SetSectionCount(FColCount);
    AHeader->SetSectionSizing(false);
    for (int i = 0; i < FColCount; ++i) {
        AHeader->SetSectionText(i, FHeaderCaptions[i]);
        AHeader->SetSectionWidth(i, FColWidths[size_t(i)]);
        AHeader->SetSectionFixed(i, true);
    }
}

void TCustomSmartGrid::UpdateHeaderWidths(THeaderControl *AHeader)
{
    for (int i = 0; i < std::min(FColCount, AHeader->SectionCount()); ++i)
        AHeader->SetSectionWidth(i, FColWidths[size_t(i)]);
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

int TCustomSmartGrid::ClientWidth() const
{
    return viewport()->width();
}

int TCustomSmartGrid::ClientHeight() const
{
    return viewport()->height();
}

int TCustomSmartGrid::BorderWidth() const
{
    return frameWidth() > 0 ? 1 : 0;
}

int TCustomSmartGrid::SystemScrollBarSize(TScrollBarKind) const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

bool TCustomSmartGrid::SystemScrollBarShown(TScrollBarKind kind) const
{
    const Qt::ScrollBarPolicy policy =
        kind == sbVertical ? verticalScrollBarPolicy() : horizontalScrollBarPolicy();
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

void TCustomSmartGrid::RepaintNow()
{
    if (FInvalidateLevel == 0)
        viewport()->repaint();
}

void TCustomSmartGrid::scrollContentsBy(int, int)
{
    // The bars only mirror the scroll bar model; it scrolls the contents itself.
}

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
    QScrollBar *bar = SystemScrollBar(Kind);
    int code = -1;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
    default: return;
    }
    ScrollMessage(Kind, code, bar->sliderPosition());
    // The bar would apply its own step after this signal; it shows the
    // model's position instead, except for a thumb the user is dragging.
    if (code != SB_THUMBTRACK)
        bar->setSliderPosition(Kind == sbVertical ? FVertScrollBar->Position() : FHorzScrollBar->Position());
}

// Painting ---------------------------------------------------------------------------

void TCustomSmartGrid::paintEvent(QPaintEvent *event)
{
    if (FRefreshNeeded) {
        UpdateHeights();
        FRefreshNeededEditor = true;
    }
    if (FRefreshNeededEditor && FGridMode == gmEdit && FInplaceEdit && FInplaceRow >= 0)
        FInplaceEdit->UpdateLoc(FInplaceRow, FInplaceCol);
    FRefreshNeededEditor = false;

    QPainter painter(viewport());
    TCanvas canvas(&painter);
    FCanvas = &canvas;
    DoPaint(canvas, event->rect());
    FCanvas = nullptr;
}

void TCustomSmartGrid::DoPaint(TCanvas &ACanvas, const QRect &Area)
{
    ACanvas.Brush.Color = FColor;
    ACanvas.Brush.Style = bsSolid;
    ACanvas.FillRect(TRect::fromQRect(Area));
    if (RowCount() == 0 || FColCount == 0)
        return;
    const int vpos = FVertScrollBar->Position();
    const int hpos = FHorzScrollBar->Position();
    const int areaTop = Area.top();
    const int areaBottom = Area.top() + Area.height();
    const int areaLeft = Area.left();
    const int areaRight = Area.left() + Area.width();

    // Only the rows in view are visited: the first is found through the sums.
    const int first = FHeights->RowAt(qint64(vpos) + std::max(0, areaTop));
    if (first < 0)
        return;
    int y = RowTop(first) - vpos;
    for (int r = first; r < RowCount() && y < areaBottom; ++r) {
        const int height = FHeights->Height(r);
        if (height > 0 && y + height > areaTop) {
            TRowData *row = FRowData[size_t(r)].get();
            int x = -hpos;
            for (int c = 0; c < FColCount && x < areaRight; ++c) {
                const int width = FColWidths[size_t(c)];
                if (width > 0 && x + width > areaLeft) {
                    // Grid lines take the last pixel of each cell, so the
                    // painted cells stay where hit tests and the editor expect them.
                    TRect cell(x, y, x + width, y + height);
                    if (FShowBorder) {
                        cell.Right -= 1;
                        cell.Bottom -= 1;
                    }
                    if (OnDrawCell)
                        OnDrawCell(this, r, c, cell);
                    for (const auto &badge : *row->CellBadges())
                        if (badge->Visible() && badge->ColIndex() == c)
                            badge->Draw(FCanvas, TPoint(x, y));
                    if (FShowBorder) {
                        ACanvas.Pen.Color = GridLineColor;
                        ACanvas.Pen.Style = psSolid;
                        ACanvas.Pen.Width = 1;
                        ACanvas.MoveTo(x + width - 1, y);
                        ACanvas.LineTo(x + width - 1, y + height);
                        ACanvas.MoveTo(x, y + height - 1);
                        ACanvas.LineTo(x + width, y + height - 1);
                    }
                }
                x += width;
            }
        }
        y += height;
    }
}

void TCustomSmartGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    HandleResize();
}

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
    const std::vector<int> widths = FColWidths;
    if (OnResize)
        OnResize(this);
    // Heights follow the column widths only; a change of the height alone
    // keeps the measured rows.
    if (widthChanged || widths != FColWidths)
        RefreshGrid();
    else
        FRefreshNeeded = true;
    Invalidate();
    MakeRowVisible(FRow);
    FLocked = false;
}

// Keyboard ---------------------------------------------------------------------------

void TCustomSmartGrid::SelectionChanged()
{
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

void TCustomSmartGrid::Collapse()
{
    ClearSelection();
    FRowAnchor = FRow;
    Invalidate();
    MakeRowVisible(FRow);
}

void TCustomSmartGrid::SelectToAnchor()
{
    ClearSelection();
    SelectRowRange(FRow, FRowAnchor, true);
    SelectRow(FRow, true);
    MakeRowVisible(FRow);
    Invalidate();
}

void TCustomSmartGrid::EnterEdit()
{
    if (FGridMode == gmSelect)
        SetGridMode(gmEdit);
}

int TCustomSmartGrid::ContentTopOfCurrentRow() const
{
    return FRow >= 0 && FRow < RowCount() ? RowTop(FRow) : 0;
}

int TCustomSmartGrid::PageTarget(bool Down) const
{
    // Positions are content coordinates throughout: the current row's top in
    // the contents, one page up or down.
    const int top = ContentTopOfCurrentRow();
    const qint64 y = Down ? qint64(top) + ClientHeight() - 1 : qint64(top) - ClientHeight() + 11;
    const int row = FColCount > 0 ? FHeights->RowAt(y) : -1;
    if (row >= 0)
        return row;
    return Down ? RowCount() - 1 : 0;
}

bool TCustomSmartGrid::KeyDown(int &Key, TShiftState Shift)
{
    if (OnKeyDown) {
        OnKeyDown(this, Key, Shift);
        if (Key == 0)
            return true;
    }
    // Page targets and visibility work on the heights the user sees.
    if (FRefreshNeeded)
        UpdateHeights();
    const int last = RowCount() - 1;
    const TShiftState mods = Shift & ssModifiers;
    bool did = false;

    if (mods == 0) {
        switch (Key) {
        case Qt::Key_Escape:
            if (FGridMode == gmSelect) {
                FCol = DefaultEditCol();
                Collapse();
                SetGridMode(gmEdit);
                did = true;
            }
            break;
        case Qt::Key_Space:
            if (FGridMode == gmSelect) {
                SelectRow(FRow, true);
                Invalidate();
                MakeRowVisible(FRow);
                did = true;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home: {
            const bool possible = Key == Qt::Key_Down ? FRow < last : FRow > 0;
            if (possible) {
                if (FGridMode == gmSelect)
                    FCol = DefaultEditCol();
                FRow = Key == Qt::Key_Up ? FRow - 1 : Key == Qt::Key_Down ? FRow + 1 : 0;
                Collapse();
                // In edit mode the editor follows the current row.
                if (FGridMode == gmEdit)
                    PlaceEditor();
                EnterEdit();
                did = true;
            }
            break;
        }
        case Qt::Key_End:
            if (FRow < last) {
                if (FGridMode == gmSelect)
                    FCol = DefaultEditCol();
                else
                    HideEditor();
                FRow = last;
                ClearSelection();
                FRowAnchor = FRow;
                if (EditorWanted())
                    PlaceEditor();
                MakeRowVisible(FRow);
                EnterEdit();
                did = true;
            }
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const bool down = Key == Qt::Key_PageDown;
            if (down ? FRow < last : FRow > 0) {
                const int target = PageTarget(down);
                if (target != FRow) {
                    if (FGridMode == gmSelect)
                        FCol = DefaultEditCol();
                    else
                        HideEditor();
                    FRow = target;
                    ClearSelection();
                    FRowAnchor = FRow;
                    MakeRowVisibleTop(FRow);
                    if (EditorWanted())
                        PlaceEditor();
                    EnterEdit();
                    did = true;
                }
            }
            break;
        }
        case Qt::Key_Left:
            if (FGridMode == gmMatrix && FCol > 0) {
                --FCol;
                Invalidate();
                did = true;
            }
            break;
        case Qt::Key_Right:
            if (FGridMode == gmMatrix && FCol < FColCount - 1) {
                ++FCol;
                Invalidate();
                did = true;
            }
            break;
        default:
            break;
        }
    } else if (mods == ssShift) {
        if (FGridMode == gmSelect || FGridMode == gmEdit) {
            switch (Key) {
            case Qt::Key_Up:
                if (FRow > 0) {
                    --FRow;
                    SelectToAnchor();
                    SetGridMode(gmSelect);
                    SelectRow(FRow, true);
                    MakeRowVisible(FRow);
                    did = true;
                }
                break;
            case Qt::Key_Down:
            case Qt::Key_End:
                if (FRow < last) {
                    FRow = Key == Qt::Key_Down ? FRow + 1 : last;
                    SetGridMode(gmSelect);
                    SelectToAnchor();
                    did = true;
                }
                break;
            case Qt::Key_Home:
                if (FRow > 0) {
                    FRow = 0;
                    SelectToAnchor();
                    SetGridMode(gmSelect);
                    did = true;
                }
                break;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                const bool down = Key == Qt::Key_PageDown;
                if (down ? FRow < last : FRow > 0) {
                    const int target = PageTarget(down);
                    if (target != FRow) {
                        SetGridMode(gmSelect);
                        FRow = target;
                        SelectToAnchor();
                        did = true;
                    }
                }
                break;
            }
            default:
                break;
            }
        }
    } else if (mods == ssCtrl) {
        if (FGridMode != gmMatrix) {
            switch (Key) {
            case Qt::Key_Space:
                if (FGridMode == gmSelect) {
                    SelectRow(FRow, !IsSelected(FRow));
                    MakeRowVisible(FRow);
                    Invalidate();
                    did = true;
                }
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (Key == Qt::Key_Up ? FRow > 0 : FRow < last) {
                    FRow += Key == Qt::Key_Up ? -1 : 1;
                    if (FGridMode == gmEdit)
                        SetGridMode(gmSelect);
                    Invalidate();
                    MakeRowVisible(FRow);
                    did = true;
                }
                break;
            case Qt::Key_Home:
            case Qt::Key_End:
                if (Key == Qt::Key_Home ? FRow > 0 : FRow < last) {
                    if (FGridMode == gmSelect)
                        FCol = DefaultEditCol();
                    else
                        HideEditor();
                    FRow = Key == Qt::Key_Home ? 0 : last;
                    ClearSelection();
                    FRowAnchor = FRow;
                    MakeRowVisible(FRow);
                    if (EditorWanted())
                        PlaceEditor();
                    EnterEdit();
                    Invalidate();
                    did = true;
                }
                break;
            case Qt::Key_A:
                if (FGridMode == gmSelect) {
                    SelectRowRange(0, last, true);
                    Invalidate();
                    did = true;
                }
                break;
            default:
                break;
            }
        }
    } else if (mods == (ssCtrl | ssShift)) {
        if (FGridMode != gmMatrix) {
            switch (Key) {
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (Key == Qt::Key_Up ? FRow > 0 : FRow < last) {
                    FRow += Key == Qt::Key_Up ? -1 : 1;
                    if (FGridMode == gmEdit)
                        SetGridMode(gmSelect);
                    SelectRow(FRow, true);
                    MakeRowVisible(FRow);
                    did = true;
                }
                break;
            case Qt::Key_Home:
                if (FRow > 0) {
                    FRow = 0;
                    SelectToAnchor();
                    SetGridMode(gmSelect);
                    did = true;
                }
                break;
            case Qt::Key_End:
                if (FRow < last) {
                    FRow = last;
                    SetGridMode(gmSelect);
                    SelectToAnchor();
                    did = true;
                }
                break;
            case Qt::Key_A:
                if (FGridMode == gmEdit)
                    SetGridMode(gmSelect);
                SelectRowRange(0, last, true);
                Invalidate();
                did = true;
                break;
            default:
                break;
            }
        }
    }

    if (did)
        SelectionChanged();
    return did;
}

void TCustomSmartGrid::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    if (KeyDown(key, ShiftStateOf(event->modifiers())))
        event->accept();
    else
        event->ignore();
}

bool TCustomSmartGrid::focusNextPrevChild(bool)
{
    // The grid keeps Tab for itself and its editor.
    return false;
}

// Mouse ------------------------------------------------------------------------------

void TCustomSmartGrid::mousePressEvent(QMouseEvent *event)
{
    FSkipContextPopup = false;
    if (FRefreshNeeded)
        UpdateHeights();
    const Qt::MouseButton button = event->button();
    TShiftState shift = ShiftStateOf(event);
    const QPoint client = event->position().toPoint();
    const int cx = client.x() + FHorzScrollBar->Position();
    const int cy = client.y() + FVertScrollBar->Position();
    int row = -1;
    int col = -1;
    const bool onCell = CellAtContentPos(cx, cy, col, row);
    auto notify = [&] {
        if (OnMouseDown)
            OnMouseDown(this, button, shift, client.x(), client.y());
    };

    if (onCell) {
        const int left = ColLeft(col);
        const int top = RowTop(row);
        for (const auto &badge : *FRowData[size_t(row)]->CellBadges()) {
            if (!badge->Visible() || badge->ColIndex() != col)
                continue;
            bool handled = false;
            badge->MouseDown(button, shift, cx - left, cy - top, handled);
            if (handled)
                return;
        }
    }

    const bool touchOrPen = shift & (ssTouch | ssPen);
    shift &= ~(ssTouch | ssPen);
    setFocus();
    if (!onCell) {
        notify();
        return;
    }

    const TShiftState mods = shift & ssModifiers;
    const TShiftState buttons = shift & ssButtons;
    bool movedFromFixed = false;

    if (buttons == ssRight && mods == 0) {
        if (FGridMode == gmSelect && IsSelected(row)) {
            notify();
            return;
        }
        if (col < FFixedColCount) {
            col = std::min(FFixedColCount, FColCount - 1);
            movedFromFixed = true;
        }
    }

    if ((buttons == ssLeft || buttons == ssRight) && mods == 0) {
        if (FGridMode == gmSelect) {
            if (col < FFixedColCount && touchOrPen) {
                FRow = row;
                SelectRow(row, !IsSelected(row));
                if (SelectRowCount() > 0) {
                    Invalidate();
                    SelectionChanged();
                    notify();
                    return;
                }
            }
            if (col < FFixedColCount) {
                col = std::min(std::max(FFixedColCount, FCol), FColCount - 1);
                movedFromFixed = true;
            }
            SetGridMode(gmEdit);
        } else if (FGridMode == gmEdit && col < FFixedColCount) {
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
            PlaceEditor();
            if (FInplaceEdit && FInplaceEdit->isVisible()) {
                QPoint at = movedFromFixed ? CellRect(row, col).toQRect().topLeft() : client;
                at = FInplaceEdit->mapFrom(viewport(), at);
                if (FInplaceEdit->rect().contains(at)) {
                    if (button == Qt::RightButton) {
                        FInplaceEdit->SetCaretAt(at);
                        // The editor's popup stands for the grid's own this time.
                        FSkipContextPopup = true;
                        if (FInplaceEdit->OnContextPopup) {
                            bool handled = false;
                            FInplaceEdit->OnContextPopup(FInplaceEdit, TPoint(at.x(), at.y()), handled);
                        }
                    } else if (movedFromFixed) {
                        FInplaceEdit->SetFocus();
                        FInplaceEdit->moveCursor(QTextCursor::Start);
                    } else {
                        // The press lands in the editor, so the caret goes where the user clicked.
                        QWidget *target = FInplaceEdit->viewport();
                        const QPointF local = target->mapFrom(FInplaceEdit, at);
                        QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local),
                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                        QApplication::sendEvent(target, &press);
                        QMouseEvent release(QEvent::MouseButtonRelease, local, target->mapToGlobal(local),
                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                        QApplication::sendEvent(target, &release);
                        FInplaceEdit->SetFocus();
                    }
                }
            }
        }
        Invalidate();
        SelectionChanged();
    } else if (buttons == ssLeft && mods == ssShift) {
        if (FGridMode == gmEdit)
            SetGridMode(gmSelect);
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
            SelectRow(FRowAnchor, true);
            FRowAnchor = row;
        } else {
            FRow = row;
            FCol = std::max(col, FFixedColCount);
            SelectRow(row, !IsSelected(row));
            FRowAnchor = row;
            // Only selection mode goes back to editing when nothing is left selected.
            if (FGridMode == gmSelect && SelectRowCount() == 0)
                SetGridMode(gmEdit);
        }
        Invalidate();
        SelectionChanged();
    }
    notify();
}

void TCustomSmartGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (FLocked)
        return;
    const TShiftState shift = ShiftStateOf(event);
    const QPoint client = event->position().toPoint();
    const int cx = client.x() + FHorzScrollBar->Position();
    const int cy = client.y() + FVertScrollBar->Position();
    int row = -1;
    int col = -1;
    if (CellAtContentPos(cx, cy, col, row)) {
        const int left = ColLeft(col);
        const int top = RowTop(row);
        for (const auto &badge : *FRowData[size_t(row)]->CellBadges()) {
            if (!badge->Visible() || badge->ColIndex() != col)
                continue;
            bool handled = false;
            badge->MouseMove(shift, cx - left, cy - top, handled);
            if (handled)
                return;
        }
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

void TCustomSmartGrid::mouseDoubleClickEvent(QMouseEvent *)
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TCustomSmartGrid::DoMouseWheel(TShiftState Shift, int WheelDelta)
{
    if ((Shift & (ssModifiers | ssButtons)) != 0 || !FVertScrollBar->IsScrollBarVisible())
        return false;
    // Fine-grained wheels send parts of a notch; whole notches scroll.
    FWheelRemainder += WheelDelta;
    const int notches = FWheelRemainder / WheelNotch;
    FWheelRemainder -= notches * WheelNotch;
    const int code = notches < 0 ? SB_LINEDOWN : SB_LINEUP;
    const int lines = std::abs(notches) * std::max(1, QApplication::wheelScrollLines());
    for (int i = 0; i < lines; ++i)
        ScrollMessage(sbVertical, code, 0);
    if (lines > 0)
        ScrollMessage(sbVertical, SB_ENDSCROLL, 0);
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
