// Painting the grid: the rows in view, each cell through the owner's
// painter with its badges above, and the grid lines when they are on.

#include "Kestrane.Tools.Viduzav.Grid.h"

#include "Kestrane.Tools.Viduzav.Grid_p.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr TColor GridLineColor = clSilver;

} // namespace

// Painting ---------------------------------------------------------------------------

void TCustomSmartGrid::paintEvent(QPaintEvent *event)
{
    if (FRefreshNeeded) {
        UpdateHeights();
        FRefreshNeededEditor = true;
    }
    // Rows come into view before their slice measured them.
    MeasureRowsInView();
    if (FRefreshNeededEditor && FGridMode == gmEdit && FInplaceEdit && FInplaceRow >= 0)
        FInplaceEdit->UpdateLoc(FInplaceRow, FInplaceCol);
    FRefreshNeededEditor = false;

    QPainter painter(viewport());
    TCanvas canvas(&painter);
    FCanvas = &canvas;
    DoPaint(canvas, event->rect());
    FCanvas = nullptr;
    PaintDone();
}

void TCustomSmartGrid::DoPaint(TCanvas &canvas, const QRect &Area)
{
    canvas.Brush.Color = FColor;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect::fromQRect(Area));
    if (RowCount() == 0 || ColCount() == 0)
        return;
    const int vpos = FVertScrollBar->Position();
    const int hpos = FHorzScrollBar->Position();
    const int areaTop = Area.top();
    const int areaBottom = Area.top() + Area.height();
    const int areaLeft = Area.left();
    const int areaRight = Area.left() + Area.width();

    // Only the rows in view are visited: the first is found through the sums.
    const int first = FHeights->RowAt(qint64(vpos) + std::max(0, areaTop));
    if (first < 0)
        return;
    int y = RowTop(first) - vpos;
    for (int r = first; r < RowCount() && y < areaBottom; ++r) {
        const int height = FHeights->Height(r);
        if (height > 0 && y + height > areaTop) {
            TRowData *row = FRowData[size_t(r)].get();
            int x = -hpos;
            for (int c = 0; c < ColCount() && x < areaRight; ++c) {
                const int width = FColumns[size_t(c)].Width;
                if (width > 0 && x + width > areaLeft) {
                    // Grid lines take the last pixel of each cell, so the
                    // painted cells stay where hit tests and the editor expect them.
                    TRect cell(x, y, x + width, y + height);
                    if (FShowBorder) {
                        cell.Right -= 1;
                        cell.Bottom -= 1;
                    }
                    if (OnDrawCell)
                        OnDrawCell(this, r, c, cell);
                    for (const auto &badge : *row->CellBadges())
                        if (badge->Visible() && badge->ColIndex() == c)
                            badge->Draw(FCanvas, TPoint(x, y));
                    if (FShowBorder) {
                        canvas.Pen.Color = GridLineColor;
                        canvas.Pen.Style = psSolid;
                        canvas.Pen.Width = 1;
                        canvas.MoveTo(x + width - 1, y);
                        canvas.LineTo(x + width - 1, y + height);
                        canvas.MoveTo(x, y + height - 1);
                        canvas.LineTo(x + width, y + height - 1);
                    }
                }
                x += width;
            }
        }
        y += height;
    }
}
