/*
 * Draws a document's entries from top to bottom on a small fixed page and stops when the page is
 * full. The bitmap overload only supplies an image and a canvas, and leaves the drawing to the
 * canvas overload.
 */
#include "Kestrane.Tools.Viduzav.Classes.Preview.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "rtl/Canvas.h"
#include "rtl/Imaging.h"

#include <QImage>

void DrawMinutesPreview(const TMinutesData &minutesData, TCanvas &canvas)
{
    const int width = MinutesPreviewWidth;
    const int height = MinutesPreviewHeight;
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(0, 0, width, height);
    canvas.Pen.Color = RGB(172, 172, 172);
    canvas.Font.Name = QStringLiteral("Small Font");
    canvas.Font.Color = RGB(60, 60, 60);

    const TMinutesItemsList *items = minutesData.Items();
    int y = 0;
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        if (item->Kind() == ikHeadline1) {
            canvas.Font.Size = 6;
            if (y > 0)
                y += 3;
        } else {
            canvas.Font.Size = item->Kind() == ikHeadline2 ? 5 : 3;
        }
        // DT_CALCRECT draws nothing and adjusts the rectangle to the wrapped text, so the entry's
        // height is read from it. The drawing below needs a fresh rectangle with the page's full
        // bounds.
        TRect measured(8, 10 + y, width - 8, height - 10);
        canvas.DrawText(item->Text(), measured, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        const int h = measured.Bottom - measured.Top;
        TRect area(8, 10 + y, width - 8, height - 10);
        canvas.DrawText(item->Text(), area, DT_WORDBREAK | DT_NOPREFIX);
        y += h + 2;
        if (item->Kind() == ikHeadline1 && i < items->Count() - 1) {
            canvas.MoveTo(8, y + h - 3);
            canvas.LineTo(width - 8, y + h - 3);
            y += 3;
        }
        // With a height of 202, entries stop once y exceeds 192.
        if (y > height - 10)
            break;
    }
}

void DrawMinutesPreview(const TMinutesData &minutesData, TBitmap &bitmap)
{
    QImage image(MinutesPreviewWidth, MinutesPreviewHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        // The inner block ends the canvas before the finished image is handed to the bitmap.
        TCanvas canvas(&image);
        DrawMinutesPreview(minutesData, canvas);
    }
    bitmap.SetImage(image);
}
