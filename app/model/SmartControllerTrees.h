#pragma once

#include "SmartFramework.h"
#include "SmartTreeClasses.h"
#include "ui/VirtualStringTree.h"

#include <QPointer>

#include <functional>
#include <memory>

KV_DECLARE_EXCEPTION(, ESmartControllerTreeException, Exception)

using TTreeItemCheckedEvent = std::function<void(TSmartControl *Sender, TKVTreeItem *treeItem)>;

// The controller "Tree": a tree of TKVTreeItem shown in a view inside its
// host. Users fill Items and call Update; they read the selection in the
// host's OnChange. The host's properties:
//   OwnItems (true)             the controller makes and frees the root item
//   Tree.ShowStaticText (false) rows show the static text after the caption
//   Tree.NoButtons (false)      no expand buttons
//   Tree.NoRoot (false)         no lines at the top level
//   Tree.ShowAllFilter (false)  a first row "<Alle>" with ID -2
//   Tree.Sorted (false)         siblings by sort text
//   Tree.Expanded (false)       Update expands every row
//   Tree.ChangeOnClick (true)   selecting a row raises OnChange
//   Border (true), Border.Right (false)
class TSmartControllerTree : public TSmartController
{
public:
    explicit TSmartControllerTree(TSmartControl *control);
    ~TSmartControllerTree() override;

    static bool CanHandle(const QString &name);

    void CreateControl() override;
    int GetAsID() override;
    void SetAsID(int Value) override;
    void SetReadOnly(bool Value) override;
    void UpdateScaling() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    bool IsEmpty() override;
    void NotifyOnResize() override;

    void Clear();
    void Update();
    void UpdateSelected();
    void UpdateCheckStates();
    void UpdateCheckState(TKVTreeItem *item);
    // Shows a tree the caller keeps (for hosts with OwnItems false).
    void AssignOwnItems(TKVTreeItem *OwnItems);
    TKVTreeItem *FirstItem();
    TKVTreeItem *NextItem(TKVTreeItem *item);
    TKVTreeItem *PrevItem(TKVTreeItem *item);
    TRect GetItemRect(TKVTreeItem *item);

    TVirtualStringTree *Tree() const { return FTree.data(); }
    TKVTreeItem *Items() const { return FTreeItems; }
    TCustomImageList *Images() const;
    void SetImages(TCustomImageList *value);
    TKVTreeItem *Selected() const;
    void SetSelected(TKVTreeItem *item);
    QObject *SelectedObj() const;
    void SetSelectedObj(QObject *obj);

    TTreeItemCheckedEvent OnTreeItemChecked;

private:
    TKVTreeItem *ItemOfNode(TVirtualNode *Node) const;
    TVirtualNode *NodeOfItem(TKVTreeItem *item) const;
    bool OwnItems() const;
    void AddAllFilter();
    // Read-only off for the change, as it was afterwards.
    void Writable(const std::function<void()> &change);

    int FUpdating = 0;
    QPointer<TVirtualStringTree> FTree; // belongs to the host
    TKVTreeItem *FTreeItems = nullptr;
    std::unique_ptr<TKVTreeItem> FOwnedItems;
    bool FIsCreating = true;
};

// Adds the controller to the program-wide registry; once.
void RegisterSmartControllerTree();
