/*
 * Presents a lazily built tree of TVirtualNode objects through a Qt model, with the owner's
 * callbacks supplying the content. SetRootNodeCount makes the top rows inside a model reset,
 * ChildrenOf makes deeper rows on first request, and InitNode asks the owner about a row once. A
 * model index carries the node's address, which NodeOf reads and IndexOf looks up again. Siblings
 * are sorted only while they are made, so SetSorted and OnCompareNodes must be in place before the
 * count is set.
 */
#include "VirtualStringTree.h"

#include "ImageList.h"
#include "PopupMenu.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <algorithm>

// The rows as Qt's view sees them; every answer comes from the tree's
// owner through the tree's events.
class TVirtualStringTree::TModel : public QAbstractItemModel
{
public:
    explicit TModel(TVirtualStringTree *tree) : QAbstractItemModel(tree), FTree(tree) {}

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        auto &children = FTree->ChildrenOf(FTree->NodeOf(parent));
        if (column != 0 || row < 0 || row >= int(children.size()))
            return {};
        // Nodes are held by unique_ptr, so the address stored in the index stays good when the
        // sibling vector grows or is sorted.
        return createIndex(row, 0, children[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        TVirtualNode *node = FTree->NodeOf(child);
        return node ? FTree->IndexOf(node->Parent) : QModelIndex();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.column() > 0)
            return 0;
        // Counting makes the children. No insert signal is needed, because Qt first learns the
        // count from the finished list.
        return int(FTree->ChildrenOf(FTree->NodeOf(parent)).size());
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    bool hasChildren(const QModelIndex &parent) const override
    {
        TVirtualNode *node = FTree->NodeOf(parent);
        if (!node)
            return !FTree->FRoot.empty();
        // The flag alone answers here, so a branch can show as expandable without its children
        // being made.
        FTree->InitNode(node);
        return node->HasChildren;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        TVirtualNode *node = FTree->NodeOf(index);
        if (!node)
            return {};
        FTree->InitNode(node);
        switch (role) {
        case Qt::DisplayRole: return FTree->OnGetText ? FTree->OnGetText(node, false) : QString();
        case Qt::UserRole:
            return FTree->ShowStaticText() && FTree->OnGetText ? FTree->OnGetText(node, true) : QString();
        case Qt::DecorationRole: {
            TCustomImageList *images = FTree->Images();
            const int image = FTree->OnGetImageIndex ? FTree->OnGetImageIndex(node) : -1;
            if (!images || image < 0)
                return {};
            return QPixmap::fromImage(images->Image(image));
        }
        case Qt::FontRole:
            if (FTree->OnPaintTextBold && FTree->OnPaintTextBold(node)) {
                QFont f = FTree->font();
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            if (FTree->OnBeforeCellPaint) {
                const TColor colour = FTree->OnBeforeCellPaint(node);
                if (colour != clNone)
                    return ToQColor(colour);
            }
            return {};
        case Qt::CheckStateRole:
            // A row without a check box returns an empty value, not Unchecked: Qt draws an
            // indicator for either state.
            if (node->CheckBox)
                return node->Checked ? Qt::Checked : Qt::Unchecked;
            return {};
        default: return {};
        }
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        TVirtualNode *node = FTree->NodeOf(index);
        if (!node || role != Qt::CheckStateRole || !node->CheckBox || FTree->ReadOnly())
            return false;
        node->Checked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (FTree->OnChecked)
            FTree->OnChecked(node);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        TVirtualNode *node = FTree->NodeOf(index);
        if (!node)
            return Qt::NoItemFlags;
        FTree->InitNode(node);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (node->CheckBox)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    void Reset(const std::function<void()> &change)
    {
        // Qt drops its indexes with the reset, which is what allows the change to free nodes whose
        // addresses they hold. The selection is cleared without a signal, so OnChange is not
        // called.
        beginResetModel();
        change();
        endResetModel();
    }
    void Changed(const QModelIndex &index) { emit dataChanged(index, index); }

private:
    TVirtualStringTree *FTree;
};

// The static text goes after the row's text, in grey.
class TVirtualStringTree::TDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString staticText = index.data(Qt::UserRole).toString();
        if (staticText.isEmpty())
            return;
        QStyleOptionViewItem opt = option;
        // Takes the font from FontRole too, so a bold row is measured in bold.
        initStyleOption(&opt, index);
        const int textWidth = opt.fontMetrics.horizontalAdvance(opt.text);
        QRect r = option.rect;
        // Skips what the base class has drawn. With left 40, a 16 pixel icon, 50 pixels of text
        // and a check box, the static text starts at 40 + 16 + 50 + 12 + 20 = 138.
        r.setLeft(r.left() + opt.decorationSize.width() * !opt.icon.isNull() + textWidth + 12 +
                  (opt.features & QStyleOptionViewItem::HasCheckIndicator ? 20 : 0));
        painter->save();
        painter->setPen(Qt::gray);
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, staticText);
        painter->restore();
    }
};

TVirtualStringTree::TVirtualStringTree(QWidget *parent) : QTreeView(parent), FModel(new TModel(this))
{
    setModel(FModel);
    setItemDelegate(new TDelegate(this));
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must follow setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnChange)
            OnChange(GetFirstSelected());
    });
}

TVirtualStringTree::~TVirtualStringTree()
{
    // The owner's events may no longer be called while the view goes.
    OnChange = nullptr;
    OnChecked = nullptr;
}

std::vector<std::unique_ptr<TVirtualNode>> &TVirtualStringTree::ChildrenOf(TVirtualNode *Parent)
{
    if (!Parent)
        return FRoot;
    InitNode(Parent);
    if (!Parent->ChildrenInitialized) {
        // Set before the owner is asked, so a callback that comes back to this row finds the list
        // as it stands instead of starting again. A count of zero is remembered as well.
        Parent->ChildrenInitialized = true;
        const int count = Parent->HasChildren && OnInitChildren ? OnInitChildren(Parent) : 0;
        for (int i = 0; i < count; ++i) {
            auto node = std::make_unique<TVirtualNode>();
            node->Parent = Parent;
            // Index keeps the order of creation, even after sorting: if the second of two rows
            // sorts first, the rows read 1, 0.
            node->Index = i;
            Parent->Children.push_back(std::move(node));
        }
        // The comparison needs filled rows, so a sorted view initialises all siblings at once.
        // Equal rows keep their order of creation.
        if (FSorted && OnCompareNodes) {
            for (auto &child : Parent->Children)
                InitNode(child.get());
            std::stable_sort(Parent->Children.begin(), Parent->Children.end(),
                             [this](const auto &a, const auto &b) { return OnCompareNodes(a.get(), b.get()) < 0; });
        }
    }
    return Parent->Children;
}

void TVirtualStringTree::InitNode(TVirtualNode *Node)
{
    if (!Node || Node->Initialized)
        return;
    // Set first, so that a callback reaching this row again does not call OnInitNode a second
    // time.
    Node->Initialized = true;
    if (OnInitNode)
        OnInitNode(Node, Node->Data, Node->HasChildren, Node->CheckBox, Node->Checked);
}

void *TVirtualStringTree::NodeData(TVirtualNode *Node)
{
    InitNode(Node);
    return Node ? Node->Data : nullptr;
}

void TVirtualStringTree::Rebuild(const std::function<void()> &change) { FModel->Reset(change); }

// Frees all nodes even when the count is unchanged, so node pointers kept by the owner are invalid
// afterwards. Zero leaves an empty tree.
void TVirtualStringTree::SetRootNodeCount(int value)
{
    Rebuild([this, value] {
        FRoot.clear();
        for (int i = 0; i < value; ++i) {
            auto node = std::make_unique<TVirtualNode>();
            node->Index = i;
            FRoot.push_back(std::move(node));
        }
        if (FSorted && OnCompareNodes) {
            for (auto &node : FRoot)
                InitNode(node.get());
            std::stable_sort(FRoot.begin(), FRoot.end(),
                             [this](const auto &a, const auto &b) { return OnCompareNodes(a.get(), b.get()) < 0; });
        }
    });
}

TVirtualNode *TVirtualStringTree::GetFirst() { return FRoot.empty() ? nullptr : FRoot.front().get(); }

// Goes down first, then climbs until an ancestor has a next sibling. With A holding A1 and A2,
// followed by B, the row after A2 is found by climbing to A and stepping to B. Collapsed rows
// count too, so a full walk makes the whole tree.
TVirtualNode *TVirtualStringTree::GetNext(TVirtualNode *Node)
{
    if (!Node)
        return nullptr;
    auto &children = ChildrenOf(Node);
    if (!children.empty())
        return children.front().get();
    for (TVirtualNode *n = Node; n; n = n->Parent) {
        auto &siblings = ChildrenOf(n->Parent);
        const auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto &s) { return s.get() == n; });
        if (it != siblings.end() && it + 1 != siblings.end())
            return (it + 1)->get();
    }
    return nullptr;
}

// Walks from the first row and remembers the one before, so the cost grows with the row's
// position. The first row and an unknown one both give null.
TVirtualNode *TVirtualStringTree::GetPrevious(TVirtualNode *Node)
{
    TVirtualNode *previous = nullptr;
    for (TVirtualNode *n = GetFirst(); n; n = GetNext(n)) {
        if (n == Node)
            return previous;
        previous = n;
    }
    return nullptr;
}

// Searches for the position because Index may differ from it in a sorted view, then recurses to
// build the parent's index. The const_cast is there because ChildrenOf may make rows.
QModelIndex TVirtualStringTree::IndexOf(TVirtualNode *Node) const
{
    if (!Node)
        return {};
    auto &siblings = const_cast<TVirtualStringTree *>(this)->ChildrenOf(Node->Parent);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == Node)
            return FModel->index(int(i), 0, IndexOf(Node->Parent));
    return {};
}

TVirtualNode *TVirtualStringTree::NodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TVirtualNode *>(index.internalPointer()) : nullptr;
}

TVirtualNode *TVirtualStringTree::GetFirstSelected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : NodeOf(rows.front());
}

TVirtualNode *TVirtualStringTree::FocusedNode() const { return NodeOf(currentIndex()); }

void TVirtualStringTree::SelectNode(TVirtualNode *Node)
{
    const QModelIndex index = IndexOf(Node);
    if (!index.isValid())
        return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    // If this changes the selection, OnChange is called just as for a click.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

// Writes the node directly instead of through setData, so it works on a read-only tree and does
// not call OnChecked. InitNode comes first, or a later first initialisation could overwrite the
// state.
void TVirtualStringTree::SetCheckState(TVirtualNode *Node, bool Checked)
{
    if (!Node)
        return;
    InitNode(Node);
    Node->Checked = Checked;
    InvalidateNode(Node);
}

void TVirtualStringTree::FullExpand() { expandAll(); }

// Makes the view ask for the row's text, picture and colours again; OnInitNode is not repeated.
void TVirtualStringTree::InvalidateNode(TVirtualNode *Node)
{
    const QModelIndex index = IndexOf(Node);
    if (index.isValid())
        FModel->Changed(index);
}

TRect TVirtualStringTree::GetDisplayRect(TVirtualNode *Node) const
{
    const QRect r = visualRect(IndexOf(Node));
    // QRect's right and bottom are the last pixels inside, hence the + 1: left 10 and width 50
    // give 59, stored as 60. A null or hidden row gives an all-zero rectangle.
    return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TVirtualStringTree::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TVirtualStringTree::EndUpdate()
{
    // Calls nest: after two BeginUpdate calls, only the second EndUpdate turns painting on again.
    // A surplus EndUpdate does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        setUpdatesEnabled(true);
}

void TVirtualStringTree::SetShowButtons(bool value)
{
    setItemsExpandable(true);
    // Replaces the whole style sheet, while SetRightBevelOnly appends to it, so call this one
    // first.
    setStyleSheet(value ? QString() : QStringLiteral("QTreeView::branch { image: none; }"));
}

void TVirtualStringTree::SetBorder(bool value) { setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame); }

void TVirtualStringTree::SetRightBevelOnly()
{
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(styleSheet() + QStringLiteral(" QTreeView { border-right: 1px solid palette(mid); }"));
}

void TVirtualStringTree::SetImages(TCustomImageList *value)
{
    // FImages is a QPointer and turns null when the list is destroyed; rows then show no picture.
    FImages = value;
    if (value)
        setIconSize(QSize(value->Width(), value->Height()));
    viewport()->update();
}

void TVirtualStringTree::mousePressEvent(QMouseEvent *event)
{
    // A right click selects the row under the mouse before its menu shows.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    QTreeView::mousePressEvent(event);
}

void TVirtualStringTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Also runs for a double click on empty space, so the handler must allow for no row.
    if (OnDblClick)
        OnDblClick();
}

void TVirtualStringTree::contextMenuEvent(QContextMenuEvent *event)
{
    if (!PopupMenuAt(FPopupMenu, event))
        QTreeView::contextMenuEvent(event);
}
