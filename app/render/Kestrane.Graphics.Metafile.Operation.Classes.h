#pragma once

// One recorded drawing call of the recording canvas: what the call received,
// with the pen, brush and font it was made with, replayed as the same call.

#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QImage>
#include <QString>

class TCanvas;

namespace Metafile {
// Font sizes stay in points on the recorder and are multiplied by this
// whenever a font is applied for drawing or measuring: about the number of
// 1/100 cm in one pixel at 96 dpi, so text keeps its physical size on a page
// measured in 1/100 cm.
constexpr double FontFactor = 2.65;
int ScaledFontSize(int size);
} // namespace Metafile

class TKVMetaFileObject
{
public:
    TKVMetaFileObject();
    virtual ~TKVMetaFileObject();
    TKVMetaFileObject(const TKVMetaFileObject &) = delete;
    TKVMetaFileObject &operator=(const TKVMetaFileObject &) = delete;

    virtual bool CanPlay() const { return true; }
    virtual void PlayOn(TCanvas *canvas) const = 0;
    // The canvas takes pen, brush and font; the font size is scaled.
    virtual void ApplyAttributes(TCanvas *canvas) const;
    // Whether the operation touches clipRect; operations without a
    // rectangle always do.
    virtual bool Intersects(const TRect &clipRect) const;

    // Replays the operation unless it cannot play or lies outside a clip
    // rectangle of positive width and height.
    void Play(TCanvas *canvas, const TRect &clipRect) const;

    int X() const { return FX; }
    int Y() const { return FY; }
    void SetPosition(int x, int y)
    {
        FX = x;
        FY = y;
    }
    const TPen &Pen() const { return FPen; }
    const TBrush &Brush() const { return FBrush; }
    const TFont &Font() const { return FFont; }
    void SetPen(const TPen *pen)
    {
        if (pen)
            FPen = *pen;
    }
    void SetBrush(const TBrush *brush)
    {
        if (brush)
            FBrush = *brush;
    }
    void SetFont(const TFont *font)
    {
        if (font)
            FFont = *font;
    }

protected:
    int FX = 0;
    int FY = 0;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
};

// Recorded without attributes: it replays with the platform defaults, which
// the next operation's own attributes replace.
class TKVMetaFileObjectMoveTo : public TKVMetaFileObject
{
public:
    void PlayOn(TCanvas *canvas) const override;
};

class TKVMetaFileObjectLineTo : public TKVMetaFileObject
{
public:
    void PlayOn(TCanvas *canvas) const override;
};

class TKVMetaFileObjectDraw : public TKVMetaFileObject
{
public:
    bool CanPlay() const override { return !FGraphic.isNull(); }
    void PlayOn(TCanvas *canvas) const override;
    // The recorder's own copy, so the caller may change or drop its picture.
    const QImage &Graphic() const { return FGraphic; }
    // Raises when the copy cannot be made: a picture dropped here would be
    // missing from the page without a word.
    void SetGraphic(const QImage &graphic);

protected:
    QImage FGraphic;
};

class TKVMetaFileObjectStretchDraw : public TKVMetaFileObjectDraw
{
public:
    void PlayOn(TCanvas *canvas) const override;
    bool Intersects(const TRect &clipRect) const override;
    TRect FRect;
    TRect FSource; // the part of the graphic drawn
};

class TKVMetaFileObjectRect : public TKVMetaFileObject
{
public:
    void PlayOn(TCanvas *canvas) const override;
    bool Intersects(const TRect &clipRect) const override;
    TRect FRect;
};

class TKVMetaFileObjectFillRect : public TKVMetaFileObjectRect
{
public:
    void PlayOn(TCanvas *canvas) const override;
};

class TKVMetaFileObjectRoundRect : public TKVMetaFileObjectRect
{
public:
    void PlayOn(TCanvas *canvas) const override;
    int FCX = 0;
    int FCY = 0;
};

class TKVMetaFileObjectTextOut : public TKVMetaFileObject
{
public:
    void PlayOn(TCanvas *canvas) const override;
    QString FText;
};

class TKVMetaFileObjectTextRectFormat : public TKVMetaFileObjectTextOut
{
public:
    void PlayOn(TCanvas *canvas) const override;
    bool Intersects(const TRect &clipRect) const override;
    TRect FRect;
    unsigned FTextFormat = 0;
};

class TKVMetaFileObjectTextRect : public TKVMetaFileObjectTextOut
{
public:
    void PlayOn(TCanvas *canvas) const override;
    bool Intersects(const TRect &clipRect) const override;
    TRect FRect;
};
