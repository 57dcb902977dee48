#include "Kestrane.Graphics.Metafile.Operation.Classes.h"

#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "rtl/SysUtils.h"

int Metafile::ScaledFontSize(int ASize) { return int(Round(ASize * FontFactor)); }

namespace {
bool Touches(const TRect &ARect, const TRect &AClipRect)
{
    TRect dummy;
    return IntersectRect(dummy, ARect, AClipRect);
}
} // namespace

TKVMetaFileObject::TKVMetaFileObject() = default;
TKVMetaFileObject::~TKVMetaFileObject() = default;

void TKVMetaFileObject::ApplyAttributes(TCanvas *ACanvas) const
{
    ACanvas->Pen = FPen;
    ACanvas->Brush = FBrush;
    ACanvas->Font = FFont;
    ACanvas->Font.Size = Metafile::ScaledFontSize(FFont.Size);
}

bool TKVMetaFileObject::Intersects(const TRect &) const { return true; }

void TKVMetaFileObject::Play(TCanvas *ACanvas, const TRect &AClipRect) const
{
    if (!CanPlay())
        return;
    if (AClipRect.Width() > 0 && AClipRect.Height() > 0 && !Intersects(AClipRect))
        return;
    ApplyAttributes(ACanvas);
    PlayOn(ACanvas);
}

void TKVMetaFileObjectMoveTo::PlayOn(TCanvas *ACanvas) const { ACanvas->MoveTo(FX, FY); }

void TKVMetaFileObjectLineTo::PlayOn(TCanvas *ACanvas) const { ACanvas->LineTo(FX, FY); }

void TKVMetaFileObjectDraw::SetGraphic(const QImage &AGraphic)
{
    FGraphic = AGraphic.copy();
    if (FGraphic.isNull() && !AGraphic.isNull())
        throw Exception(QStringLiteral("Out of memory"));
}

void TKVMetaFileObjectDraw::PlayOn(TCanvas *ACanvas) const { ACanvas->Draw(FX, FY, FGraphic); }

void TKVMetaFileObjectStretchDraw::PlayOn(TCanvas *ACanvas) const { ACanvas->StretchDraw(FRect, FGraphic, FSource); }

bool TKVMetaFileObjectStretchDraw::Intersects(const TRect &AClipRect) const { return Touches(FRect, AClipRect); }

void TKVMetaFileObjectRect::PlayOn(TCanvas *ACanvas) const { ACanvas->Rectangle(FRect); }

bool TKVMetaFileObjectRect::Intersects(const TRect &AClipRect) const { return Touches(FRect, AClipRect); }

void TKVMetaFileObjectFillRect::PlayOn(TCanvas *ACanvas) const { ACanvas->FillRect(FRect); }

void TKVMetaFileObjectRoundRect::PlayOn(TCanvas *ACanvas) const { ACanvas->RoundRect(FRect, FCX, FCY); }

void TKVMetaFileObjectTextOut::PlayOn(TCanvas *ACanvas) const { ACanvas->TextOut(FX, FY, FText); }

void TKVMetaFileObjectTextRectFormat::PlayOn(TCanvas *ACanvas) const
{
    TRect r = FRect;
    ACanvas->DrawText(FText, r, FTextFormat);
}

bool TKVMetaFileObjectTextRectFormat::Intersects(const TRect &AClipRect) const { return Touches(FRect, AClipRect); }

void TKVMetaFileObjectTextRect::PlayOn(TCanvas *ACanvas) const { ACanvas->TextRect(FRect, FX, FY, FText); }

bool TKVMetaFileObjectTextRect::Intersects(const TRect &AClipRect) const { return Touches(FRect, AClipRect); }
