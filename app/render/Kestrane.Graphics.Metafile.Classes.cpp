/*
 * Turns canvas calls into a list of operations and plays that list back later. The drawing hooks
 * pass through Add, which stores each call together with the pen, brush and font current at that
 * moment, so later attribute changes don't affect it. Measuring runs on a separate canvas and
 * leaves the list alone. TakePicture hands the finished list to a page picture, whose Draw maps
 * page units onto a target rectangle before replaying.
 */
#include "Kestrane.Graphics.Metafile.Classes.h"

#include "rtl/SysUtils.h"

#include <QPainter>

namespace {

const unsigned kMeasureWrapped =
    DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_TOP | DT_LEFT | DT_NOCLIP;
const unsigned kMeasureSingle = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_TOP | DT_LEFT | DT_NOCLIP;

[[noreturn]] void NotImplemented() { throw Exception(QStringLiteral("Not implemented")); }

// List order is paint order: later operations cover earlier ones, and a line depends on the
// position set by the move before it.
void PlayList(const TKVMetaFileObjectList &list, TCanvas *canvas, const TRect &clipRect)
{
    for (const auto &op : list)
        op->Play(canvas, clipRect);
}

} // namespace

// Both canvases are created with 96, the value Draw also gives its playback canvas, so text is
// measured and drawn on the same basis.
TKVMetaFile::TKVMetaFile() : TCanvas(96), FMeasureCanvas(std::make_unique<TCanvas>(96)) {}

TKVMetaFile::~TKVMetaFile() = default;

// A failure while an operation is made (a picture too large to copy) reaches
// the caller: a page silently missing part of its content is worse.
template<class T>
T *TKVMetaFile::Add(bool snapshot)
{
    auto op = std::make_unique<T>();
    if (snapshot) {
        op->SetPen(&Pen);
        op->SetBrush(&Brush);
        op->SetFont(&Font);
    }
    // The pointer stays valid while the list grows, because the vector relocates only the owning
    // pointers, not the operations.
    T *p = op.get();
    FMetafileObjectList.push_back(std::move(op));
    return p;
}

int TKVMetaFile::MeasureTextRect(TRect &rect, const QString &text, unsigned textFormat)
{
    FMeasureCanvas->Pen = Pen;
    FMeasureCanvas->Brush = Brush;
    FMeasureCanvas->Font = Font;
    // Must follow the Font assignment, which would overwrite the scaled size. The recorder's own
    // font stays in points: size 8 is measured as 21 (8 × 2.65 = 21.2).
    FMeasureCanvas->Font.Size = Metafile::ScaledFontSize(Font.Size);
    return FMeasureCanvas->DrawText(text, rect, textFormat | DT_CALCRECT);
}

int TKVMetaFile::CustomTextHeight(const QString &text)
{
    TRect r;
    MeasureTextRect(r, text, kMeasureSingle);
    return r.Height();
}

int TKVMetaFile::CustomTextWidth(const QString &text)
{
    TRect r;
    MeasureTextRect(r, text, kMeasureSingle);
    return r.Width();
}

int TKVMetaFile::TextHeight(TCanvas *, const TFont &font, const QString &text, int width, bool wordBreak)
{
    // The font remains set on the recorder afterwards, so operations recorded next pick it up
    // unless the caller assigns another.
    Font = font;
    // The width is the limit for wrapping; the height of 1 is only a starting value that measuring
    // replaces.
    TRect r(0, 0, width, 1);
    MeasureTextRect(r, text, wordBreak ? kMeasureWrapped : kMeasureSingle);
    return r.Height();
}

bool TKVMetaFile::SetClipRect(const TRect &clipRect)
{
    FClipRect = clipRect;
    return true;
}

void TKVMetaFile::Play(TCanvas *canvas) const { PlayList(FMetafileObjectList, canvas, FClipRect); }

void TKVMetaFile::Clear() { FMetafileObjectList.clear(); }

// The operations move rather than being copied, while the clip rectangle is copied and stays in
// force for the next page.
std::unique_ptr<TKVPagePicture> TKVMetaFile::TakePicture(int width, int height)
{
    auto picture = std::make_unique<TKVPagePicture>(width, height, std::move(FMetafileObjectList), FClipRect);
    FMetafileObjectList.clear();
    return picture;
}

// The move carries no attributes; the line carries the pen. The two must stay adjacent, since the
// line starts wherever the canvas position was left.
void TKVMetaFile::DoLine(const TPoint &from, const TPoint &to)
{
    Add<TKVMetaFileObjectMoveTo>(false)->SetPosition(from.X, from.Y);
    Add<TKVMetaFileObjectLineTo>()->SetPosition(to.X, to.Y);
}

void TKVMetaFile::DoRectangle(const TRect &r) { Add<TKVMetaFileObjectRect>()->FRect = r; }

void TKVMetaFile::DoFillRect(const TRect &r) { Add<TKVMetaFileObjectFillRect>()->FRect = r; }

void TKVMetaFile::DoRoundRect(const TRect &r, int cornerWidth, int cornerHeight)
{
    auto *op = Add<TKVMetaFileObjectRoundRect>();
    op->FRect = r;
    op->FCX = cornerWidth;
    op->FCY = cornerHeight;
}

void TKVMetaFile::DoTextOut(const TPoint &p, const QString &text, const TRect *clip, bool)
{
    if (clip) {
        auto *op = Add<TKVMetaFileObjectTextRect>();
        op->SetPosition(p.X, p.Y);
        op->FText = text;
        op->FRect = *clip;
    } else {
        auto *op = Add<TKVMetaFileObjectTextOut>();
        op->SetPosition(p.X, p.Y);
        op->FText = text;
    }
}

void TKVMetaFile::DoDrawText(const QString &text, const TRect &rect, unsigned format, const TTextBlock &)
{
    auto *op = Add<TKVMetaFileObjectTextRectFormat>();
    op->FText = text;
    op->FRect = rect;
    op->FTextFormat = format;
}

// Calculate calls end here instead of in DoDrawText, so they add no operation.
int TKVMetaFile::DoCalcTextRect(const QString &text, TRect &rect, unsigned format)
{
    return MeasureTextRect(rect, text, format);
}

void TKVMetaFile::DoStretchDraw(const TRect &dest, const QImage &image, const TRect &source)
{
    // A plain draw suffices only for the complete image at its own size: a 200 × 100 image into
    // 200 × 100 is drawn, into 400 × 200 it is stretched.
    const bool whole = source == TRect(0, 0, image.width(), image.height());
    if (whole && dest.Width() == image.width() && dest.Height() == image.height()) {
        auto *op = Add<TKVMetaFileObjectDraw>();
        op->SetPosition(dest.Left, dest.Top);
        op->SetGraphic(image);
        return;
    }
    auto *op = Add<TKVMetaFileObjectStretchDraw>();
    op->FRect = dest;
    op->FSource = source;
    op->SetGraphic(image);
}

void TKVMetaFile::DoFrameRect(const TRect &) { NotImplemented(); }
void TKVMetaFile::DoFocusRect(const TRect &) { NotImplemented(); }
void TKVMetaFile::DoEllipse(const TRect &) { NotImplemented(); }
void TKVMetaFile::DoArc(const TRect &, double, double, bool) { NotImplemented(); }
void TKVMetaFile::DoPolyline(const QVector<TPoint> &) { NotImplemented(); }
void TKVMetaFile::DoPolygon(const QVector<TPoint> &) { NotImplemented(); }
void TKVMetaFile::DoPolyBezier(const QVector<TPoint> &) { NotImplemented(); }
void TKVMetaFile::DoSetPixel(const TPoint &, TColor) { NotImplemented(); }
void TKVMetaFile::DoGradientFill(const TRect &, TColor, TColor, bool) { NotImplemented(); }

// ---------------------------------------------------------------------------

TKVPagePicture::TKVPagePicture(int width, int height, TKVMetaFileObjectList operations, const TRect &clipRect)
    : FWidth(width)
    , FHeight(height)
    , FOperations(std::move(operations))
    , FClipRect(clipRect)
{}

TKVPagePicture::~TKVPagePicture() = default;

void TKVPagePicture::Play(TCanvas *canvas) const { PlayList(FOperations, canvas, FClipRect); }

void TKVPagePicture::Draw(QPainter *painter, const QRectF &target) const
{
    // A zero page size would otherwise be a divisor in the scale below.
    if (!painter || FWidth <= 0 || FHeight <= 0)
        return;
    // The painter is mapped to page units here; the canvas takes it as it
    // is and adds no scaling of its own for the device's resolution.
    painter->save();
    // Translating before scaling keeps the target's origin unscaled. A 2000-unit-wide page on a
    // target 1000 wide scales by 0.5, so x = 100 lands 50 right of the target's left edge.
    painter->translate(target.topLeft());
    painter->scale(target.width() / FWidth, target.height() / FHeight);
    {
        // The inner block destroys the canvas before the painter's state is restored.
        TCanvas canvas(painter, 96);
        Play(&canvas);
    }
    painter->restore();
}
