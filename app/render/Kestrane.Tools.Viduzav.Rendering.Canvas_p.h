#pragma once

// The few canvas calls the layout engine makes, in one place.

#include "Kestrane.Tools.Viduzav.Rendering.Base.h"

class TCanvas;

namespace RenderCanvas {

void SetFont(TCanvas *canvas, const TFont &font);
void SetPen(TCanvas *canvas, const TPen &pen);
void SetBrushColor(TCanvas *canvas, TColor color);
void SetBrushClear(TCanvas *canvas);
// Fills rect with brush and outlines it with pen (the platform's Rectangle).
void FillAndOutline(TCanvas *canvas, const TBrush &brush, const TPen &pen, const TRect &rect);
void Line(TCanvas *canvas, int X1, int Y1, int X2, int Y2);
// Draws text in rect with word break (or on one line), tabs expanded, no
// prefix, edit-control breaking, top, aligned as asked; clip clips to rect.
void DrawText(TCanvas *canvas, const TRect &rect, const QString &text, bool wordBreak, TRenderItemAlignment alignment,
              bool clip);
// Measures on the canvas with the same flags as DrawText.
TRenderTextMeasurer *DefaultMeasurer();

} // namespace RenderCanvas
