#pragma once

// The few canvas calls the layout engine makes, in one place.

#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

class TCanvas;

namespace RenderCanvas {

void SetFont(TCanvas *ACanvas, const TFont &AFont);
void SetPen(TCanvas *ACanvas, const TPen &APen);
void SetBrushColor(TCanvas *ACanvas, TColor AColor);
void SetBrushClear(TCanvas *ACanvas);
// Fills ARect with ABrush and outlines it with APen (the platform's Rectangle).
void FillAndOutline(TCanvas *ACanvas, const TBrush &ABrush, const TPen &APen, const TRect &ARect);
void Line(TCanvas *ACanvas, int X1, int Y1, int X2, int Y2);
// Draws AText in ARect with word break (or on one line), tabs expanded, no
// prefix, edit-control breaking, top, aligned as asked; AClip clips to ARect.
void DrawText(TCanvas *ACanvas, const TRect &ARect, const QString &AText, bool AWordBreak,
              TRenderItemAlignment AAlignment, bool AClip);
// Measures on the canvas with the same flags as DrawText.
TRenderTextMeasurer *DefaultMeasurer();

} // namespace RenderCanvas
