#include "Kestrane.Tools.Viduzav.Rendering.Canvas_p.h"

#include "SysUtils.h"

// Until the canvas stand-in is there, items that draw themselves draw
// nothing, and measuring text needs an injected measurer.
namespace RenderCanvas {

namespace {
class TNoCanvasMeasurer : public TRenderTextMeasurer
{
public:
    int TextHeight(TCanvas *, const TFont &, const QString &, int, bool) override
    {
        throw Exception(QStringLiteral("No canvas to measure text on"));
    }
};
} // namespace

void SetFont(TCanvas *, const TFont &) {}
void SetPen(TCanvas *, const TPen &) {}
void SetBrushColor(TCanvas *, TColor) {}
void SetBrushClear(TCanvas *) {}
void FillAndOutline(TCanvas *, const TBrush &, const TPen &, const TRect &) {}
void Line(TCanvas *, int, int, int, int) {}
void DrawText(TCanvas *, const TRect &, const QString &, bool, TRenderItemAlignment, bool) {}

TRenderTextMeasurer *DefaultMeasurer()
{
    static TNoCanvasMeasurer measurer;
    return &measurer;
}

} // namespace RenderCanvas
