/*
 * Keeps a log of drawing calls by overriding the canvas's drawing methods. Each override first has
 * Record append an entry with the drawing state of that moment, fills in the arguments that belong
 * to the operation, and then passes the call on to TCanvas. Fields an operation does not use keep
 * their defaults, so a reader must look at Op before the rest. CallsOf and TextLines search the
 * log afterwards without changing it.
 */
#include "rtl/RecordingCanvas.h"

#include <QStringList>

// The entries are copies in call order, so the result outlives ClearCalls and later drawing.
QVector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasOp op) const
{
    QVector<TCanvasCall> result;
    for (const TCanvasCall &c : FCalls)
        if (c.Op == op)
            result.push_back(c);
    return result;
}

// Works from the laid-out lines, not from Text: a DrawText call broken into three lines adds three
// strings, a TextOut call adds one.
QStringList TRecordingCanvas::TextLines() const
{
    QStringList lines;
    for (const TCanvasCall &c : FCalls)
        if (c.Op == TCanvasOp::TextOut || c.Op == TCanvasOp::DrawText)
            for (const TTextLine &l : c.Block.Lines)
                lines << l.Text;
    return lines;
}

// The reference points into FCalls and is good only until the next entry is appended, so callers
// fill it in before they pass the call on to TCanvas.
TCanvasCall &TRecordingCanvas::Record(TCanvasOp op)
{
    TCanvasCall call;
    call.Op = op;
    call.Pen = Pen;
    call.Brush = Brush;
    call.Font = Font;
    call.CopyMode = CopyMode;
    call.Clipping = Clipping();
    call.ClipRect = ClipRect();
    call.Origin = Origin();
    FCalls.push_back(call);
    return FCalls.last();
}

void TRecordingCanvas::DoLine(const TPoint &from, const TPoint &to)
{
    Record(TCanvasOp::Line).Points = {from, to};
    TCanvas::DoLine(from, to);
}

void TRecordingCanvas::DoRectangle(const TRect &r)
{
    Record(TCanvasOp::Rectangle).Rect = r;
    TCanvas::DoRectangle(r);
}

void TRecordingCanvas::DoFillRect(const TRect &r)
{
    Record(TCanvasOp::FillRect).Rect = r;
    TCanvas::DoFillRect(r);
}

void TRecordingCanvas::DoFrameRect(const TRect &r)
{
    Record(TCanvasOp::FrameRect).Rect = r;
    TCanvas::DoFrameRect(r);
}

void TRecordingCanvas::DoFocusRect(const TRect &r)
{
    Record(TCanvasOp::FocusRect).Rect = r;
    TCanvas::DoFocusRect(r);
}

void TRecordingCanvas::DoEllipse(const TRect &r)
{
    Record(TCanvasOp::Ellipse).Rect = r;
    TCanvas::DoEllipse(r);
}

void TRecordingCanvas::DoRoundRect(const TRect &r, int cornerWidth, int cornerHeight)
{
    TCanvasCall &c = Record(TCanvasOp::RoundRect);
    c.Rect = r;
    c.CornerWidth = cornerWidth;
    c.CornerHeight = cornerHeight;
    TCanvas::DoRoundRect(r, cornerWidth, cornerHeight);
}

void TRecordingCanvas::DoArc(const TRect &r, double startAngle, double spanAngle, bool pie)
{
    // Both shapes arrive here and pie tells them apart, so asking CallsOf for Arc does not return
    // pies.
    TCanvasCall &c = Record(pie ? TCanvasOp::Pie : TCanvasOp::Arc);
    c.Rect = r;
    c.StartAngle = startAngle;
    c.SpanAngle = spanAngle;
    TCanvas::DoArc(r, startAngle, spanAngle, pie);
}

void TRecordingCanvas::DoPolyline(const QVector<TPoint> &points)
{
    Record(TCanvasOp::Polyline).Points = points;
    TCanvas::DoPolyline(points);
}

void TRecordingCanvas::DoPolygon(const QVector<TPoint> &points)
{
    Record(TCanvasOp::Polygon).Points = points;
    TCanvas::DoPolygon(points);
}

void TRecordingCanvas::DoPolyBezier(const QVector<TPoint> &points)
{
    Record(TCanvasOp::PolyBezier).Points = points;
    TCanvas::DoPolyBezier(points);
}

void TRecordingCanvas::DoSetPixel(const TPoint &p, TColor color)
{
    TCanvasCall &c = Record(TCanvasOp::SetPixel);
    c.Points = {p};
    c.Color = color;
    TCanvas::DoSetPixel(p, color);
}

// No layout is passed in, so a one-line block is built here from the measured extent; without it
// TextLines would find nothing for these calls. A null clip leaves Rect at its default and sets
// NoClip.
void TRecordingCanvas::DoTextOut(const TPoint &p, const QString &text, const TRect *clip, bool opaque)
{
    TCanvasCall &c = Record(TCanvasOp::TextOut);
    c.Points = {p};
    c.Text = text;
    c.Opaque = opaque;
    const TSize extent = TextExtent(text);
    c.Block.LineHeight = extent.cy;
    c.Block.Ascent = FontMetrics().ascent();
    c.Block.Lines = {TTextLine {text, p.X, p.Y, extent.cx}};
    c.Block.Bounds = Bounds(p.X, p.Y, extent.cx, extent.cy);
    c.Block.NoClip = !clip;
    if (clip) {
        c.Rect = *clip;
        c.Block.Clip = *clip;
    }
    TCanvas::DoTextOut(p, text, clip, opaque);
}

void TRecordingCanvas::DoDrawText(const QString &text, const TRect &rect, unsigned format, const TTextBlock &block)
{
    TCanvasCall &c = Record(TCanvasOp::DrawText);
    c.Text = text;
    c.Rect = rect;
    c.Format = format;
    c.Block = block;
    // This call has no opaque argument, so the flag is derived from the brush: any style but
    // bsClear counts as a filled background.
    c.Opaque = Brush.Style != bsClear;
    TCanvas::DoDrawText(text, rect, format, block);
}

void TRecordingCanvas::DoStretchDraw(const TRect &dest, const QImage &image, const TRect &source)
{
    TCanvasCall &c = Record(TCanvasOp::StretchDraw);
    c.Rect = dest;
    c.Image = image;
    c.Source = source;
    TCanvas::DoStretchDraw(dest, image, source);
}

void TRecordingCanvas::DoGradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical)
{
    TCanvasCall &c = Record(TCanvasOp::GradientFill);
    c.Rect = r;
    // Color holds the start here but the pixel's colour in DoSetPixel, so its meaning depends on
    // Op.
    c.Color = startColor;
    c.Color2 = endColor;
    c.Vertical = vertical;
    TCanvas::DoGradientFill(r, startColor, endColor, vertical);
}
