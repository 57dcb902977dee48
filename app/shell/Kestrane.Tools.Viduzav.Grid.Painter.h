#pragma once

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QString>

class TTaskItemLink;

class TTaskItemLinkList;

// The main window as the task badges see it: the owner of the task-link
// list in which a row's entry finds its link by its GUID.
class IFormMainTaskLinks
{
public:
    virtual ~IFormMainTaskLinks();
    // None while the window has no list.
    virtual TTaskItemLinkList *TaskTrackingList() const = 0;
};

// The marker in the status cell that shows the state of an entry's task and
// opens the task when clicked.
class TTaskBadge : public TCellBadge
{
public:
    explicit TTaskBadge(int colIndex);

    void Update() override;
    void UpdateBounds(const TRect &rect) override;
    void Draw(TGridCanvas *canvas, const TPoint &Origin) override;
    void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y, bool &Handled) override;
    void MouseMove(TShiftState Shift, int X, int Y, bool &Handled) override;

    IFormMainTaskLinks *MainForm() const { return FMainForm; }
    void SetMainForm(IFormMainTaskLinks *Value) { FMainForm = Value; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TColor Color() const { return FColor; }
    TColor ColorText() const { return FColorText; }
    const QString &Text() const { return FText; }

private:
    // The task link of the row's entry in the main window's list; none when
    // the row holds no entry or the list has no link for it.
    TTaskItemLink *FindLink() const;

    int FWidth = 80;
    int FHeight = 17;
    IFormMainTaskLinks *FMainForm = nullptr;
    TColor FColor = clBlack;
    TColor FColorText = clWhite;
    QString FText;
};
