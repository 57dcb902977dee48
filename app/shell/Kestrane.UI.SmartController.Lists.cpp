/*
 * Connects a list of self-drawing items to a virtual list view inside a host control.
 * CreateControl makes the view and its callbacks; each callback looks up the item behind a row and
 * lets it measure or paint itself, or passes a click or change on to the host. Changes to Items
 * become visible only with Update, which builds the rows anew. The rows hold plain pointers to the
 * items, so rows have to go before their items are freed.
 */
#include "Kestrane.UI.SmartController.Lists.h"

#include "SmartSkins.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "ui/VirtualDrawList.h"

#include <QApplication>

namespace {
const QString kControllerType = QStringLiteral("List.Item.Draw");
const QString kOwnItems = QStringLiteral("OwnItems");
const QString kNoFocus = QStringLiteral("NoFocus");
const QString kBorder = QStringLiteral("Border");
const QString kAutoSelect = QStringLiteral("List.AutoSelect");
const QString kChangeOnClick = QStringLiteral("List.ChangeOnClick");
const QString kDblClickOnClick = QStringLiteral("List.DblClickOnClick");
} // namespace

// ---- TKVListExItem -----------------------------------------------------------

TKVListExItem::TKVListExItem() = default;
TKVListExItem::~TKVListExItem() = default;

void TKVListExItem::ItemHeight(TSmartControllerExList *Controller, TCanvas *, int, int &Height)
{
    // At 96 dpi this gives 23 pixels, at 192 dpi 23 * 192 / 96 = 46. Without a controller 96 dpi
    // is assumed.
    Height = MulDiv(23, Controller ? Controller->GetParentCurrentDpi() : 96, 96);
}

void TKVListExItem::DrawBackground(TSmartControllerExList *, TCanvas *Canvas, const TRect &Rect, int NodeIndex,
                                   bool IsFocused)
{
    if (IsFocused)
        return;
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Color = NodeIndex % 2 == 0 ? RGB(245, 245, 245) : clWhite;
    Canvas->FillRect(Rect);
    Canvas->Pen.Style = psSolid;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Color = clWhite;
    Canvas->MoveTo(Rect.Left, Rect.Top);
    Canvas->LineTo(Rect.Right, Rect.Top);
    Canvas->Pen.Color = RGB(230, 230, 230);
    // Bottom is the first pixel below the row, so the line goes one pixel higher: a row from 0 to
    // 30 has it at 29.
    Canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
    Canvas->LineTo(Rect.Right, Rect.Bottom - 1);
}

// ---- TKVListExSkinnedItem ------------------------------------------------------

TKVListExSkinnedItem::TKVListExSkinnedItem() = default;

// Without a skin item Height keeps the value the view passed in; the 23 pixel rule of the base
// class is not applied.
void TKVListExSkinnedItem::ItemHeight(TSmartControllerExList *Controller, TCanvas *Canvas, int Width, int &Height)
{
    if (FSkinItem)
        Height = FSkinItem->GetMinHeight(Canvas, Width, FText, Controller ? Controller->GetParentCurrentDpi() : 96);
}

void TKVListExSkinnedItem::DrawItem(TSmartControllerExList *Controller, TCanvas *Canvas, const TRect &Rect)
{
    if (!FSkinItem)
        return;
    // The same resolution as in ItemHeight, so that the text is drawn at the size it was measured
    // for.
    const int ppi = Controller ? Controller->GetParentCurrentDpi() : 96;
    FSkinItem->Draw(Canvas, Rect, ppi);
    FSkinItem->DrawTextEx(Canvas, Rect, FText, taLeftJustify, taAlignTop, true, ppi);
}

// ---- TSmartControllerExList ----------------------------------------------------

TSmartControllerExList::TSmartControllerExList(TSmartControl *control)
    : TSmartController(control)
    , FItems(std::make_unique<TSmartList<TKVListExItem>>())
{
    FItems->SetOwnsObjects(OwnItems());
}

TSmartControllerExList::~TSmartControllerExList()
{
    // Takes the rows off the view while the items still exist; FItems itself is destroyed only
    // after this body.
    Clear();
    // A view that outlives its controller (its host frees it after the
    // controller) no longer calls back into it.
    if (FTree) {
        FTree->OnInitNode = nullptr;
        FTree->OnMeasureItem = nullptr;
        FTree->OnBeforeCellPaint = nullptr;
        FTree->OnDrawNode = nullptr;
        FTree->OnChange = nullptr;
        FTree->OnNodeClick = nullptr;
        FTree->OnDblClick = nullptr;
        FTree->OnResize = nullptr;
    }
}

bool TSmartControllerExList::CanHandle(const QString &name)
{
    return name.compare(kControllerType, Qt::CaseInsensitive) == 0;
}

// Without a host the controller counts as the owner, as it does when the host does not set the
// property.
bool TSmartControllerExList::OwnItems() const { return !Control() || Control()->PropertyAsBoolean(kOwnItems, true); }

void TSmartControllerExList::CreateControl()
{
    TSmartControl *host = Control();
    FTree = new TVirtualDrawList(host);
    FHideFocus = host->PropertyAsBoolean(kNoFocus, false);
    FTree->setObjectName(host->objectName() + QStringLiteral("_LIST"));
    FillHost(FTree);
    FTree->SetAlwaysFocused(true);
    if (FHideFocus) {
        FTree->SetHideFocusRect(true);
        FTree->SetHideSelection(true);
        FTree->SetRightClickSelect(true);
    }
    FTree->SetBorder(host->PropertyAsBoolean(kBorder, true));
    FTree->SetPopupMenu(host->PopupMenu());
    FTree->SetReadOnly(GetReadOnly());

    // The handlers read FItems when they are called, not now. A row beyond the end of the list
    // gets a null pointer, which is why the other handlers test the item first.
    FTree->OnInitNode = [this](int Node, void *&Data) {
        Data = Node < FItems->Count() ? FItems->GetItem(Node) : nullptr;
    };
    FTree->OnMeasureItem = [this](TCanvas *Canvas, int Node, int &Height) {
        if (TKVListExItem *item = ItemOfNode(Node))
            item->ItemHeight(this, Canvas, FTree->ClientWidth(), Height);
    };
    FTree->OnBeforeCellPaint = [this](TCanvas *Canvas, int Node, const TRect &CellRect) {
        // DrawBackground leaves a focused row unpainted for the view's selection. With NoFocus the
        // view draws no selection, so the row is reported as not focused and gets its stripe like
        // the others.
        if (TKVListExItem *item = ItemOfNode(Node))
            item->DrawBackground(this, Canvas, CellRect, Node, Node == FTree->FocusedNode() && !FHideFocus);
    };
    FTree->OnDrawNode = [this](TCanvas *Canvas, int Node, const TRect &CellRect) {
        if (TKVListExItem *item = ItemOfNode(Node))
            item->DrawItem(this, Canvas, CellRect);
    };
    FTree->OnChange = [this](int Node) {
        // Changes during CreateControl, in a read-only list or to a row without an item are not
        // passed on.
        if (FIsCreating || GetReadOnly() || !ItemOfNode(Node))
            return;
        if (Control()->OnChange && Control()->PropertyAsBoolean(kChangeOnClick, false))
            NotifyOnChange();
    };
    FTree->OnNodeClick = [this](int Node) {
        if (!ItemOfNode(Node))
            return;
        // The change goes out before the double click, so the host hears of the new selection
        // before it acts on it.
        NotifyOnChange();
        if (Control()->PropertyAsBoolean(kDblClickOnClick, false))
            NotifyOnDblClick();
    };
    FTree->OnDblClick = [this](int) { NotifyOnDblClick(); };
    FTree->OnResize = [this] {
        // Row heights can depend on the width, since wrapped text breaks differently, so the rows
        // are set up again and the selected one is brought back into view.
        FTree->ReinitAllNodes();
        FTree->ScrollIntoView(FTree->GetFirstSelected());
    };
    FTree->show();
    // From here on OnChange may reach the host.
    FIsCreating = false;
}

TKVListExItem *TSmartControllerExList::ItemOfNode(int Node) const
{
    // The cast is valid because OnInitNode stores a TKVListExItem pointer as the row's data.
    return FTree ? static_cast<TKVListExItem *>(FTree->NodeData(Node)) : nullptr;
}

void TSmartControllerExList::NotifyOnResize() { FillHost(FTree); }

void TSmartControllerExList::Clear()
{
    if (FTree) {
        FTree->BeginUpdate();
        // The rows let go of their items before the items go.
        FTree->SetRootNodeCount(0);
    }
    // Borrowed items stay in the list, so a later Update shows the same rows again.
    if (OwnItems())
        FItems->Clear();
    if (FTree)
        FTree->EndUpdate();
}

void TSmartControllerExList::Update()
{
    if (!FTree)
        return;
    // Going through zero drops the old rows even if the count stays the same, as when five items
    // are replaced by five others; otherwise rows could keep pointers to the former items.
    FTree->SetRootNodeCount(0);
    FTree->SetRootNodeCount(FItems->Count());
    if (FItems->Count() > 0 && Control()->PropertyAsBoolean(kAutoSelect, true))
        SetSelected(FItems->GetItem(0));
}

void TSmartControllerExList::UpdateSelected()
{
    // Repaints the focused row only, without setting it up again; an item whose height has changed
    // needs Update.
    if (FTree)
        FTree->viewport()->update(FTree->GetDisplayRect(FTree->FocusedNode()).toQRect());
}

TKVListExItem *TSmartControllerExList::Selected() const
{
    return FTree ? ItemOfNode(FTree->GetFirstSelected()) : nullptr;
}

void TSmartControllerExList::SetSelected(TKVListExItem *item)
{
    if (!FTree || FTree->RootNodeCount() == 0)
        return;
    int node = item ? FItems->IndexOf(item) : -1;
    // The upper bound catches items added since the last Update: with three rows shown, a fourth
    // item has index 3 and no row yet, so row 0 is taken.
    if (node < 0 || node >= FTree->RootNodeCount())
        node = 0;
    FTree->SetSelected(node, true);
    FTree->SetFocusedNode(node);
    FTree->ScrollIntoView(node);
}

// The ID is the position in Items, so it shifts when items are inserted or removed before it; -1
// means no selection.
int TSmartControllerExList::GetAsID()
{
    TKVListExItem *item = Selected();
    return item ? FItems->IndexOf(item) : -1;
}

// The -1 that GetAsID returns without a selection cannot be passed back in, as it lies outside
// Items.
void TSmartControllerExList::SetAsID(int Index) { SetSelected(FItems->GetItem(Index)); }

QObject *TSmartControllerExList::GetAsObject()
{
    TKVListExItem *item = Selected();
    return item ? item->Obj() : nullptr;
}

// The first item with this object wins. An unknown object leaves the selection as it is, unlike
// SetSelected, and nullptr finds the first item that has no object.
void TSmartControllerExList::SetAsObject(QObject *Obj)
{
    for (TKVListExItem *item : *FItems)
        if (item->Obj() == Obj) {
            SetSelected(item);
            return;
        }
}

void TSmartControllerExList::SetReadOnly(bool Value)
{
    if (FTree)
        FTree->SetReadOnly(Value);
}

void TSmartControllerExList::SetFocus(bool)
{
    if (FTree)
        FTree->setFocus(Qt::OtherFocusReason);
}

bool TSmartControllerExList::Focused() { return FTree && FTree->hasFocus(); }

void RegisterSmartControllerExList()
{
    // The initialiser of a local static runs a single time, so later calls do not add the class
    // again.
    static const bool registered = [] {
        SmartControllerClassList().Add(
            TSmartControllerClass::Of<TSmartControllerExList>(QStringLiteral("TSmartControllerExList")));
        return true;
    }();
    Q_UNUSED(registered);
}
