#include "Kestrane.Tools.Viduzav.Rendering.Canvas_p.h"

#include "rtl/Canvas.h"

namespace RenderCanvas {

namespace {

const unsigned kTextFormat = DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_TOP;

unsigned Format(bool wordBreak, TRenderItemAlignment alignment, bool clip)
{
    unsigned f = kTextFormat | (wordBreak ? DT_WORDBREAK : DT_SINGLELINE);
    if (!clip)
        f |= DT_NOCLIP;
    if (alignment == riaRight)
        f |= DT_RIGHT;
    else if (alignment == riaCenter)
        f |= DT_CENTER;
    return f;
}

// Measures on the canvas the layout is made for. A canvas that measures in
// its own way (the recorder scales its fonts) says so by being a measurer
// itself; without any canvas a measuring canvas at 96 dpi stands in.
class TCanvasMeasurer : public TRenderTextMeasurer
{
public:
    int TextHeight(TCanvas *canvas, const TFont &font, const QString &text, int width, bool wordBreak) override
    {
        if (auto *own = dynamic_cast<TRenderTextMeasurer *>(canvas))
            return own->TextHeight(canvas, font, text, width, wordBreak);
        TCanvas *target = canvas ? canvas : &FFallback;
        target->Font = font;
        TRect r(0, 0, width, 1);
        target->DrawText(text, r, Format(wordBreak, riaLeft, false) | DT_CALCRECT);
        return r.Height();
    }

private:
    TCanvas FFallback {96};
};

} // namespace

void SetFont(TCanvas *canvas, const TFont &font) { canvas->Font = font; }

void SetPen(TCanvas *canvas, const TPen &pen) { canvas->Pen = pen; }

void SetBrushColor(TCanvas *canvas, TColor color) { canvas->Brush.Color = color; }

void SetBrushClear(TCanvas *canvas) { canvas->Brush.Style = bsClear; }

void FillAndOutline(TCanvas *canvas, const TBrush &brush, const TPen &pen, const TRect &rect)
{
    canvas->Brush = brush;
    canvas->Pen = pen;
    canvas->Rectangle(rect);
}

void Line(TCanvas *canvas, int X1, int Y1, int X2, int Y2)
{
    canvas->MoveTo(X1, Y1);
    canvas->LineTo(X2, Y2);
}

void DrawText(TCanvas *canvas, const TRect &rect, const QString &text, bool wordBreak, TRenderItemAlignment alignment,
              bool clip)
{
    TRect r = rect;
    canvas->DrawText(text, r, Format(wordBreak, alignment, clip));
}

TRenderTextMeasurer *DefaultMeasurer()
{
    // Never destroyed: its fonts must not outlive the application object
    // in the order statics happen to be torn down.
    static TCanvasMeasurer *measurer = new TCanvasMeasurer;
    return measurer;
}

} // namespace RenderCanvas
