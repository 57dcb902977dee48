#pragma once

// A canvas that draws nothing itself: every drawing call the render engine
// and the designs make is kept as an operation with its pen, brush and font,
// and Play replays the list onto a real canvas. Lengths are 1/100 cm; font
// sizes stay in points and are scaled by Metafile::FontFactor when applied.

#include "Kestrane.Graphics.Metafile.Operation.Classes.h"
#include "Kestrane.Tools.Viduzav.Rendering.Base.h"
#include "rtl/Canvas.h"

#include <QRectF>

#include <memory>
#include <vector>

class QPainter;
class TKVPagePicture;

using TKVMetaFileObjectList = std::vector<std::unique_ptr<TKVMetaFileObject>>;

// Measuring goes through the recorder's own routines (MeasureTextRect,
// CustomTextHeight, CustomTextWidth, and the render engine's measurer
// interface); DrawText and TextRect with DT_CALCRECT measure the same way,
// with the font scaled as it is drawn.
class TKVMetaFile : public TCanvas, public TRenderTextMeasurer
{
public:
    TKVMetaFile();
    ~TKVMetaFile() override;

    // Measures as DrawText's calculate mode does, with the font scaled; rect
    // comes back holding the extent. Records nothing.
    int MeasureTextRect(TRect &rect, const QString &text, unsigned textFormat);
    int CustomTextHeight(const QString &text);
    int CustomTextWidth(const QString &text);
    int TextHeight(TCanvas *canvas, const TFont &font, const QString &text, int width, bool wordBreak) override;

    // Only operations touching this rectangle replay (when it has a positive
    // width and height); it does not clip the recording.
    bool SetClipRect(const TRect &clipRect);
    const TRect &PlayClipRect() const { return FClipRect; }

    // Replays every operation in recording order; the recording stays.
    void Play(TCanvas *canvas) const;
    void Clear();
    // The recording of one page, width × height units; the recorder is
    // empty afterwards.
    std::unique_ptr<TKVPagePicture> TakePicture(int width, int height);

    int Count() const { return int(FMetafileObjectList.size()); }
    const TKVMetaFileObject *Items(int Index) const { return FMetafileObjectList.at(size_t(Index)).get(); }

protected:
    void DoLine(const TPoint &from, const TPoint &to) override;
    void DoRectangle(const TRect &r) override;
    void DoFillRect(const TRect &r) override;
    void DoRoundRect(const TRect &r, int cornerWidth, int cornerHeight) override;
    void DoTextOut(const TPoint &p, const QString &text, const TRect *clip, bool opaque) override;
    void DoDrawText(const QString &text, const TRect &rect, unsigned format, const TTextBlock &block) override;
    int DoCalcTextRect(const QString &text, TRect &rect, unsigned format) override;
    void DoStretchDraw(const TRect &dest, const QImage &image, const TRect &source) override;
    // No design draws these; they raise "Not implemented" instead of being
    // lost from the page without a word.
    void DoFrameRect(const TRect &r) override;
    void DoFocusRect(const TRect &r) override;
    void DoEllipse(const TRect &r) override;
    void DoArc(const TRect &r, double startAngle, double spanAngle, bool pie) override;
    void DoPolyline(const QVector<TPoint> &points) override;
    void DoPolygon(const QVector<TPoint> &points) override;
    void DoPolyBezier(const QVector<TPoint> &points) override;
    void DoSetPixel(const TPoint &p, TColor color) override;
    void DoGradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical) override;

private:
    template<class T>
    T *Add(bool snapshot = true);

    TKVMetaFileObjectList FMetafileObjectList;
    TRect FClipRect;
    // Measures text at the recorder's resolution; kept so that its font
    // metrics are reused while the font stays the same.
    std::unique_ptr<TCanvas> FMeasureCanvas;
};

// The picture of one page: its recorded operations and its size in 1/100 cm.
// It draws onto any painter by mapping the page onto a target rectangle, so
// the same picture gives the same layout on screen, image, printer or PDF
// whatever their resolution.
class TKVPagePicture
{
public:
    TKVPagePicture(int width, int height, TKVMetaFileObjectList operations, const TRect &clipRect);
    ~TKVPagePicture();
    TKVPagePicture(const TKVPagePicture &) = delete;
    TKVPagePicture &operator=(const TKVPagePicture &) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FOperations.size()); }

    // Plays the page onto canvas in page units.
    void Play(TCanvas *canvas) const;
    // Draws the page scaled into target, given in the painter's current
    // coordinates.
    void Draw(QPainter *painter, const QRectF &target) const;

private:
    int FWidth;
    int FHeight;
    TKVMetaFileObjectList FOperations;
    TRect FClipRect;
};
