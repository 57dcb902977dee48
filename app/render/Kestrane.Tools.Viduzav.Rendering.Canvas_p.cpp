#include "Kestrane.Tools.Viduzav.Rendering.Canvas_p.h"

#include "rtl/Canvas.h"

namespace RenderCanvas {

namespace {

const unsigned kTextFormat = DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_TOP;

unsigned Format(bool AWordBreak, TRenderItemAlignment AAlignment, bool AClip)
{
    unsigned f = kTextFormat | (AWordBreak ? DT_WORDBREAK : DT_SINGLELINE);
    if (!AClip)
        f |= DT_NOCLIP;
    if (AAlignment == riaRight)
        f |= DT_RIGHT;
    else if (AAlignment == riaCenter)
        f |= DT_CENTER;
    return f;
}

// Measures on the canvas the layout is made for. A canvas that measures in
// its own way (the recorder scales its fonts) says so by being a measurer
// itself; without any canvas a measuring canvas at 96 dpi stands in.
class TCanvasMeasurer : public TRenderTextMeasurer
{
public:
    int TextHeight(TCanvas *ACanvas, const TFont &AFont, const QString &AText, int AWidth, bool AWordBreak) override
    {
        if (auto *own = dynamic_cast<TRenderTextMeasurer *>(ACanvas))
            return own->TextHeight(ACanvas, AFont, AText, AWidth, AWordBreak);
        TCanvas *canvas = ACanvas ? ACanvas : &FFallback;
        canvas->Font = AFont;
        TRect r(0, 0, AWidth, 1);
        canvas->DrawText(AText, r, Format(AWordBreak, riaLeft, false) | DT_CALCRECT);
        return r.Height();
    }

private:
    TCanvas FFallback {96};
};

} // namespace

void SetFont(TCanvas *ACanvas, const TFont &AFont) { ACanvas->Font = AFont; }

void SetPen(TCanvas *ACanvas, const TPen &APen) { ACanvas->Pen = APen; }

void SetBrushColor(TCanvas *ACanvas, TColor AColor) { ACanvas->Brush.Color = AColor; }

void SetBrushClear(TCanvas *ACanvas) { ACanvas->Brush.Style = bsClear; }

void FillAndOutline(TCanvas *ACanvas, const TBrush &ABrush, const TPen &APen, const TRect &ARect)
{
    ACanvas->Brush = ABrush;
    ACanvas->Pen = APen;
    ACanvas->Rectangle(ARect);
}

void Line(TCanvas *ACanvas, int X1, int Y1, int X2, int Y2)
{
    ACanvas->MoveTo(X1, Y1);
    ACanvas->LineTo(X2, Y2);
}

void DrawText(TCanvas *ACanvas, const TRect &ARect, const QString &AText, bool AWordBreak,
              TRenderItemAlignment AAlignment, bool AClip)
{
    TRect r = ARect;
    ACanvas->DrawText(AText, r, Format(AWordBreak, AAlignment, AClip));
}

TRenderTextMeasurer *DefaultMeasurer()
{
    // Never destroyed: its fonts must not outlive the application object
    // in the order statics happen to be torn down.
    static TCanvasMeasurer *measurer = new TCanvasMeasurer;
    return measurer;
}

} // namespace RenderCanvas
