#pragma once

#include "KV.Utils.Lists.h"
#include "SmartFramework.h"
#include "rtl/Types.h"
#include "ui/VirtualDrawList.h"

#include <QPointer>
#include <QString>

#include <memory>

class TCanvas;
class TSmartControllerExList;
class TSmartSkinItem;

// One row of a list controller: it measures and draws itself, so rows of
// different heights and looks share one list.
class TKVListExItem
{
public:
    TKVListExItem();
    virtual ~TKVListExItem();
    TKVListExItem(const TKVListExItem &) = delete;
    TKVListExItem &operator=(const TKVListExItem &) = delete;

    // The object the row stands for; not owned.
    QObject *Obj() const { return FObj; }
    void SetObj(QObject *value) { FObj = value; }

    // The row's height for a view Width pixels wide: 23 pixels at 96 dpi,
    // scaled to the host's resolution.
    virtual void ItemHeight(TSmartControllerExList *Controller, TCanvas *Canvas, int Width, int &Height);
    // Even rows light grey, odd rows white, each with a light top and a
    // darker bottom line; nothing for the focused row, on which the view
    // draws its selection.
    virtual void DrawBackground(TSmartControllerExList *Controller, TCanvas *Canvas, const TRect &Rect, int NodeIndex,
                                bool IsFocused);
    virtual void DrawItem(TSmartControllerExList *Controller, TCanvas *Canvas, const TRect &Rect) = 0;

private:
    QObject *FObj = nullptr;
};

// A row drawn through a skin item: its nine-slice picture, then the text
// wrapped inside the skin's padding. Without a skin item nothing is drawn.
class TKVListExSkinnedItem : public TKVListExItem
{
public:
    TKVListExSkinnedItem();

    // Not owned; the skins live in the data module.
    TSmartSkinItem *SkinItem() const { return FSkinItem; }
    void SetSkinItem(TSmartSkinItem *value) { FSkinItem = value; }
    const QString &Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }

    // With a skin item: the height the skin needs for the text at the width.
    void ItemHeight(TSmartControllerExList *Controller, TCanvas *Canvas, int Width, int &Height) override;
    void DrawItem(TSmartControllerExList *Controller, TCanvas *Canvas, const TRect &Rect) override;

private:
    TSmartSkinItem *FSkinItem = nullptr;
    QString FText;
};

// The controller "List.Item.Draw": a flat list of self-drawing rows inside
// its host. Users fill Items and call Update; they read the selection in the
// host's OnChange and OnDblClick. The host's properties:
//   OwnItems (true)            the controller frees the items
//   NoFocus (false)            selection and focus are never drawn
//   Border (true)              the view has a border
//   List.AutoSelect (true)     Update selects the first row
//   List.ChangeOnClick (false) every change of the selected row, also by
//                              keyboard, raises OnChange; otherwise a click
//   List.DblClickOnClick (false) a click raises OnDblClick too
class TSmartControllerExList : public TSmartController
{
public:
    explicit TSmartControllerExList(TSmartControl *control);
    ~TSmartControllerExList() override;

    static bool CanHandle(const QString &name);

    void CreateControl() override;
    int GetAsID() override;
    // Raises the list index error for a position outside Items.
    void SetAsID(int Index) override;
    QObject *GetAsObject() override;
    void SetAsObject(QObject *Obj) override;
    void SetReadOnly(bool Value) override;
    void SetFocus(bool IsMouseActivate) override;
    bool Focused() override;
    void NotifyOnResize() override;

    // Frees the items (with OwnItems) and shows no rows.
    void Clear();
    // Shows a row for each of Items, each initialised afresh.
    void Update();
    void UpdateSelected();

    TSmartList<TKVListExItem> &Items() const { return *FItems; }
    TKVListExItem *Selected() const;
    // Selects, focuses and shows the item's row; the first row for an item
    // without one.
    void SetSelected(TKVListExItem *item);
    QObject *SelectedObj() { return GetAsObject(); }
    void SetSelectedObj(QObject *Obj) { SetAsObject(Obj); }

    // The view inside the host; none before CreateControl.
    TVirtualDrawList *Tree() const { return FTree.data(); }

private:
    TKVListExItem *ItemOfNode(int Node) const;
    bool OwnItems() const;

    QPointer<TVirtualDrawList> FTree;
    // Always there; it owns its items only with OwnItems, so a list that
    // borrows its items can still be filled and shown.
    std::unique_ptr<TSmartList<TKVListExItem>> FItems;
    bool FIsCreating = true;
    bool FHideFocus = false;
};

// Adds the controller to the program's controller classes; once, however
// often it is called.
void RegisterSmartControllerExList();
