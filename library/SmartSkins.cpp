/*
 * Paints a skin item's background, draws and measures the text on it, and copies the look between
 * items. Draw and the text methods are separate calls, so the background has to be painted first
 * or it would cover the text. Each method that draws or measures text first passes the canvas,
 * FFont and ppi to PrepareSkinText, so no earlier call has to set up the font. The fields are
 * plain values that Clear resets and the Assign methods overwrite.
 */
#include "SmartSkins.h"

#include "SmartGraphics.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <algorithm>

using namespace SmartGraphics;

TSmartSkinItem::TSmartSkinItem(QObject *owner) : QObject(owner) { Clear(); }

TSmartSkinItem::~TSmartSkinItem() = default;

// The constructor and Assign with a null source both rely on this, so a new field needs its
// default here too. An empty bitmap together with clNone makes Draw paint nothing.
void TSmartSkinItem::Clear()
{
    FBitmap = TBitmap();
    FMargins = TSmartSkinRect();
    FPadding = TSmartSkinRect();
    FColor = clNone;
    FSize = TSmartSkinPoint();
    FSpacing = TSmartSkinPoint();
    FFont = TFont();
    FFont.Name = QStringLiteral("Segoe UI");
    FFont.Size = 8;
    FFont.Color = clBlack;
    FFont.Style = 0;
}

void TSmartSkinItem::Draw(TCanvas *Canvas, const TRect &rect, int ppi) const
{
    if (FBitmap.Empty()) {
        if (FColor != clNone) {
            Canvas->Brush.Color = FColor;
            Canvas->Brush.Style = bsSolid;
            Canvas->FillRect(rect);
        }
        return;
    }
    DrawNineSlice(Canvas, FBitmap, FMargins.ToRect(), rect, ppi);
}

void TSmartSkinItem::DrawTextEx(TCanvas *Canvas, const TRect &rect, const QString &Text, TAlignment alignments,
                                TVerticalAlignment verticalAlignments, bool MultiLine, int ppi) const
{
    PrepareSkinText(Canvas, FFont, ppi);
    TRect r = PaddingDecreased(rect, ppi);
    // DT_NOPREFIX keeps an ampersand in the text as an ordinary character instead of an underline
    // mark.
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | AlignmentFlags(alignments, verticalAlignments);
    flags |= MultiLine ? DT_WORDBREAK : (DT_SINGLELINE | DT_END_ELLIPSIS);
    Canvas->DrawText(Text, r, flags);
}

void TSmartSkinItem::TextRect(TCanvas *Canvas, const TRect &Rect, const QString &Text, unsigned TextFormat,
                              int ppi) const
{
    PrepareSkinText(Canvas, FFont, ppi);
    TRect r = PaddedRect(Rect, FPadding.ToRect(), 96);
    Canvas->TextRect(r, Text, TextFormat);
}

TRect TSmartSkinItem::CalcTextRect(TCanvas *Canvas, const TRect &Rect, const QString &Text, unsigned TextFormat,
                                   int ppi) const
{
    PrepareSkinText(Canvas, FFont, ppi);
    return CalcPaddedTextRect(Canvas, Rect, FPadding.ToRect(), Text, TextFormat);
}

// The padding is scaled from 96 ppi: at 144 ppi a padding of 4 becomes 6, so a Width of 200 leaves
// 188 for the text. If the wrapped text is then 40 high, the result is 6 + 40 + 6 = 52, or 60 with
// a bitmap 60 high.
int TSmartSkinItem::GetMinHeight(TCanvas *Canvas, int Width, const QString &Text, int ppi) const
{
    PrepareSkinText(Canvas, FFont, ppi);
    const int left = MulDiv(FPadding.Left, ppi, 96);
    const int top = MulDiv(FPadding.Top, ppi, 96);
    const int right = MulDiv(FPadding.Right, ppi, 96);
    const int bottom = MulDiv(FPadding.Bottom, ppi, 96);
    TRect r(left, 0, Width - right, 0);
    // DT_CALCRECT only measures and stores the needed height in r; the other flags match those of
    // DrawTextEx with MultiLine, so both wrap alike.
    Canvas->DrawText(Text, r, DT_WORDBREAK | DT_CALCRECT | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
    const int height = top + r.Height() + bottom;
    return std::max(height, FBitmap.Height());
}

TRect TSmartSkinItem::PaddingDecreased(const TRect &rect, int ppi) const
{
    return PaddedRect(rect, FPadding.ToRect(), ppi);
}

void TSmartSkinItem::Assign(const TSmartSkinItem *Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (Source == this)
        return;
    FBitmap = Source->FBitmap;
    FMargins = Source->FMargins;
    FPadding = Source->FPadding;
    FFont = Source->FFont;
    FSize = Source->FSize;
    FSpacing = Source->FSpacing;
    FColor = Source->FColor;
}

void TSmartSkinItem::Assign(const TSkinItem &Source)
{
    FBitmap = Source.Bitmap();
    FMargins.SetRect(Source.Margins());
    FPadding.SetRect(Source.Padding());
    FFont = Source.Font();
    FSize.SetPoint(Source.Size());
    FSpacing.SetPoint(Source.Spacing());
}

void TSmartSkinItem::AssignTo(TSkinItem &Dest) const
{
    Dest.SetBitmap(FBitmap);
    Dest.SetMargins(FMargins.Left, FMargins.Top, FMargins.Right, FMargins.Bottom);
    Dest.SetPadding(FPadding.Left, FPadding.Top, FPadding.Right, FPadding.Bottom);
    Dest.Font() = FFont;
    Dest.SetSize(FSize.X, FSize.Y);
    Dest.SetSpacing(FSpacing.X, FSpacing.Y);
    Dest.SetColor(clNone);
}
