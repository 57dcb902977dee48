/*
 * Shows a flat list of rows on top of a tree view while the owner supplies references, heights and
 * painting through callbacks. The view asks the model for the row count and the delegate for
 * sizes; the delegate goes through NodeHeight and Node, which fill FNodes row by row as needed.
 * Painting goes from drawRow to the owner's drawing callbacks. FNodes is the shared state: its
 * size is the row count, so it may be resized only inside a model reset.
 */
#include "VirtualDrawList.h"

#include "PopupMenu.h"
#include "rtl/Canvas.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// Rows without content of their own: the list's owner draws them.
class TVirtualDrawList::TModel : public QAbstractListModel
{
public:
    // A child of the view, so it outlives everything the view's own
    // destructors do with it.
    explicit TModel(TVirtualDrawList *list) : QAbstractListModel(list), FList(list) {}
    // A valid parent is a row, and rows have no children; this keeps the tree flat.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : FList->RootNodeCount(); }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }
    // The change has to run between the two calls, since rowCount reads the list's live count and
    // the view must drop its old indexes before it sees a new one.
    void Reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    TVirtualDrawList *FList;
};

// Gives the view the owner's heights; the rows are painted by drawRow.
class TVirtualDrawList::TDelegate : public QAbstractItemDelegate
{
public:
    explicit TDelegate(TVirtualDrawList *list) : QAbstractItemDelegate(list), FList(list) {}
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // A layout by the view may therefore run the owner's OnInitNode and OnMeasureItem.
        return QSize(FList->ClientWidth(), FList->NodeHeight(index.row()));
    }

private:
    TVirtualDrawList *FList;
};

TVirtualDrawList::TVirtualDrawList(QWidget *parent)
    : QTreeView(parent)
    , FModel(new TModel(this))
    , FMeasureCanvas(std::make_unique<TCanvas>(96))
{
    setModel(FModel);
    setItemDelegate(new TDelegate(this));
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // With uniform heights the view would take one row's height for all rows.
    setUniformRowHeights(false);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by rows lets the view measure only the rows it shows (and the
    // last page); by pixels it would measure every row to know its extent.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(false);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnChange)
            OnChange(GetFirstSelected());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (OnNodeClick && index.isValid())
            OnNodeClick(index.row());
    });
}

TVirtualDrawList::~TVirtualDrawList() = default;

// A negative count is taken as 0. The reset also clears selection and current row, even if the
// count is the same, and the selection model does so without a signal, so OnChange is not called.
void TVirtualDrawList::SetRootNodeCount(int value)
{
    value = qMax(0, value);
    FModel->Reset([&] { FNodes.assign(size_t(value), TNode()); });
}

// The model is not reset, which is why selection and current row survive. The rows are filled
// again when next needed, not here.
void TVirtualDrawList::ReinitAllNodes()
{
    for (TNode &node : FNodes)
        node = TNode();
    RelayoutRows();
}

TVirtualDrawList::TNode &TVirtualDrawList::Node(int node)
{
    Q_ASSERT(node >= 0 && node < RootNodeCount()); // rows come from the view's own model
    TNode &n = FNodes[size_t(node)];
    if (!n.Initialized) {
        // Marked before the call, so a handler that asks for the same row's data does not start
        // the initialising again. The handler must not change the row count: n and the Data it is
        // given point into FNodes.
        n.Initialized = true;
        if (OnInitNode)
            OnInitNode(node, n.Data);
    }
    return n;
}

// nullptr means either a row out of range or a row whose handler gave no reference.
void *TVirtualDrawList::NodeData(int node)
{
    if (node < 0 || node >= RootNodeCount())
        return nullptr;
    return Node(node).Data;
}

int TVirtualDrawList::NodeHeight(int node)
{
    if (node < 0 || node >= RootNodeCount())
        return 0;
    // Has to come before the cached height is read, as a height holds only for the width it was
    // measured at.
    CheckMeasuredWidth();
    TNode &n = Node(node);
    if (n.Height < 0) {
        int height = DefaultNodeHeight;
        if (OnMeasureItem)
            OnMeasureItem(FMeasureCanvas.get(), node, height);
        // A handler that does nothing leaves 18, one that sets 0 gets 1. The lower bound also
        // keeps -1 free as the mark for a row not yet measured.
        n.Height = qMax(1, height);
    }
    return n.Height;
}

// Drops heights only; the owner's references stay. FMeasuredWidth starts at -1, so the first call
// records the width.
void TVirtualDrawList::CheckMeasuredWidth()
{
    const int width = ClientWidth();
    if (width == FMeasuredWidth)
        return;
    FMeasuredWidth = width;
    for (TNode &node : FNodes)
        node.Height = -1;
}

void TVirtualDrawList::RelayoutRows()
{
    // During an update the request is only noted; EndUpdate makes up for it once, however many
    // came in.
    if (FUpdateCount > 0) {
        FLayoutPending = true;
        return;
    }
    FLayoutPending = false;
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int TVirtualDrawList::FocusedNode() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

// NoUpdate moves the current row and leaves the selection alone. An index out of range, such as
// -1, takes the current row away.
void TVirtualDrawList::SetFocusedNode(int node)
{
    if (node < 0 || node >= RootNodeCount())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(FModel->index(node, 0), QItemSelectionModel::NoUpdate);
}

int TVirtualDrawList::GetFirstSelected() const
{
    // selectedRows promises no order, so the smallest row is searched for.
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

bool TVirtualDrawList::Selected(int node) const
{
    return node >= 0 && node < RootNodeCount() && selectionModel()->isRowSelected(node, QModelIndex());
}

void TVirtualDrawList::SetSelected(int node, bool value)
{
    if (node < 0 || node >= RootNodeCount())
        return;
    // Selecting a row clears any other selection, while deselecting touches this row alone. A
    // change of the selection reaches OnChange.
    selectionModel()->select(FModel->index(node, 0),
                             (value ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

void TVirtualDrawList::ScrollIntoView(int node)
{
    if (node < 0 || node >= RootNodeCount())
        return;
    const QModelIndex index = FModel->index(node, 0);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    // The view may leave the row's last pixel line below the viewport.
    const QRect r = visualRect(index);
    const int below = r.top() + r.height() - viewport()->height();
    if (below > 0 && r.top() >= below)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + below);
}

TRect TVirtualDrawList::GetDisplayRect(int node) const
{
    if (node < 0 || node >= RootNodeCount())
        return TRect();
    return TRect::fromQRect(visualRect(FModel->index(node, 0)));
}

int TVirtualDrawList::GetNodeAt(const QPoint &clientPos) const
{
    const QModelIndex index = indexAt(clientPos);
    return index.isValid() ? index.row() : -1;
}

int TVirtualDrawList::ClientWidth() const { return viewport()->width(); }

void TVirtualDrawList::BeginUpdate()
{
    // Calls nest: after two BeginUpdate calls the first EndUpdate changes nothing on the screen,
    // the second turns updates on again.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TVirtualDrawList::EndUpdate()
{
    // A surplus call is ignored. A count below 0 would make the next BeginUpdate miss its test for
    // 0 and leave updates on.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        setUpdatesEnabled(true);
        // The count is already 0 here, so RelayoutRows acts instead of noting the request again.
        if (FLayoutPending)
            RelayoutRows();
    }
}

void TVirtualDrawList::SetHideSelection(bool value)
{
    FHideSelection = value;
    viewport()->update();
}

void TVirtualDrawList::SetHideFocusRect(bool value)
{
    FHideFocusRect = value;
    viewport()->update();
}

void TVirtualDrawList::SetAlwaysFocused(bool value)
{
    FAlwaysFocused = value;
    viewport()->update();
}

void TVirtualDrawList::SetBorder(bool value) { setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame); }

// The order sets what covers what: owner's background, selection, focus rectangle, owner's
// content. The base class is not called, so nothing of the tree view's own row drawing appears.
void TVirtualDrawList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int node = index.row();
    const TRect cell = TRect::fromQRect(option.rect);
    TCanvas canvas(painter);
    if (OnBeforeCellPaint)
        OnBeforeCellPaint(&canvas, node, cell);
    const bool focusedView = hasFocus() || FAlwaysFocused;
    if (!FHideSelection && Selected(node)) {
        canvas.Brush.Color = focusedView ? FocusedSelectionColor : UnfocusedSelectionColor;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(cell);
        if (!focusedView) {
            canvas.Brush.Color = UnfocusedSelectionBorderColor;
            canvas.FrameRect(cell);
        }
    }
    // Asks for the real focus, not focusedView: a list set to always focused keeps the selection
    // colour without it, but shows no focus rectangle.
    if (!FHideFocusRect && !FHideSelection && node == FocusedNode() && hasFocus())
        canvas.DrawFocusRect(cell);
    if (OnDrawNode)
        OnDrawNode(&canvas, node, cell);
}

void TVirtualDrawList::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so the handler runs after the view has dealt with its new size.
    QTreeView::resizeEvent(event);
    if (OnResize)
        OnResize();
}

// Asks for the layout only; the old heights are dropped when that layout calls NodeHeight. While
// FMeasuredWidth is still -1, nothing has been measured and there is nothing to redo.
bool TVirtualDrawList::viewportEvent(QEvent *event)
{
    // A scroll bar that comes or goes changes the rows' width: measure again.
    if (event->type() == QEvent::Resize && ClientWidth() != FMeasuredWidth && FMeasuredWidth >= 0)
        RelayoutRows();
    return QTreeView::viewportEvent(event);
}

void TVirtualDrawList::mousePressEvent(QMouseEvent *event)
{
    // Skipping the base class keeps selection and current row as they are, so the focus has to be
    // set by hand.
    if (event->button() == Qt::RightButton && !FRightClickSelect) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TVirtualDrawList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // The position is in viewport coordinates, as GetNodeAt expects; below the last row the
    // handler gets -1.
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(GetNodeAt(event->position().toPoint()));
}

void TVirtualDrawList::contextMenuEvent(QContextMenuEvent *event)
{
    // FPopupMenu is a QPointer, so a menu deleted elsewhere reads as nullptr here. The base class
    // gets the event when PopupMenuAt returns false.
    if (!PopupMenuAt(FPopupMenu, event))
        QTreeView::contextMenuEvent(event);
}
