#include "Kestrane.Tools.Viduzav.Grid.Painter.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "SmartSkins.h"

IFormMainTaskLinks::~IFormMainTaskLinks() = default;

TTaskBadge::TTaskBadge(int AColIndex) : TCellBadge(AColIndex) {}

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
    if (!link)
        return;
    FWidth = link->Width();
    FHeight = link->Height();
    FColor = link->Color();
    FColorText = link->ColorText();
    FText = link->Text();
}

void TTaskBadge::UpdateBounds(const TRect &ARect)
{
    // The padding of the headline's right cell keeps the badge off the cell
    // border; the lengths are kept at 96 dpi, which is the grid's resolution.
    TRect padded = ARect;
    if (KestraneMinutesDataModule) {
        const TRect padding = KestraneMinutesDataModule->skHead1Right->Padding().ToRect();
        padded = TRect(ARect.Left + padding.Left, ARect.Top + padding.Top, ARect.Right - padding.Right,
                       ARect.Bottom - padding.Bottom);
    }
    FBounds = TRect(padded.Right - FWidth, padded.Bottom - FHeight + 2, padded.Right, padded.Bottom + 2);
}

void TTaskBadge::Draw(TGridCanvas *ACanvas, const TPoint &Origin)
{
    TRect bounds = FBounds;
    bounds.Offset(Origin.X, Origin.Y);
    // The cell painters after this one find the canvas as they left it.
    ACanvas->Save();
    ACanvas->Pen.Style = psClear;
    ACanvas->Brush.Style = bsSolid;
    ACanvas->Brush.Color = FColor;
    ACanvas->RoundRect(bounds, 3, 3);
    ACanvas->Brush.Style = bsClear;
    ACanvas->Font.Color = FColorText;
    ACanvas->Font.Size = 8;
    ACanvas->Font.Style = 0;
    bounds.Top += 1;
    ACanvas->DrawText(FText, bounds, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
    ACanvas->Restore();
}

void TTaskBadge::MouseDown(Qt::MouseButton, TShiftState, int X, int Y, bool &Handled)
{
    Handled = FBounds.Contains(TPoint(X, Y));
    if (!Handled)
        return;
    if (TTaskItemLink *link = FindLink())
        link->OpenLink();
}

void TTaskBadge::MouseMove(TShiftState, int X, int Y, bool &Handled)
{
    Handled = FBounds.Contains(TPoint(X, Y));
    if (Handled && Owner())
        Owner()->setCursor(Qt::PointingHandCursor);
}
