#pragma once

#include "PendralGlobal.h"

#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/Types.h"

#include <QObject>
#include <QString>

#include "SmartGraphics.h"

class TCanvas;

// Left, top, right and bottom of a skin item; all 0 after creation.
struct PENDRAL_EXPORT TSmartSkinRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    void Assign(const TSmartSkinRect &Source) { *this = Source; }
    TRect ToRect() const { return TRect(Left, Top, Right, Bottom); }
    void SetRect(const TRect &r)
    {
        Left = r.Left;
        Top = r.Top;
        Right = r.Right;
        Bottom = r.Bottom;
    }
    bool operator==(const TSmartSkinRect &) const = default;
};

struct PENDRAL_EXPORT TSmartSkinPoint
{
    int X = 0;
    int Y = 0;
    void Assign(const TSmartSkinPoint &Source) { *this = Source; }
    TPoint ToPoint() const { return TPoint(X, Y); }
    void SetPoint(const TPoint &p)
    {
        X = p.X;
        Y = p.Y;
    }
    bool operator==(const TSmartSkinPoint &) const = default;
};

// A skin look placed on a form or data module: a nine-slice bitmap, or a
// fill colour when there is no bitmap, with the text's font and padding.
// Its name is the object name.
class PENDRAL_EXPORT TSmartSkinItem : public QObject, public ISkinItemSource
{
    Q_OBJECT
public:
    explicit TSmartSkinItem(QObject *owner = nullptr);
    ~TSmartSkinItem() override;

    const TSmartSkinRect &Margins() const { return FMargins; }
    void SetMargins(const TSmartSkinRect &value) { FMargins.Assign(value); }
    const TSmartSkinRect &Padding() const { return FPadding; }
    void SetPadding(const TSmartSkinRect &value) { FPadding.Assign(value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    const TFont &Font() const { return FFont; }
    TFont &Font() { return FFont; }
    void SetFont(const TFont &value) { FFont.Assign(value); }
    const TBitmap &Bitmap() const { return FBitmap; }
    TBitmap &Bitmap() { return FBitmap; }
    void SetBitmap(const TBitmap &value) { FBitmap = value; }
    const TSmartSkinPoint &Size() const { return FSize; }
    void SetSize(const TSmartSkinPoint &value) { FSize.Assign(value); }
    const TSmartSkinPoint &Spacing() const { return FSpacing; }
    void SetSpacing(const TSmartSkinPoint &value) { FSpacing.Assign(value); }

    // Nine-slice painting at ppi pixels per inch; without a bitmap a solid
    // fill in Color, or nothing for clNone.
    void Draw(TCanvas *Canvas, const TRect &rect, int ppi) const;
    void DrawTextEx(TCanvas *Canvas, const TRect &rect, const QString &Text, TAlignment alignments,
                    TVerticalAlignment verticalAlignments, bool MultiLine, int ppi) const;
    void TextRect(TCanvas *Canvas, const TRect &Rect, const QString &Text, unsigned TextFormat, int ppi) const;
    // The rectangle the text needs, padding included; its height is the row
    // height the grid uses.
    TRect CalcTextRect(TCanvas *Canvas, const TRect &Rect, const QString &Text, unsigned TextFormat, int ppi) const;
    // The height the wrapped text needs in the width, at least the bitmap's.
    int GetMinHeight(TCanvas *Canvas, int Width, const QString &Text, int ppi) const;
    TRect PaddingDecreased(const TRect &rect, int ppi) const;

    void Clear();
    void Assign(const TSmartSkinItem *Source);
    // Takes bitmap, margins, padding, font, size and spacing; the colour stays.
    void Assign(const TSkinItem &Source);
    // Gives a registry item bitmap, margins, padding, font, size and spacing;
    // its colour becomes clNone and its name stays.
    void AssignTo(TSkinItem &Dest) const override;

private:
    TBitmap FBitmap;
    TFont FFont;
    TSmartSkinRect FPadding;
    TSmartSkinRect FMargins;
    TColor FColor = clNone;
    TSmartSkinPoint FSpacing;
    TSmartSkinPoint FSize;
};
