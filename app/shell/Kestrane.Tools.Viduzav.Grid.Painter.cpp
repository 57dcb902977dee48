/*
 * Draws a small coloured label in a grid cell for a tracked task and opens the task's link when it
 * is clicked. The link is looked up by the entry's GUID on each use and never stored. Update
 * copies its size, colours and text, UpdateBounds turns the size into a rectangle, and drawing and
 * mouse handling rely on that rectangle, so they need both to have run.
 */
#include "Kestrane.Tools.Viduzav.Grid.Painter.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "SmartSkins.h"

IFormMainTaskLinks::~IFormMainTaskLinks() = default;

TTaskBadge::TTaskBadge(int colIndex) : TCellBadge(colIndex) {}

TTaskItemLink *TTaskBadge::FindLink() const
{
    if (!FMainForm || !RowData())
        return nullptr;
    const TTaskItemLinkList *links = FMainForm->TaskTrackingList();
    const TMinutesItem *entry = RowData()->Data().As<TMinutesItem>();
    return links && entry ? links->FindByGUID(entry->GUID()) : nullptr;
}

void TTaskBadge::Update()
{
    const TTaskItemLink *link = FindLink();
    // Without a link the values copied earlier stay as they are.
    if (!link)
        return;
    FWidth = link->Width();
    FHeight = link->Height();
    FColor = link->Color();
    FColorText = link->ColorText();
    FText = link->Text();
}

void TTaskBadge::UpdateBounds(const TRect &rect)
{
    // The padding of the headline's right cell keeps the badge off the cell
    // border; the lengths are kept at 96 dpi, which is the grid's resolution.
    TRect padded = rect;
    if (KestraneMinutesDataModule) {
        const TRect padding = KestraneMinutesDataModule->skHead1Right->Padding().ToRect();
        padded = TRect(rect.Left + padding.Left, rect.Top + padding.Top, rect.Right - padding.Right,
                       rect.Bottom - padding.Bottom);
    }
    // Right-aligned at the bottom, 2 lower than the padding allows: with a padded right edge of
    // 200 and width 50 it spans 150 to 200.
    FBounds = TRect(padded.Right - FWidth, padded.Bottom - FHeight + 2, padded.Right, padded.Bottom + 2);
}

void TTaskBadge::Draw(TGridCanvas *canvas, const TPoint &Origin)
{
    TRect bounds = FBounds;
    bounds.Offset(Origin.X, Origin.Y);
    // The cell painters after this one find the canvas as they left it.
    canvas->Save();
    canvas->Pen.Style = psClear;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = FColor;
    canvas->RoundRect(bounds, 3, 3);
    canvas->Brush.Style = bsClear;
    canvas->Font.Color = FColorText;
    canvas->Font.Size = 8;
    canvas->Font.Style = 0;
    bounds.Top += 1;
    canvas->DrawText(FText, bounds, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
    canvas->Restore();
}

void TTaskBadge::MouseDown(Qt::MouseButton, TShiftState, int X, int Y, bool &Handled)
{
    Handled = FBounds.Contains(TPoint(X, Y));
    if (!Handled)
        return;
    // The press counts as handled even if the link is gone by now.
    if (TTaskItemLink *link = FindLink())
        link->OpenLink();
}

void TTaskBadge::MouseMove(TShiftState, int X, int Y, bool &Handled)
{
    Handled = FBounds.Contains(TPoint(X, Y));
    if (Handled && Owner())
        Owner()->setCursor(Qt::PointingHandCursor);
}
