#pragma once

#include "SmartScrollBar.h"
#include "rtl/Canvas.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"
#include "ui/ShiftState.h"

#include <QAbstractScrollArea>

class QTimer;
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

class QMimeData;
class QPainter;
class THeaderControl;
class TCustomSmartGrid;
class TRowData;
class TRowHeightSums;

// The surface cell painters and badges draw on.
using TGridCanvas = TCanvas;

using TNotifyEvent = std::function<void(QObject *Sender)>;

// The data object of one row. The grid knows nothing of what it holds; the
// row owns it and frees it with the row. Typed access checks the exact type.
class TRowObject
{
public:
    TRowObject() = default;
    template<class T>
    explicit TRowObject(std::unique_ptr<T> object)
        : FObject(object.release(), [](void *p) { delete static_cast<T *>(p); })
        , FType(&typeid(T))
    {}

    template<class T>
    T *As() const
    {
        return FType && *FType == typeid(T) ? static_cast<T *>(FObject.get()) : nullptr;
    }
    void *Get() const { return FObject.get(); }
    explicit operator bool() const { return FObject != nullptr; }

private:
    std::unique_ptr<void, void (*)(void *)> FObject {nullptr, [](void *) {}};
    const std::type_info *FType = nullptr;
};

// A small clickable marker drawn inside one cell of a row, above the cell's
// own painting.
class TCustomCellBadge
{
public:
    explicit TCustomCellBadge(int colIndex);
    virtual ~TCustomCellBadge();

    // Takes fresh data before the row's height is measured.
    virtual void Update();
    // Computes the badge's place from the cell rectangle (0, 0, width, height).
    virtual void UpdateBounds(const TRect &rect);
    // Paints the badge with the cell's top-left as origin.
    virtual void Draw(TGridCanvas *canvas, const TPoint &Origin);
    // X and Y are relative to the cell.
    virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y, bool &Handled);
    virtual void MouseMove(TShiftState Shift, int X, int Y, bool &Handled);

    TCustomSmartGrid *Owner() const { return FOwner; }
    TRowData *RowData() const { return FRowData; }
    int ColIndex() const { return FColIndex; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

private:
    friend class TCustomCellBadges;
    TCustomSmartGrid *FOwner = nullptr;
    TRowData *FRowData = nullptr;
    int FColIndex;
    bool FVisible = true;
};

class TCellBadge : public TCustomCellBadge
{
public:
    explicit TCellBadge(int colIndex);
    const TRect &Bounds() const { return FBounds; }

protected:
    TRect FBounds {-1, -1, -1, -1}; // relative to the cell
};

// The badges of one row; owns them.
class TCustomCellBadges
{
public:
    TCustomCellBadges(TCustomSmartGrid *owner, TRowData *rowData);
    ~TCustomCellBadges();

    TCustomCellBadge *AddBadge(std::unique_ptr<TCustomCellBadge> badge);
    int Count() const { return int(FItems.size()); }
    TCustomCellBadge *Items(int Index) const { return FItems.at(size_t(Index)).get(); }

    // The first badge that is a T or derived from it; none when absent.
    template<class T>
    T *FindByClass() const
    {
        for (const auto &badge : FItems)
            if (auto *found = dynamic_cast<T *>(badge.get()))
                return found;
        return nullptr;
    }
    template<class T>
    bool HasClass() const
    {
        return FindByClass<T>() != nullptr;
    }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    TCustomSmartGrid *FOwner;
    TRowData *FRowData;
    std::vector<std::unique_ptr<TCustomCellBadge>> FItems;
};

// One row of the grid: its data object, cached height, selection flag and badges.
class TRowData
{
public:
    explicit TRowData(TCustomSmartGrid *owner);
    virtual ~TRowData();

    void Clear();

    TCustomSmartGrid *Owner() const { return FOwner; }
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    const TRowObject &Data() const { return FData; }
    void SetData(TRowObject Value) { FData = std::move(Value); }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }
    bool NeedRecalc() const { return FNeedRecalc; }
    void SetNeedRecalc(bool Value);
    TCustomCellBadges *CellBadges() const { return FCellBadges.get(); }

private:
    friend class TCustomSmartGrid;
    TCustomSmartGrid *FOwner;
    int FHeight = 0;
    // Declared before the badges, so that the badges go first.
    TRowObject FData;
    bool FSelected = false;
    bool FNeedRecalc = true;
    std::unique_ptr<TCustomCellBadges> FCellBadges;
    int FIndex = -1; // position in the grid, kept by the grid
    bool FInMarkedList = false; // listed among the rows to measure
};

enum TGridMode { gmSelect, gmEdit, gmList, gmMatrix };
using TGridBorderStyle = TBorderStyle;

using TGetRowHeight = std::function<int(int Index)>;
using TRowCreateEvent = std::function<TRowObject(TCustomSmartGrid *Sender)>;
using TDrawCellEvent = std::function<void(TCustomSmartGrid *Sender, int row, int col, const TRect &rect)>;
using TBeforeEditCellEvent = std::function<void(TCustomSmartGrid *Sender, int row, int col, TRect &rect)>;
using TAfterEditCellEvent = std::function<void(QObject *Sender, int row, int col, bool &CanLeave)>;
using TContextPopupEvent = std::function<void(QObject *Sender, const TPoint &MousePos, bool &Handled)>;
using TGridMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y)>;
using TGridMouseMoveEvent = std::function<void(QObject *Sender, TShiftState Shift, int X, int Y)>;
using TGridKeyEvent = std::function<void(QObject *Sender, int &Key, TShiftState Shift)>;

// One column of the grid: its width in pixels, whether width optimisation
// leaves it alone, and the caption a header control shows for it.
struct TGridColumn
{
    int Width = 10;
    bool FixedWidth = false;
    QString HeaderCaption;
};

// The multi-line editor the grid lays over its current cell in edit mode.
class TInplaceEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TInplaceEdit(TCustomSmartGrid *grid);
    ~TInplaceEdit() override;

    TCustomSmartGrid *Grid() const { return FGrid; }
    // The text with CR LF line breaks; SetText takes CR LF, CR or LF.
    QString Text() const;
    void SetText(const QString &text);
    // The editor shows this text, line breaks of any form alike.
    bool ShowsText(const QString &text) const;
    int CaretHeight() const { return FCaretHeight; }

    // Places the editor on the cell with a repaint.
    void Move(int row, int col);
    // Places the editor on the cell without a forced repaint.
    void UpdateLoc(int row, int col);
    void Hide();
    bool IsShown() const { return isVisible(); }
    void SetFocus();
    // Caret at the end, nothing selected.
    void Deselect();
    void PlaceAt(int row, int col, bool Redraw);
    // Sets the caret to the character nearest the point (editor client coordinates).
    void SetCaretAt(const QPoint &point);
    virtual void ApplyFormatRect();

    // --- editing: key table, text limit, write-back ---
    // Font and background as the cell's skin gives them. The text wraps with
    // the line breaking of the canvas's DrawText at the editor's width.
    void SetEditFont(const TFont &font);
    void SetEditColor(TColor color);
    // Most characters typing, pasting or inserting may leave; 0: no limit.
    // Text set with SetText is shown whole, however long.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value; }
    // Visual (wrapped) lines and the one the caret is on.
    int LineCount() const;
    int CaretLine() const;
    bool CaretAtStart() const;
    bool CaretAtEnd() const;
    // Selection start and length, as the undo snapshots keep them.
    void GetSelection(int &start, int &length) const;
    void SetSelection(int start, int length);
    // Key-down handling; true when the key was consumed.
    bool EditKeyDown(int Key, TShiftState Shift);
    // --- end editing ---

    TContextPopupEvent OnContextPopup;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // --- editing ---
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void Change();
    void ContentsChange(int Position, int Removed, int Added);
    void MoveToCell(int row, int col);
    void CrossRow(int row, bool ToLastLine);
    void ApplyTextOptions();
    void InitEditing();
    // How long a text that was this long may become through an edit.
    int AllowedLength(int lengthBefore) const;

    int FMaxLength = 0;
    bool FSettingText = false;
    bool FInChange = false;
    int FLastChangePos = -1;
    int FLastChangeAdded = 0;
    // The text's length before the change being handled.
    int FLengthBefore = 0;
    // --- end editing ---

    TCustomSmartGrid *FGrid;
    int FCaretHeight = 0;
};

// The owner-drawn grid in which the minutes are edited: rows of variable
// height, each holding one data object, a fixed number of columns, row
// selection flags, badges inside cells and an in-place editor for the current
// cell. It asks its owner through events for heights, painting and texts.
class TCustomSmartGrid : public QAbstractScrollArea, public TScrollBarHost
{
    Q_OBJECT
public:
    explicit TCustomSmartGrid(QWidget *parent = nullptr);
    ~TCustomSmartGrid() override;

    // Rows and cells
    void *AddRow(TRowObject obj = {});
    template<class T>
    T *AddRow(std::unique_ptr<T> obj)
    {
        return static_cast<T *>(AddRow(TRowObject(std::move(obj))));
    }
    void AddEmptyRows(int count);
    void *InsertRow(int row, TRowObject obj = {});
    void DeleteRow(int row);
    bool DeleteSelectedRows(bool &WasLastRow, bool EmptyGridAllowed);
    void ExchangeRows(int Row1, int Row2);
    void MoveRow(int row, int DstRow);
    void ClearRows();
    const TRowObject &RowObjects(int Index) const;
    TCustomCellBadges *RowBadges(int Index) const;
    TRowData *Rows(int Index) const;
    int RowHeights(int Index);
    int GetRowHeight(int Index) { return RowHeights(Index); }
    int RowCount() const { return int(FRowData.size()); }
    // Content coordinates of a row's top (the sum of the heights above it).
    int RowTop(int row) const;
    TRect CellRect(int row, int col) const;
    bool CellAtPos(const TPoint &point, int &row, int &col) const;
    bool CellAtContentPos(int X, int Y, int &col, int &row) const;

    // Selection and current cell
    void SelectRow(int row, bool Selected);
    void SelectRowRange(int rowFrom, int rowTo, bool Selected);
    void ClearSelection();
    bool IsSelected(int row) const;
    int SelectRowCount() const;
    int FirstSelectedRow() const;
    int LastSelectedRow() const;
    void SelectCell(int row, int col);
    int Row() const { return FRow; }
    void SetRow(int Value) { FRow = Value; }
    int Col() const { return FCol; }
    void SetCol(int Value) { FCol = Value; }
    int RowAnchor() const { return FRowAnchor; }
    void SetRowAnchor(int Value) { FRowAnchor = Value; }
    TGridMode GridMode() const { return FGridMode; }
    void SetGridMode(TGridMode Value);
    bool Focused() const;

    // Editor
    void ShowEditor();
    void HideEditor();
    void StoreEditor();
    void InitEditor();
    void PlaceEditor();
    TInplaceEdit *InplaceEditor() const { return FInplaceEdit; }
    int InplaceRow() const { return FInplaceRow; }
    int InplaceCol() const { return FInplaceCol; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    // Layout, update and refresh
    void BeginUpdate();
    void EndUpdate();
    int UpdateLevel() const { return FInvalidateLevel; }
    void Invalidate();
    void InvalidateRow(int row);
    void RefreshGrid();
    void RefreshRow(int Index);
    // Measures the rows marked for it. When all or most are, the rows in
    // view and the current row are measured at once; the rest take a height
    // like the measured ones' and are measured in slices between events
    // from the grid's next paint on, the view staying on the rows it shows.
    void UpdateHeights();
    // Rows still waiting for their slice.
    bool HeightsPending() const { return FPendingFrom >= 0; }
    // Measures every waiting row now.
    void MeasurePendingRows();
    void UpdateRowHeight(int Index);
    void UpdateWidths();
    void MakeRowVisible(int row);
    void MakeRowVisibleTop(int row);
    int ColCount() const { return int(FColumns.size()); }
    void SetColCount(int Value);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    bool ColFixedWidths(int Index) const;
    void SetColFixedWidths(int Index, bool Value);
    QString HeaderCaptions(int Index) const;
    void SetHeaderCaptions(int Index, const QString &Value);
    void ColWidthOptimize(int maxWidth);
    void AssignHeader(THeaderControl *header) const;
    void UpdateHeaderWidths(THeaderControl *header);
    int FixedColCount() const { return FFixedColCount; }
    void SetFixedColCount(int Value) { FFixedColCount = Value; }
    bool ShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value) { FMultiSelect = Value; }
    TGridBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TGridBorderStyle Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The column the keyboard and multi-row deletions go back to.
    int DefaultEditCol() const;

    TCustomScrollBar *HorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(const TCustomScrollBar &Value) { FHorzScrollBar->Assign(Value); }
    TCustomScrollBar *VertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(const TCustomScrollBar &Value) { FVertScrollBar->Assign(Value); }

    // The drawing surface: the window while the grid paints, otherwise a
    // canvas that only measures (at the grid's 96 dpi).
    TGridCanvas *Canvas() const { return FCanvas ? FCanvas : FMeasureCanvas.get(); }

    // Key handling of the grid; the editor forwards keys here. Returns whether
    // the key was consumed.
    bool KeyDown(int &Key, TShiftState Shift);
    // Wheel handling (the editor forwards its wheel here); true when handled.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta);
    // Turns a window-system scroll message into the bar's new position.
    void ScrollMessage(TScrollBarKind Kind, int ScrollCode, int ThumbPos);

    // TScrollBarHost
    int ClientWidth() const override;
    int ClientHeight() const override;
    int BorderWidth() const override;
    int SystemScrollBarSize(TScrollBarKind kind) const override;
    bool SystemScrollBarShown(TScrollBarKind kind) const override;
    QScrollBar *SystemScrollBar(TScrollBarKind kind) const override;
    void ShowSystemScrollBar(TScrollBarKind kind, bool show) override;
    void ScrollContents(int dx, int dy) override;
    void UpdateScrollBars() override;
    void RepaintNow() override;

    TGetRowHeight OnGetRowHeight;
    TDrawCellEvent OnDrawCell;
    TBeforeEditCellEvent OnBeforeEditCell;
    TRowCreateEvent OnCreateRow;
    TAfterEditCellEvent OnAfterEditCell;
    TNotifyEvent OnSelectionChanged;
    TContextPopupEvent OnEditContextPopup;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;
    TGridMouseEvent OnMouseDown;
    TGridMouseMoveEvent OnMouseMove;
    TGridMouseEvent OnMouseUp;
    TNotifyEvent OnDblClick;
    TGridKeyEvent OnKeyDown;

protected:
    virtual TInplaceEdit *CreateEditor();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TRowData;
    void MarkRow(TRowData *row);
    void RowHeightChanged(TRowData *row);
    void MeasureRow(TRowData *row, bool WithBadges);
    // Measures the waiting rows from where the last slice stopped until the
    // time is used up (negative: all); the view keeps the rows it shows.
    void MeasurePendingSlice(qint64 budgetNs);
    // The next slice after the delay, when rows wait.
    void StartMeasureSlices(int delayMs);
    // After a paint: a slice that waited for it follows at once.
    void PaintDone();
    // Frees the rows let go, in slices between events.
    void FreeReleasedRows();
    // Measures the waiting rows in view (and the current row); at the end
    // of the contents the view stays at the end.
    void MeasureRowsInView();
    // Measures the row and the rows above it that fill one view above its
    // bottom, so that a row brought into view lands where it is put.
    void MeasureRowsEndingAt(int row);
    int EstimatedRowHeight() const;
    void SetVertRangeFromHeights();
    void RenumberRows(int From);
    void ForgetMarked(TRowData *row);
    void DeleteRowsWhere(const std::vector<bool> &Doomed, bool *WasLastRow);
    int ContentTopOfCurrentRow() const;
    int PageTarget(bool Down) const;
    int ColLeft(int col) const;
    void Collapse();
    void SelectToAnchor();
    void EnterEdit();
    // Makes a row current as the jumping keys do: from selection mode in the
    // text column, otherwise after letting the editor go; the selection
    // cleared and the anchor on the row.
    void JumpToRow(int row);
    bool EditorWanted() const;
    void DoPaint(TCanvas &canvas, const QRect &Area);
    void HandleResize();
    void BarAction(TScrollBarKind Kind, int Action);
    void SelectionChanged();
    // The key table's actions (Key is the key of the table's row); each
    // tells whether it did something.
    bool KeyLeaveSelection(int Key);
    bool KeySelectCurrent(int Key);
    bool KeyStep(int Key);
    bool KeyEnd(int Key);
    bool KeyPage(int Key);
    bool KeyMatrixColumn(int Key);
    bool KeyExtendUp(int Key);
    bool KeyExtendDown(int Key);
    bool KeyExtendHome(int Key);
    bool KeyExtendPage(int Key);
    bool KeyToggleCurrent(int Key);
    bool KeyMoveKeepSelection(int Key);
    bool KeyJumpToEnd(int Key);
    bool KeySelectAllInSelection(int Key);
    bool KeyAddNeighbour(int Key);
    bool KeySelectAll(int Key);
    // Hands a mouse event to the visible badges of a cell until one takes it.
    template<class THandle>
    bool OfferToBadges(int row, int col, THandle &&Handle) const;
    // A click that placed the editor goes on into it.
    void ClickIntoEditor(Qt::MouseButton Button, const QPoint &client, int row, int col, bool MovedFromFixed);
    // Hands the editor's text to the owner; false when the owner keeps the editor.
    bool AfterEditCell();
    void CheckCol(int Index) const;

    bool FLocked = false;
    bool FRefreshNeeded = true;
    bool FRefreshNeededEditor = true;
    TGridCanvas *FCanvas = nullptr; // while painting
    std::unique_ptr<TGridCanvas> FMeasureCanvas;
    int FInvalidateLevel = 0;
    TGridBorderStyle FBorderStyle = bsSingle;
    std::unique_ptr<TCustomScrollBar> FHorzScrollBar;
    bool FUpdatingScrollBars = false;
    bool FScrollBarsPending = false;
    std::unique_ptr<TCustomScrollBar> FVertScrollBar;
    int FFixedColCount = 0;
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    TInplaceEdit *FInplaceEdit = nullptr; // child of the viewport
    int FRowAnchor = 0;
    int FRow = -1;
    int FCol = -1;
    std::vector<TGridColumn> FColumns;
    std::vector<std::unique_ptr<TRowData>> FRowData;
    // Rows taken out by ClearRows, freed after the grid has painted.
    std::vector<std::unique_ptr<TRowData>> FReleasedRows;
    bool FShowBorder = true;
    bool FMultiSelect = false;
    TGridMode FGridMode = gmList;
    bool FReadOnly = false;
    TColor FColor = clWindow;

    std::unique_ptr<TRowHeightSums> FHeights;
    std::vector<TRowData *> FMarkedRows; // rows to measure, unless all are
    bool FAllMarked = false;
    // The first row that may still wait for its slice; -1 when none does.
    int FPendingFrom = -1;
    QTimer *FMeasureTimer = nullptr; // child of the grid
    qint64 FMeasuredSum = 0;
    qint64 FMeasuredCount = 0;
    int FWheelRemainder = 0;
    bool FSkipContextPopup = false;
    QSize FLastSize;
};

// The grid as the forms place it.
class TSmartGrid : public TCustomSmartGrid
{
    Q_OBJECT
public:
    using TCustomSmartGrid::TCustomSmartGrid;
};
