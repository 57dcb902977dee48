#pragma once

#include "ImageList.h"
#include "KVPlatformGlobal.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class TPopupMenu;

// One row of a virtual string tree: the owner's reference, asked for when
// the row is first needed, and the rows below it, counted only when they
// are first needed.
struct KVPLATFORM_EXPORT TVirtualNode
{
    TVirtualNode *Parent = nullptr; // none for a top-level row
    int Index = 0; // among its siblings
    void *Data = nullptr;
    bool Initialized = false;
    bool ChildrenInitialized = false;
    bool HasChildren = false;
    bool CheckBox = false;
    bool Checked = false;
    std::vector<std::unique_ptr<TVirtualNode>> Children;
};

// A tree view whose rows hold one reference each and ask their owner for
// everything they show: text, a static second text, picture, bold text,
// background, check box. Rows are made lazily from counts; a sorted view
// orders siblings by the owner's comparison when it makes them.
class KVPLATFORM_EXPORT TVirtualStringTree : public QTreeView
{
    Q_OBJECT
public:
    explicit TVirtualStringTree(QWidget *parent = nullptr);
    ~TVirtualStringTree() override;

    int RootNodeCount() const { return int(FRoot.size()); }
    // A new count drops every row.
    void SetRootNodeCount(int value);
    TVirtualNode *GetFirst();
    // Depth first: children before siblings; none at the end.
    TVirtualNode *GetNext(TVirtualNode *Node);
    TVirtualNode *GetPrevious(TVirtualNode *Node);
    void InitNode(TVirtualNode *Node);
    void *NodeData(TVirtualNode *Node);

    TVirtualNode *GetFirstSelected() const;
    TVirtualNode *FocusedNode() const;
    // Selects and focuses the row, expanding its parents and scrolling it
    // into view.
    void SelectNode(TVirtualNode *Node);
    void SetCheckState(TVirtualNode *Node, bool Checked);
    void FullExpand();
    void InvalidateNode(TVirtualNode *Node);
    // The rectangle of the row's text in the client area.
    TRect GetDisplayRect(TVirtualNode *Node) const;

    void BeginUpdate();
    void EndUpdate();

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    void SetShowStaticText(bool value) { FShowStaticText = value; }
    void SetShowButtons(bool value);
    void SetShowRoot(bool value) { setRootIsDecorated(value); }
    void SetBorder(bool value);
    // Only a raised bevel at the right.
    void SetRightBevelOnly();
    void SetSorted(bool value) { FSorted = value; }
    void SetImages(TCustomImageList *value);
    TCustomImageList *Images() const { return FImages.data(); }
    void SetPopupMenu(TPopupMenu *menu) { FPopupMenu = menu; }

    // Data of a new row; the flags start false.
    std::function<void(TVirtualNode *Node, void *&Data, bool &HasChildren, bool &CheckBox, bool &Checked)> OnInitNode;
    std::function<int(TVirtualNode *Node)> OnInitChildren;
    std::function<QString(TVirtualNode *Node, bool StaticText)> OnGetText;
    std::function<int(TVirtualNode *Node)> OnGetImageIndex;
    std::function<bool(TVirtualNode *Node)> OnPaintTextBold;
    // The cell's background; clNone leaves the view's.
    std::function<TColor(TVirtualNode *Node)> OnBeforeCellPaint;
    // The user toggled the check box; the row shows the new state already.
    std::function<void(TVirtualNode *Node)> OnChecked;
    std::function<int(TVirtualNode *A, TVirtualNode *B)> OnCompareNodes;
    // The selection changed; Node is the first selected row or none.
    std::function<void(TVirtualNode *Node)> OnChange;
    std::function<void()> OnDblClick;

    // Used by the view's model.
    std::vector<std::unique_ptr<TVirtualNode>> &ChildrenOf(TVirtualNode *Parent);
    bool ShowStaticText() const { return FShowStaticText; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    class TModel;
    class TDelegate;
    friend class TModel;

    QModelIndex IndexOf(TVirtualNode *Node) const;
    TVirtualNode *NodeOf(const QModelIndex &index) const;
    void Rebuild(const std::function<void()> &change);

    TModel *FModel;
    std::vector<std::unique_ptr<TVirtualNode>> FRoot;
    QPointer<TCustomImageList> FImages;
    QPointer<TPopupMenu> FPopupMenu;
    int FUpdateCount = 0;
    bool FReadOnly = false;
    bool FShowStaticText = false;
    bool FSorted = false;
};
