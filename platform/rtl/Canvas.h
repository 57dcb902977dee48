#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/Graphics.h"
#include "rtl/Types.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>

class QPaintDevice;
class QPainter;

// Text format flags of the platform's DrawText, with its bit values.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200, // lines spaced with the leading, as an editor spaces them
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_EDITCONTROL = 0x2000,
    DT_END_ELLIPSIS = 0x8000,
    DT_WORD_ELLIPSIS = 0x40000,
};

// Raster operations for copying pictures; only the ones the system uses.
enum TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcPaint, cmSrcInvert, cmNotSrcCopy };

// One laid-out line of a DrawText call: its text as shown (prefixes taken out,
// ellipsis applied), its top-left corner and its width in pixels.
struct TTextLine
{
    QString Text;
    int X = 0;
    int Y = 0;
    int Width = 0;
    bool operator==(const TTextLine &) const = default;
};

// The result of laying out a DrawText call. Measuring and drawing both come
// from this one structure, so a measured height is the height drawn.
struct TTextBlock
{
    QVector<TTextLine> Lines;
    int LineHeight = 0;
    int Ascent = 0;
    TRect Bounds; // the lines' extent
    TRect Clip; // the rectangle drawing is clipped to, unless NoClip
    bool NoClip = false;
    int Result = 0; // what DrawText returns
    qreal TabStop = 0; // tab distance in pixels; 0 when tabs are not expanded
};

// The platform's canvas over QPainter: pen, brush and font are plain values
// read at each call; edges follow the platform (lines leave out their end
// pixel, rectangles and ellipses exclude their right and bottom edge).
//
// The drawing calls funnel into the protected Do* operations with their
// arguments normalised, so a recording canvas sees every call together with
// the pen, brush and font it was made with. A canvas without a device only
// measures (and records, in a subclass).
class KVPLATFORM_EXPORT TCanvas
{
public:
    // A canvas that measures only, at the given resolution.
    explicit TCanvas(int logicalDpi = 96);
    // Paints on the device. Coordinates are pixels at logicalDpi; when the
    // device has another resolution (a PDF writer, a printer) the painting is
    // scaled to it. Widgets always count as 96 dpi: Qt scales them itself.
    explicit TCanvas(QPaintDevice *device, int logicalDpi = 96);
    // Paints through a painter that someone else owns, as it is set up.
    explicit TCanvas(QPainter *painter, int logicalDpi = 96);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;
    virtual ~TCanvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;

    int PixelsPerInch() const { return FLogicalDpi; }
    QPainter *Painter() const { return FPainter; }
    bool HasDevice() const { return FPainter != nullptr; }

    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(const TPoint &p) { FPenPos = p; }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(TRect(x1, y1, x2, y2)); }
    void Rectangle(const TRect &r);
    void FillRect(const TRect &r);
    void FrameRect(const TRect &r);
    void DrawFocusRect(const TRect &r);
    void Ellipse(int x1, int y1, int x2, int y2) { Ellipse(TRect(x1, y1, x2, y2)); }
    void Ellipse(const TRect &r);
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void RoundRect(const TRect &r, int cornerWidth, int cornerHeight)
    {
        RoundRect(r.Left, r.Top, r.Right, r.Bottom, cornerWidth, cornerHeight);
    }
    // Counter-clockwise from the radial through (x3, y3) to the radial
    // through (x4, y4) on the ellipse bounded by (x1, y1, x2, y2).
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polyline(const QVector<TPoint> &points);
    void Polygon(const QVector<TPoint> &points);
    // 1 + 3n points: a start point, then two control points and an end point per segment.
    void PolyBezier(const QVector<TPoint> &points);
    void SetPixel(int x, int y, TColor color);
    // The pixel of a canvas on an image; clNone elsewhere.
    TColor GetPixel(int x, int y) const;

    // Text at (x, y) as the top-left corner; the background is filled with
    // the brush unless its style is bsClear. The pen position moves to the
    // text's right end.
    void TextOut(int x, int y, const QString &text);
    // Like TextOut, clipped to the rectangle, which the brush fills first.
    void TextRect(const TRect &r, int x, int y, const QString &text);
    // DrawText with the caller's flags.
    void TextRect(TRect &r, const QString &text, unsigned format) { DrawText(text, r, format); }
    int TextWidth(const QString &text);
    int TextHeight(const QString &text);
    TSize TextExtent(const QString &text);

    // The platform's DrawText. With DT_CALCRECT nothing is drawn: the
    // rectangle's bottom (and for a single line or narrower text its right)
    // is set to what the text needs. Returns the text height (with
    // DT_VCENTER or DT_BOTTOM, the distance from the rectangle's top to the
    // text's bottom). Vertical alignment also applies to several lines; text
    // taller than the rectangle then starts at its top.
    int DrawText(const QString &text, TRect &rect, unsigned format);
    // The layout DrawText would draw; exposed for callers that need the lines.
    TTextBlock LayoutText(const QString &text, const TRect &rect, unsigned format);

    // Draws the source part of the image stretched onto the destination.
    void StretchDraw(const TRect &dest, const QImage &image, const TRect &source);
    void StretchDraw(const TRect &dest, const QImage &image);
    void Draw(int x, int y, const QImage &image);
    // A two-colour gradient from the left (or top) edge to the right (or bottom).
    void GradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical);

    // Clipping, in the coordinates of the drawing calls.
    TRect ClipRect() const;
    bool Clipping() const { return FClipping; }
    void SetClipRect(const TRect &r);
    void IntersectClipRect(const TRect &r);
    void ExcludeClipRect(const TRect &r);
    void ResetClip();
    // Shifts the coordinate origin of all later calls (the clip moves with it).
    void OffsetOrigin(int dx, int dy);
    TPoint Origin() const { return FOrigin; }

    // Saved states nest; they hold pen, brush, font, copy mode, pen position,
    // origin and clip. Restore without a matching Save does nothing.
    void Save();
    void Restore();
    int SaveCount() const { return int(FStates.size()); }

    const QFont &QtFont();
    const QFontMetrics &FontMetrics();
    const QFontMetricsF &FontMetricsF();

protected:
    // What the public calls hand to the backend, with the platform's
    // arguments (rectangles normalised, exclusive edges); the painting
    // versions apply the edge rules.
    virtual void DoLine(const TPoint &from, const TPoint &to);
    virtual void DoRectangle(const TRect &r);
    virtual void DoFillRect(const TRect &r);
    virtual void DoFrameRect(const TRect &r);
    virtual void DoFocusRect(const TRect &r);
    virtual void DoEllipse(const TRect &r);
    virtual void DoRoundRect(const TRect &r, int cornerWidth, int cornerHeight);
    virtual void DoArc(const TRect &r, double startAngle, double spanAngle, bool pie);
    virtual void DoPolyline(const QVector<TPoint> &points);
    virtual void DoPolygon(const QVector<TPoint> &points);
    virtual void DoPolyBezier(const QVector<TPoint> &points);
    virtual void DoSetPixel(const TPoint &p, TColor color);
    virtual void DoTextOut(const TPoint &p, const QString &text, const TRect *clip, bool opaque);
    virtual void DoDrawText(const QString &text, const TRect &rect, unsigned format, const TTextBlock &block);
    // DrawText with DT_CALCRECT: sets the rectangle to the text's extent and
    // returns its height. A canvas that draws its text scaled measures it
    // scaled here, so that a measured text takes the room it is drawn in.
    virtual int DoCalcTextRect(const QString &text, TRect &rect, unsigned format);
    virtual void DoStretchDraw(const TRect &dest, const QImage &image, const TRect &source);
    virtual void DoGradientFill(const TRect &r, TColor startColor, TColor endColor, bool vertical);
    // Called after the clip or origin changed, and after Save and Restore.
    virtual void DoStateChanged();

    QPen QtPen() const;
    QBrush QtBrush() const;
    void ApplyPainterState();

private:
    struct TState
    {
        TPen Pen;
        TBrush Brush;
        TFont Font;
        TCopyMode CopyMode;
        TPoint PenPos;
        TPoint Origin;
        bool Clipping;
        QRegion Clip;
    };

    void InitPainter(bool scaleToDevice);
    void ApplyShapeMode();
    QRect FullArea() const;
    void UpdateFont();
    QRect ClipInLogical(const TRect &r) const;

    std::unique_ptr<QPainter> FOwnedPainter;
    QPainter *FPainter = nullptr;
    int FLogicalDpi = 96;
    TPoint FPenPos;
    TPoint FOrigin;
    bool FClipping = false;
    QRegion FClip; // in the painter's base coordinates, before the origin shift
    QRegion FBaseClip; // the clip a borrowed painter came with
    bool FHasBaseClip = false;
    QTransform FBaseTransform;
    QVector<TState> FStates;

    TFont FCachedFont;
    bool FFontValid = false;
    QFont FQtFont;
    std::unique_ptr<QFontMetrics> FMetrics;
    std::unique_ptr<QFontMetricsF> FMetricsF;
};
