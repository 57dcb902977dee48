/*
 * Shows a tree of TKVTreeItem in a virtual tree view and answers the view's callbacks from the
 * items. The view is given a count of top rows; OnInitNode then ties each row it sets up to an
 * item by position, and the other callbacks get from row to item through that pointer. Rows must
 * therefore be dropped before their items are freed, and Update must follow a change to the items.
 * Selections and checks by the user travel the other way, to the item and the host's handlers.
 * FUpdating mutes those handlers while code changes the tree.
 */
#include "SmartControllerTrees.h"

#include "UtilsWinSys.h"
#include "ui/VirtualStringTree.h"

#include <QScopeGuard>

namespace {

const QString kOwnItems = QStringLiteral("OwnItems");
const QString kShowStaticText = QStringLiteral("Tree.ShowStaticText");
const QString kNoButtons = QStringLiteral("Tree.NoButtons");
const QString kNoRoot = QStringLiteral("Tree.NoRoot");
const QString kShowAllFilter = QStringLiteral("Tree.ShowAllFilter");
const QString kSorted = QStringLiteral("Tree.Sorted");
const QString kExpanded = QStringLiteral("Tree.Expanded");
const QString kChangeOnClick = QStringLiteral("Tree.ChangeOnClick");
const QString kBorder = QStringLiteral("Border");
const QString kBorderRight = QStringLiteral("Border.Right");

// The ID of the "<Alle>" row, which stands for no filter.
constexpr int AllFilterID = -2;

} // namespace

TSmartControllerTree::TSmartControllerTree(TSmartControl *control) : TSmartController(control)
{
    // An owned root exists from construction on, so Items can be filled before the view is made.
    // Otherwise FTreeItems stays null until AssignOwnItems.
    if (OwnItems()) {
        FOwnedItems = std::make_unique<TKVTreeItem>();
        FTreeItems = FOwnedItems.get();
    }
}

// FOwnedItems is freed as a member after this body, so the rows are gone by then. FTree is already
// null if the host freed the view first.
TSmartControllerTree::~TSmartControllerTree()
{
    // A view that outlives its controller (its host frees it after the
    // controller) must not call back into it.
    if (FTree) {
        FTree->OnInitNode = nullptr;
        FTree->OnInitChildren = nullptr;
        FTree->OnGetText = nullptr;
        FTree->OnGetImageIndex = nullptr;
        FTree->OnPaintTextBold = nullptr;
        FTree->OnBeforeCellPaint = nullptr;
        FTree->OnChecked = nullptr;
        FTree->OnCompareNodes = nullptr;
        FTree->OnChange = nullptr;
        FTree->OnDblClick = nullptr;
        // Its rows point into the items, which go now.
        FTree->SetRootNodeCount(0);
    }
}

bool TSmartControllerTree::CanHandle(const QString &name)
{
    return name.compare(QStringLiteral("Tree"), Qt::CaseInsensitive) == 0;
}

// Clear relies on this answer to leave a caller's items untouched.
bool TSmartControllerTree::OwnItems() const { return Control()->PropertyAsBoolean(kOwnItems, true); }

void TSmartControllerTree::CreateControl()
{
    TSmartControl *host = Control();
    FTree = new TVirtualStringTree(host);
    FTree->setObjectName(host->objectName() + QStringLiteral("_TREE"));
    FillHost(FTree);
    FTree->SetShowStaticText(host->PropertyAsBoolean(kShowStaticText, false));
    FTree->SetShowButtons(!host->PropertyAsBoolean(kNoButtons, false));
    FTree->SetShowRoot(!host->PropertyAsBoolean(kNoRoot, false));
    FTree->SetBorder(host->PropertyAsBoolean(kBorder, true));
    if (host->PropertyAsBoolean(kBorderRight, false))
        FTree->SetRightBevelOnly();
    FTree->SetPopupMenu(host->PopupMenu());
    FTree->SetReadOnly(GetReadOnly());
    // The filter row is a real item in the tree, so it has to be added before the top rows are
    // counted below.
    if (host->PropertyAsBoolean(kShowAllFilter, false) && FTreeItems)
        AddAllFilter();

    // Finds a row's item by position: top row 2 is child 2 of the root item, and a deeper row is
    // looked up in its parent row's item. The range test keeps GetItems from raising for a row
    // beyond the items. The pointer left in Data is what ItemOfNode returns later.
    FTree->OnInitNode = [this](TVirtualNode *Node, void *&Data, bool &HasChildren, bool &CheckBox, bool &Checked) {
        TKVTreeItem *parent = Node->Parent ? ItemOfNode(Node->Parent) : FTreeItems;
        TKVTreeItem *item = parent && Node->Index < parent->Count() ? parent->GetItems(Node->Index) : nullptr;
        Data = item;
        if (!item)
            return;
        HasChildren = item->Count() > 0;
        CheckBox = item->CheckStyle();
        Checked = item->Checked();
    };
    FTree->OnInitChildren = [this](TVirtualNode *Node) {
        TKVTreeItem *item = ItemOfNode(Node);
        return item ? item->Count() : 0;
    };
    FTree->OnGetText = [this](TVirtualNode *Node, bool StaticText) {
        TKVTreeItem *item = ItemOfNode(Node);
        if (!item)
            return QString();
        return StaticText ? item->StaticText() : item->Caption();
    };
    FTree->OnGetImageIndex = [this](TVirtualNode *Node) {
        TKVTreeItem *item = ItemOfNode(Node);
        return item ? item->ImageIndex() : -1;
    };
    FTree->OnPaintTextBold = [this](TVirtualNode *Node) {
        TKVTreeItem *item = ItemOfNode(Node);
        return item && item->IsBold();
    };
    FTree->OnBeforeCellPaint = [this](TVirtualNode *Node) {
        TKVTreeItem *item = ItemOfNode(Node);
        return item && item->GroupStyle() ? TColor(0xF0F0F0) : clNone;
    };
    FTree->OnChecked = [this](TVirtualNode *Node) {
        TKVTreeItem *item = ItemOfNode(Node);
        if (!item || GetReadOnly())
            return;
        item->SetChecked(Node->Checked);
        // The item takes the new state even during an update; only the event is held back.
        if (FUpdating == 0 && OnTreeItemChecked)
            OnTreeItemChecked(Control(), item);
    };
    FTree->OnChange = [this](TVirtualNode *Node) {
        // Selections made between BeginUpdate and EndUpdate, such as the first row chosen by
        // Update, reach no handler.
        if (FIsCreating || GetReadOnly() || FUpdating > 0)
            return;
        TKVTreeItem *item = ItemOfNode(Node);
        if (!item)
            return;
        // The host's handler reads the chosen item from Selected.
        if (Control()->OnChange && Control()->PropertyAsBoolean(kChangeOnClick, true))
            NotifyOnChange();
    };
    FTree->OnDblClick = [this] {
        if (Control()->OnDblClick && !IsLocked())
            Control()->OnDblClick(FTree.data());
    };
    // Ends the setup phase, in which OnChange is mute.
    FIsCreating = false;
    if (host->PropertyAsBoolean(kSorted, false)) {
        FTree->SetSorted(true);
        FTree->OnCompareNodes = [this](TVirtualNode *A, TVirtualNode *B) {
            TKVTreeItem *a = ItemOfNode(A);
            TKVTreeItem *b = ItemOfNode(B);
            // Rows without an item compare as equal, which keeps null pointers out of the text
            // comparison.
            if (!a || !b)
                return 0;
            return a->SortText().compare(b->SortText(), Qt::CaseInsensitive);
        };
    }
    // Only the top level is counted here; deeper counts come from OnInitChildren.
    if (FTreeItems && FTreeItems->Count() > 0)
        FTree->SetRootNodeCount(FTreeItems->Count());
    FTree->show();
}

// The name holds no dot, so it makes one direct child of the root, whose caption falls back to
// that name. A repeated call finds the existing child by name and adds no second one.
void TSmartControllerTree::AddAllFilter()
{
    TKVTreeItem *all = FTreeItems->AddSubTreeByNames(QStringLiteral("<Alle>"), QLatin1Char('.'));
    all->SetImageIndex(1);
    all->SetID(AllFilterID);
}

// Returns null for a null row or a view already gone, so callers can pass on whatever the view
// gave them.
TKVTreeItem *TSmartControllerTree::ItemOfNode(TVirtualNode *Node) const
{
    return FTree && Node ? static_cast<TKVTreeItem *>(FTree->NodeData(Node)) : nullptr;
}

// Searches the rows one by one, so a lookup by item costs up to a full pass over the tree. The
// root item has no row and gives null.
TVirtualNode *TSmartControllerTree::NodeOfItem(TKVTreeItem *item) const
{
    if (!FTree || !item)
        return nullptr;
    for (TVirtualNode *n = FTree->GetFirst(); n; n = FTree->GetNext(n))
        if (ItemOfNode(n) == item)
            return n;
    return nullptr;
}

void TSmartControllerTree::NotifyOnResize() { FillHost(FTree); }

// Needs a live view. The guard restores read-only even when the change throws, and tests FTree
// again in case the change destroyed the view.
void TSmartControllerTree::Writable(const std::function<void()> &change)
{
    const bool wasReadOnly = FTree->ReadOnly();
    FTree->SetReadOnly(false);
    const auto restore = qScopeGuard([this, wasReadOnly] {
        if (FTree && wasReadOnly)
            FTree->SetReadOnly(true);
    });
    change();
}

void TSmartControllerTree::Update()
{
    if (!FTree)
        return;
    BeginUpdate();
    // Runs last, after Writable has restored read-only, and also when something throws, so
    // FUpdating stays balanced.
    const auto end = qScopeGuard([this] { EndUpdate(); });
    Writable([this] {
        // Going through 0 drops the rows and their old item pointers even when the count stays the
        // same, as from 3 to 3.
        FTree->SetRootNodeCount(0);
        FTree->SetRootNodeCount(FTreeItems ? FTreeItems->Count() : 0);
        if (FTree->RootNodeCount() == 0)
            return;
        TVirtualNode *first = FTree->GetFirst();
        // The row gets its item here, so Selected can return it once the row is chosen.
        FTree->InitNode(first);
        FTree->SelectNode(first);
        if (Control()->PropertyAsBoolean(kExpanded, false))
            FTree->FullExpand();
    });
}

void TSmartControllerTree::Clear()
{
    if (FTree)
        FTree->SetRootNodeCount(0); // the rows let go of their items first
    if (OwnItems() && FTreeItems)
        FTreeItems->Clear();
    if (!FTree)
        return;
    Writable([this] {
        // Clearing owned items removed the filter item as well, so it is put back as the one row
        // of the empty tree.
        if (Control()->PropertyAsBoolean(kShowAllFilter, false) && FTreeItems) {
            AddAllFilter();
            FTree->SetRootNodeCount(1);
        }
    });
}

void TSmartControllerTree::UpdateSelected()
{
    if (FTree)
        FTree->InvalidateNode(NodeOfItem(Selected()));
}

// OnInitNode reads Checked when a row is set up; a check changed in an item after that has to be
// copied to its row here.
void TSmartControllerTree::UpdateCheckStates()
{
    if (!FTree)
        return;
    for (TVirtualNode *n = FTree->GetFirst(); n; n = FTree->GetNext(n))
        if (TKVTreeItem *item = ItemOfNode(n))
            FTree->SetCheckState(n, item->Checked());
}

void TSmartControllerTree::UpdateCheckState(TKVTreeItem *item)
{
    if (TVirtualNode *n = NodeOfItem(item))
        FTree->SetCheckState(n, item->Checked());
}

// The rows go first because they point into the old items. The new tree shows after Update, and
// the caller must keep it alive as long as it is assigned.
void TSmartControllerTree::AssignOwnItems(TKVTreeItem *OwnItems)
{
    if (FTree)
        FTree->SetRootNodeCount(0);
    FTreeItems = OwnItems;
}

TKVTreeItem *TSmartControllerTree::FirstItem() { return FTree ? ItemOfNode(FTree->GetFirst()) : nullptr; }

TKVTreeItem *TSmartControllerTree::NextItem(TKVTreeItem *item)
{
    if (!FTree)
        return nullptr;
    // A null item stands for the selected one here; PrevItem has no such default.
    TVirtualNode *n = NodeOfItem(item ? item : Selected());
    return n ? ItemOfNode(FTree->GetNext(n)) : nullptr;
}

TKVTreeItem *TSmartControllerTree::PrevItem(TKVTreeItem *item)
{
    if (!FTree)
        return nullptr;
    TVirtualNode *n = NodeOfItem(item);
    return n ? ItemOfNode(FTree->GetPrevious(n)) : nullptr;
}

// Throws when the item has no row, which includes a null item and a view not yet made.
TRect TSmartControllerTree::GetItemRect(TKVTreeItem *item)
{
    TVirtualNode *n = NodeOfItem(item);
    if (!n)
        throw ESmartControllerTreeException(QStringLiteral("TSmartControllerTree.GetItemRect: Node=nil"));
    return FTree->GetDisplayRect(n);
}

TCustomImageList *TSmartControllerTree::Images() const { return FTree ? FTree->Images() : nullptr; }

void TSmartControllerTree::SetImages(TCustomImageList *value)
{
    if (FTree)
        FTree->SetImages(value);
}

TKVTreeItem *TSmartControllerTree::Selected() const { return FTree ? ItemOfNode(FTree->GetFirstSelected()) : nullptr; }

void TSmartControllerTree::SetSelected(TKVTreeItem *item)
{
    if (!FTree || FTree->RootNodeCount() == 0)
        return;
    TVirtualNode *n = NodeOfItem(item);
    // An item without a row falls back to the first row, so SetAsID with an unknown ID selects the
    // first row and does not clear the selection.
    FTree->SelectNode(n ? n : FTree->GetFirst());
}

QObject *TSmartControllerTree::SelectedObj() const
{
    TKVTreeItem *item = Selected();
    return item ? item->Obj() : nullptr;
}

// A null obj matches the first item without an object. If that is the root, which has no row, the
// first row is selected.
void TSmartControllerTree::SetSelectedObj(QObject *obj)
{
    SetSelected(FTreeItems ? FTreeItems->ItemByObj(obj) : nullptr);
}

// Gives -1 when nothing is selected, distinct from the -2 of the filter row.
int TSmartControllerTree::GetAsID()
{
    TKVTreeItem *item = Selected();
    return item ? item->ID() : -1;
}

void TSmartControllerTree::SetAsID(int Value) { SetSelected(FTreeItems ? FTreeItems->ItemByID(Value) : nullptr); }

void TSmartControllerTree::SetReadOnly(bool Value)
{
    if (FTree)
        FTree->SetReadOnly(Value);
}

void TSmartControllerTree::UpdateScaling()
{
    TSmartController::UpdateScaling();
    if (FTree)
        ScaleVirtualStringTree(FTree, GetParentCurrentDpi());
}

void TSmartControllerTree::BeginUpdate()
{
    ++FUpdating;
    if (FTree)
        FTree->BeginUpdate();
}

void TSmartControllerTree::EndUpdate()
{
    // The count drops before the view ends its own update, so a change reported from there is no
    // longer muted by this call.
    --FUpdating;
    if (FTree)
        FTree->EndUpdate();
}

// The "<Alle>" row is an item like the others, so a tree holding just that row is not empty.
bool TSmartControllerTree::IsEmpty() { return !FTreeItems || FTreeItems->Count() == 0; }

void RegisterSmartControllerTree()
{
    // The initialiser of a local static runs once, so repeated calls list the class a single time.
    static const bool registered = [] {
        SmartControllerClassList().Add(
            TSmartControllerClass::Of<TSmartControllerTree>(QStringLiteral("TSmartControllerTree")));
        return true;
    }();
    Q_UNUSED(registered);
}
