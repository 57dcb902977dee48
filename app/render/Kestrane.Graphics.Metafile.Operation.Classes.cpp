/*
 * Replays single recorded calls on a real canvas. Play decides whether an operation is needed,
 * applies its stored attributes, then lets the subclass's PlayOn issue the matching canvas call.
 * Subclasses with a rectangle can be skipped by the clip test.
 */
#include "Kestrane.Graphics.Metafile.Operation.Classes.h"

#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

// Rounds to a whole size: 12 becomes 32 (31.8).
int Metafile::ScaledFontSize(int size) { return int(Round(size * FontFactor)); }

namespace {
bool Touches(const TRect &rect, const TRect &clipRect)
{
    TRect dummy;
    return IntersectRect(dummy, rect, clipRect);
}
} // namespace

TKVMetaFileObject::TKVMetaFileObject() = default;
TKVMetaFileObject::~TKVMetaFileObject() = default;

void TKVMetaFileObject::ApplyAttributes(TCanvas *canvas) const
{
    canvas->Pen = FPen;
    canvas->Brush = FBrush;
    canvas->Font = FFont;
    // Scales from the stored point size, so repeated replays don't compound the factor.
    canvas->Font.Size = Metafile::ScaledFontSize(FFont.Size);
}

// Moves and lines keep this default, so clipping cannot drop one half of a pair.
bool TKVMetaFileObject::Intersects(const TRect &) const { return true; }

void TKVMetaFileObject::Play(TCanvas *canvas, const TRect &clipRect) const
{
    if (!CanPlay())
        return;
    // A clip rectangle without area means no filtering. Skipped operations leave the canvas
    // attributes untouched.
    if (clipRect.Width() > 0 && clipRect.Height() > 0 && !Intersects(clipRect))
        return;
    ApplyAttributes(canvas);
    PlayOn(canvas);
}

void TKVMetaFileObjectMoveTo::PlayOn(TCanvas *canvas) const { canvas->MoveTo(FX, FY); }

void TKVMetaFileObjectLineTo::PlayOn(TCanvas *canvas) const { canvas->LineTo(FX, FY); }

void TKVMetaFileObjectDraw::SetGraphic(const QImage &graphic)
{
    // Plain assignment would share pixel data; copy detaches it.
    FGraphic = graphic.copy();
    // A null source is accepted and CanPlay later skips it; only a failed copy raises.
    if (FGraphic.isNull() && !graphic.isNull())
        throw Exception(QStringLiteral("Out of memory"));
}

void TKVMetaFileObjectDraw::PlayOn(TCanvas *canvas) const { canvas->Draw(FX, FY, FGraphic); }

void TKVMetaFileObjectStretchDraw::PlayOn(TCanvas *canvas) const { canvas->StretchDraw(FRect, FGraphic, FSource); }

bool TKVMetaFileObjectStretchDraw::Intersects(const TRect &clipRect) const { return Touches(FRect, clipRect); }

void TKVMetaFileObjectRect::PlayOn(TCanvas *canvas) const { canvas->Rectangle(FRect); }

bool TKVMetaFileObjectRect::Intersects(const TRect &clipRect) const { return Touches(FRect, clipRect); }

void TKVMetaFileObjectFillRect::PlayOn(TCanvas *canvas) const { canvas->FillRect(FRect); }

void TKVMetaFileObjectRoundRect::PlayOn(TCanvas *canvas) const { canvas->RoundRect(FRect, FCX, FCY); }

void TKVMetaFileObjectTextOut::PlayOn(TCanvas *canvas) const { canvas->TextOut(FX, FY, FText); }

void TKVMetaFileObjectTextRectFormat::PlayOn(TCanvas *canvas) const
{
    // DrawText takes a modifiable rectangle, so a local copy keeps the recorded one intact for the
    // next replay.
    TRect r = FRect;
    canvas->DrawText(FText, r, FTextFormat);
}

bool TKVMetaFileObjectTextRectFormat::Intersects(const TRect &clipRect) const { return Touches(FRect, clipRect); }

void TKVMetaFileObjectTextRect::PlayOn(TCanvas *canvas) const { canvas->TextRect(FRect, FX, FY, FText); }

bool TKVMetaFileObjectTextRect::Intersects(const TRect &clipRect) const { return Touches(FRect, clipRect); }
