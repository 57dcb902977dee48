#pragma once

#include "KVPlatformGlobal.h"
#include "PopupMenu.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class TCanvas;

// A flat virtual list whose owner measures and draws every row. The list
// holds only a row count and, per row, one reference the owner gives when
// the row is first needed; a row's height is asked for once and kept until
// the rows are initialised again or the width changes. Rows are addressed by
// their index; -1 is no row.
class KVPLATFORM_EXPORT TVirtualDrawList : public QTreeView
{
    Q_OBJECT
public:
    explicit TVirtualDrawList(QWidget *parent = nullptr);
    ~TVirtualDrawList() override;

    int RootNodeCount() const { return int(FNodes.size()); }
    // A new count drops every row's reference and height.
    void SetRootNodeCount(int value);
    // Asks for every row's reference and height again, keeping the selection.
    void ReinitAllNodes();
    // The row's reference, initialising the row first.
    void *NodeData(int node);
    // The row's height, measuring it first.
    int NodeHeight(int node);

    int FocusedNode() const;
    void SetFocusedNode(int node);
    int GetFirstSelected() const;
    bool Selected(int node) const;
    void SetSelected(int node, bool value);
    void ScrollIntoView(int node);
    // The row's rectangle in the client area; empty when not laid out.
    TRect GetDisplayRect(int node) const;
    int GetNodeAt(const QPoint &clientPos) const;
    int ClientWidth() const;

    // Repaints and layouts wait until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // Selection and focus rectangle are never drawn.
    void SetHideSelection(bool value);
    void SetHideFocusRect(bool value);
    // A right click selects the row under the mouse.
    void SetRightClickSelect(bool value) { FRightClickSelect = value; }
    // The selection is drawn in the focused colour whether or not the view
    // has the focus.
    void SetAlwaysFocused(bool value);
    void SetBorder(bool value);
    void SetPopupMenu(TPopupMenu *menu) { FPopupMenu = menu; }
    TPopupMenu *PopupMenu() const { return FPopupMenu; }

    TColor FocusedSelectionColor = RGB(209, 232, 255);
    TColor UnfocusedSelectionColor = clHighlight;
    TColor UnfocusedSelectionBorderColor = clHighlight;
    TColor SelectionTextColor = clHighlightText;

    // The row's reference, asked for when the row is first needed.
    std::function<void(int Node, void *&Data)> OnInitNode;
    // Sets the row's height; it starts at DefaultNodeHeight.
    std::function<void(TCanvas *Canvas, int Node, int &Height)> OnMeasureItem;
    // The background of the row, before the selection is drawn over it.
    std::function<void(TCanvas *Canvas, int Node, const TRect &CellRect)> OnBeforeCellPaint;
    // The row's content, after the selection.
    std::function<void(TCanvas *Canvas, int Node, const TRect &CellRect)> OnDrawNode;
    // The selection changed; Node is the first selected row or -1.
    std::function<void(int Node)> OnChange;
    // A click released on a row.
    std::function<void(int Node)> OnNodeClick;
    // A double click anywhere in the rows' area; Node may be -1.
    std::function<void(int Node)> OnDblClick;
    // After the view's size changed.
    std::function<void()> OnResize;

    static constexpr int DefaultNodeHeight = 18;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class TModel;
    class TDelegate;
    struct TNode
    {
        void *Data = nullptr;
        int Height = -1; // not measured
        bool Initialized = false;
    };

    TNode &Node(int node);
    // Drops the heights when the rows' width is no longer the one they were
    // measured for.
    void CheckMeasuredWidth();
    void RelayoutRows();

    TModel *FModel; // a child of the view
    std::vector<TNode> FNodes;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    QPointer<TPopupMenu> FPopupMenu;
    int FMeasuredWidth = -1;
    int FUpdateCount = 0;
    bool FLayoutPending = false;
    bool FReadOnly = false;
    bool FHideSelection = false;
    bool FHideFocusRect = false;
    bool FRightClickSelect = false;
    bool FAlwaysFocused = false;
};
