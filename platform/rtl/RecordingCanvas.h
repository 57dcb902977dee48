#pragma once

#include "rtl/Canvas.h"

// What a recording canvas saw: one entry per drawing call with the pen,
// brush and font it was made with, the clip and origin in force, and the
// laid-out lines of text calls.
enum class TCanvasOp {
    Line,
    Rectangle,
    FillRect,
    FrameRect,
    FocusRect,
    Ellipse,
    RoundRect,
    Arc,
    Pie,
    Polyline,
    Polygon,
    PolyBezier,
    SetPixel,
    TextOut,
    DrawText,
    StretchDraw,
    GradientFill,
};

struct TCanvasCall
{
    TCanvasOp Op = TCanvasOp::Line;
    TRect Rect; // the shape's rectangle, the text rectangle, the destination
    QVector<TPoint> Points; // lines, poly shapes; a line's start and end
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;
    QString Text;
    unsigned Format = 0; // DrawText flags
    TTextBlock Block; // DrawText and TextOut layout
    QImage Image; // StretchDraw source picture
    TRect Source; // StretchDraw source part
    TColor Color = clNone; // pixel colour, gradient start
    TColor Color2 = clNone; // gradient end
    bool Vertical = false; // gradient direction
    bool Opaque = false; // text background filled
    int CornerWidth = 0; // round rectangles
    int CornerHeight = 0;
    double StartAngle = 0; // arcs and pies, degrees counter-clockwise
    double SpanAngle = 0;
    bool Clipping = false;
    TRect ClipRect;
    TPoint Origin;
};

// A canvas that records every call; with a device it also paints it.
class KVPLATFORM_EXPORT TRecordingCanvas : public TCanvas
{
public:
    explicit TRecordingCanvas(int logicalDpi = 96) : TCanvas(logicalDpi) {}
    explicit TRecordingCanvas(QPaintDevice *device, int logicalDpi = 96) : TCanvas(device, logicalDpi) {}

    const QVector<TCanvasCall> &Calls() const { return FCalls; }
    void ClearCalls() { FCalls.clear(); }
    QVector<TCanvasCall> CallsOf(TCanvasOp op) const;
    // The text of every line drawn by TextOut and DrawText, in order.
    QStringList TextLines() const;

protected:
    void DoLine(const TPoint &from, const TPoint &to) override;
    void DoRectangle(const TRect &r) override;
    void DoFillRect(const TRect &r) override;
    void DoFrameRect(const TRect &r) override;
    void DoFocusRect(const TRect &r) override;
    void DoEllipse(const TRect &r) override;
    void DoRoundRect(const TRect &r, int cornerWidth, int cornerHeight) override;
    void DoArc(const TRect &r, double startAngle, double spanAngle, bool pie) override;
    void DoPolyline(const QVector<TPoint> &points) override;
    void DoPolygon(const QVector<TPoint> &points) override;
    void DoPolyBezier(const QVector<TPoint> &points) override;
    void DoSetPixel(const TPoint &p, TColor color) override;
    void DoTextOut(const TPoint &p, const QString &text, const TRect *clip, bool opaque) override;
    void DoDrawText(const QString &text, const TRect &rect, unsigned format, const TTextBlock &block) override;
    void DoStretchDraw(const TRect &dest, const QImage &image, const TRect &source) override;
    void DoGradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical) override;

    // Adds an entry filled with the current pen, brush, font, clip and origin.
    TCanvasCall &Record(TCanvasOp op);

private:
    QVector<TCanvasCall> FCalls;
};
