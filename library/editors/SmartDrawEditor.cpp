/*
 * Draws a single shape, finds what lies under a point, edits its text in place and reads and
 * writes it. The drawing helper turns page coordinates into pixels and has two modes: between
 * BeginPath and EndPath the figures are collected in a path, otherwise they go to the canvas. That
 * lets one DrawShape serve as fill area, outline, shadow and hit area. A shape reaches its editor
 * through its shape list and has to manage without one. Text editing runs from BeginTextEditing
 * through the memo's end callback to EndTextEditing, and CancelTextEditing removes the memo. The
 * order of the stream fields is the format, so saving and loading must change together.
 */
#include "SmartDrawEditor.h"

#include "SmartDrawEditor_p.h"
#include "SmartGraphics.h"
#include "SmartStreams.h"
#include "SmartVectors.h"

#include "rtl/Canvas.h"
#include "rtl/Classes.h"
#include "rtl/KVMath.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <limits>

using namespace SmartStreams;
using namespace DrawEditorDetail;

namespace DrawEditorDetail {

quint8 ReadByte(TStream *stream, quint8 highest)
{
    quint8 value = 0;
    LoadFromStreamX(stream, &value, 1);
    // The limit itself is still accepted. The check comes before the callers cast the byte to an
    // enum or a set of flags, so no value beyond the limit gets into a shape.
    if (value > highest)
        RaiseBadValue(value);
    return value;
}

void WriteByte(TStream *stream, quint8 value) { SaveToStreamX(stream, &value, 1); }

qint32 ReadCoordinate(TStream *stream) { return Coordinate(LoadValue<qint32>(stream)); }

void RaiseBadValue(qint64 value)
{
    throw EStreamError(QStringLiteral("Ungültiger Wert %1 beim Lesen aus Stream gefunden.").arg(value));
}

} // namespace DrawEditorDetail

namespace {

// The tones of one handle, from its light rim to its dark edge. XDrawHandle puts Mid on the upper
// left and Dark on the lower right, which makes the handle look raised.
struct THandleShades
{
    TColor Light, Fill, Mid, Dark;
};

THandleShades HandleShades(TColor base)
{
    // The usual handle colours have fixed tones, and clNone looks like clBlue. For any other
    // colour the tones are worked out from the base, which itself serves as Mid.
    switch (base) {
    case clRed: return {RGB(255, 150, 130), RGB(255, 100, 100), RGB(255, 50, 0), RGB(195, 0, 30)};
    case clGreen: return {RGB(215, 255, 170), RGB(180, 230, 30), RGB(35, 175, 75), RGB(80, 125, 40)};
    case clYellow: return {clWhite, RGB(255, 242, 0), RGB(250, 190, 65), RGB(160, 110, 0)};
    case clSilver: return {clWhite, RGB(200, 200, 200), RGB(170, 170, 170), RGB(128, 128, 128)};
    case clBlue:
    case clNone: return {RGB(204, 230, 255), RGB(153, 204, 255), RGB(0, 168, 255), RGB(40, 146, 201)};
    default:
        return {SmartGraphics::ColorLighter(base, 0.6), SmartGraphics::ColorLighter(base, 0.8), base,
                SmartGraphics::ColorDarker(base, 1.75)};
    }
}

void SetHandlePens(TCanvas *canvas, TColor pen, TColor brush)
{
    canvas->Pen.Width = 0;
    canvas->Pen.Style = psSolid;
    canvas->Pen.Color = pen;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = brush;
}

// The memo of in-place editing: Ctrl+A selects all; Return, line feed and
// Escape end the editing, as leaving the memo does.
class TShapeMemo : public QPlainTextEdit
{
public:
    TShapeMemo(QWidget *parent, std::function<void()> onEnd) : QPlainTextEdit(parent), FOnEnd(std::move(onEnd)) {}
    // After this call neither a key nor the loss of focus reports an end. It is needed before each
    // step that takes the focus from the memo or destroys it.
    void DetachExit() { FOnEnd = nullptr; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The modifiers are compared as a whole, so Ctrl+Shift+A is not caught here and goes to
        // the base class.
        if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
            selectAll();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
            (event->key() == Qt::Key_J && event->modifiers() == Qt::ControlModifier)) {
            End();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        // The base class handles the event first, because the callback may start to take the memo
        // apart.
        QPlainTextEdit::focusOutEvent(event);
        End();
    }

private:
    void End()
    {
        // The callback is copied and cleared before it is called, so it runs at most once. Escape
        // ends the editing, and the loss of focus that follows finds nothing left to call.
        if (auto end = FOnEnd) {
            FOnEnd = nullptr;
            end();
        }
    }
    std::function<void()> FOnEnd;
};

} // namespace

// The diagram's classes are known to every stream reader from the start.
const bool DiagramClassesRegistered = [] {
    // This runs while static objects are being initialised, before main. The returned true has no
    // meaning of its own; it gives the constant a value so that the lambda is executed.
    TStreamObjectAdapter &adapter = StreamObjectAdapter();
    adapter.RegisterClass(StreamObjectClass<TShape>());
    adapter.RegisterClass(StreamObjectClass<TConnectorPoint>());
    adapter.RegisterClass(StreamObjectClass<TConnector>());
    adapter.RegisterClass(StreamObjectClass<TAutoConnector>());
    return true;
}();

// --- TShapeDrawHelper ------------------------------------------------------

TShapeDrawHelper::TShapeDrawHelper(TCanvas *canvas, TCustomDrawEditor *editor, TPoint offset, TFactors zoom)
    : FCanvas(canvas)
    , FEditor(editor)
    , FOffset(offset)
    , FZoom(zoom)
{}

// A zoom factor above 1 makes things smaller, since it divides. The offset is taken off afterwards
// and is therefore in pixels: 300 with factor 1.5 and offset 50 gives 200 - 50 = 150.
int TShapeDrawHelper::TransformX(int ax) const { return Saturated(Round(ax / FZoom.X) - FOffset.X); }
int TShapeDrawHelper::TransformY(int ay) const { return Saturated(Round(ay / FZoom.Y) - FOffset.Y); }
TPoint TShapeDrawHelper::TransformPoint(const TPoint &p) const { return TPoint(TransformX(p.X), TransformY(p.Y)); }
TRect TShapeDrawHelper::TransformRect(const TRect &r) const
{
    return TRect(TransformX(r.Left), TransformY(r.Top), TransformX(r.Right), TransformY(r.Bottom));
}
// Widths and heights are scaled but not shifted. Passing a position here would lose the scroll
// offset.
int TShapeDrawHelper::TransformW(int aw) const { return Saturated(Round(aw / FZoom.X)); }
int TShapeDrawHelper::TransformH(int ah) const { return Saturated(Round(ah / FZoom.Y)); }

int TShapeDrawHelper::TransformFontSize(int size) const
{
    // The size is brought to 96 pixels per inch and divided by the zoom: size 12 at 96 ppi and
    // factor 1.5 gives 8. Without an editor 96 is assumed.
    const int ppi = FEditor ? FEditor->PixelsPerInch() : 96;
    return Saturated(Round(size * 96.0 / (ppi * FZoom.Y)));
}

void TShapeDrawHelper::XMoveTo(int x, int y)
{
    // While a path is open the canvas is not touched, here and in the other figure methods.
    // HasPoint relies on this and passes no canvas at all.
    if (FPath)
        FPath->moveTo(TransformX(x), TransformY(y));
    else
        FCanvas->MoveTo(TransformX(x), TransformY(y));
}

void TShapeDrawHelper::XLineTo(int x, int y)
{
    if (FPath)
        FPath->lineTo(TransformX(x), TransformY(y));
    else
        FCanvas->LineTo(TransformX(x), TransformY(y));
}

void TShapeDrawHelper::XRectangle(int x1, int y1, int x2, int y2)
{
    const TRect r = TransformRect(TRect(x1, y1, x2, y2));
    // A rectangle given from right to left or from bottom to top has a negative extent;
    // normalized() turns it round for the path.
    if (FPath)
        FPath->addRect(QRectF(r.Left, r.Top, r.Width(), r.Height()).normalized());
    else
        FCanvas->Rectangle(r);
}

void TShapeDrawHelper::XRoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    const TRect r = TransformRect(TRect(x1, y1, x2, y2));
    const int w = TransformW(cornerWidth);
    const int h = TransformH(cornerHeight);
    // The canvas takes the full width and height of the corner ellipse, the path takes radii,
    // hence the halves: a corner width of 10 becomes a radius of 5.
    if (FPath)
        FPath->addRoundedRect(QRectF(r.Left, r.Top, r.Width(), r.Height()).normalized(), w / 2.0, h / 2.0);
    else
        FCanvas->RoundRect(r, w, h);
}

void TShapeDrawHelper::XArc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const TRect r = TransformRect(TRect(x1, y1, x2, y2));
    const TPoint a = TransformPoint(TPoint(x3, y3));
    const TPoint b = TransformPoint(TPoint(x4, y4));
    if (!FPath) {
        FCanvas->Arc(r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y);
        return;
    }
    const QRectF box = QRectF(r.Left, r.Top, r.Width(), r.Height()).normalized();
    const QPointF c = box.center();
    // Qt counts path angles counter-clockwise from three o'clock while y grows downwards, so the y
    // difference is taken the other way round. For a centre of (50, 50) the point (50, 0) gives
    // atan2(50, 0), which is 90 degrees.
    const double start = std::atan2(c.y() - a.Y, a.X - c.x()) * 180 / M_PI;
    double end = std::atan2(c.y() - b.Y, b.X - c.x()) * 180 / M_PI;
    // The sweep has to be positive to run counter-clockwise. From 90 to 0 degrees the end becomes
    // 360 and the sweep 270. Equal angles give a full circle.
    while (end <= start)
        end += 360;
    // Without the move, arcTo would first draw a line from the current position to the start of
    // the arc.
    FPath->arcMoveTo(box, start);
    FPath->arcTo(box, start, end - start);
}

void TShapeDrawHelper::XEllipse(int x1, int y1, int x2, int y2)
{
    const TRect r = TransformRect(TRect(x1, y1, x2, y2));
    if (FPath)
        FPath->addEllipse(QRectF(r.Left, r.Top, r.Width(), r.Height()).normalized());
    else
        FCanvas->Ellipse(r);
}

void TShapeDrawHelper::XPolygon(const QVector<TPoint> &points)
{
    QVector<TPoint> t;
    t.reserve(points.size());
    for (const TPoint &p : points)
        t.append(TransformPoint(p));
    if (!FPath) {
        FCanvas->Polygon(t);
        return;
    }
    QPolygonF polygon;
    for (const TPoint &p : t)
        polygon << QPointF(p.X, p.Y);
    FPath->addPolygon(polygon);
    // addPolygon leaves the figure open, and the outline would lack its last side.
    FPath->closeSubpath();
}

void TShapeDrawHelper::XPolyline(const QVector<TPoint> &points)
{
    QVector<TPoint> t;
    t.reserve(points.size());
    for (const TPoint &p : points)
        t.append(TransformPoint(p));
    if (!FPath) {
        FCanvas->Polyline(t);
        return;
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        // The first point starts a new figure, so the line is not tied to whatever the path held
        // before. An empty list adds nothing.
        if (i == 0)
            FPath->moveTo(t[i].X, t[i].Y);
        else
            FPath->lineTo(t[i].X, t[i].Y);
    }
}

void TShapeDrawHelper::XDrawHandle(const TPoint &point, int aw, TColor baseColor, int ah)
{
    // Only the position is transformed. The half sizes aw and ah are pixels, so a handle keeps its
    // size at each zoom: aw = 3 puts the edges at c.X - 3 and c.X + 3. Handles go straight to the
    // canvas, even while a path is open.
    const TPoint c = TransformPoint(point);
    const THandleShades s = HandleShades(baseColor);
    SetHandlePens(FCanvas, s.Light, s.Fill);
    FCanvas->Rectangle(c.X - aw + 1, c.Y - ah + 1, c.X + aw + 1, c.Y + ah + 1);
    FCanvas->Pen.Color = s.Mid;
    FCanvas->MoveTo(c.X + aw - 1, c.Y - ah);
    FCanvas->LineTo(c.X - aw, c.Y - ah);
    FCanvas->LineTo(c.X - aw, c.Y + ah + 1);
    FCanvas->Pen.Color = s.Dark;
    FCanvas->MoveTo(c.X - aw + 1, c.Y + ah);
    FCanvas->LineTo(c.X + aw, c.Y + ah);
    FCanvas->LineTo(c.X + aw, c.Y - ah - 1);
}

void TShapeDrawHelper::XDrawCrossHandle(const TPoint &point, int aw, TColor baseColor, int ah)
{
    const TPoint c = TransformPoint(point);
    const THandleShades s = HandleShades(baseColor);
    SetHandlePens(FCanvas, s.Dark, s.Fill);
    FCanvas->Polygon({TPoint(c.X, c.Y - ah), TPoint(c.X + aw, c.Y), TPoint(c.X, c.Y + ah), TPoint(c.X - aw, c.Y)});
    // The light lines lie just inside the upper left edge; the mid tone then goes over the two
    // upper edges of the diamond, leaving the lower ones dark.
    FCanvas->Pen.Color = s.Light;
    FCanvas->MoveTo(c.X - aw + 1, c.Y);
    FCanvas->LineTo(c.X + 1, c.Y - ah);
    FCanvas->MoveTo(c.X - aw + 2, c.Y);
    FCanvas->LineTo(c.X + 1, c.Y - ah + 1);
    FCanvas->Pen.Color = s.Mid;
    FCanvas->MoveTo(c.X - aw, c.Y);
    FCanvas->LineTo(c.X, c.Y - ah);
    FCanvas->LineTo(c.X + aw, c.Y);
}

void TShapeDrawHelper::BeginPath() { FPath = std::make_unique<QPainterPath>(); }

QPainterPath TShapeDrawHelper::EndPath()
{
    // The path is copied before the reset, which puts the helper back to drawing on the canvas.
    // Without a preceding BeginPath the result is an empty path.
    QPainterPath path = FPath ? *FPath : QPainterPath();
    FPath.reset();
    return path;
}

void TShapeDrawHelper::ClipToPath(const QPainterPath &path)
{
    // The saved state is taken back by RestoreClip, so each call needs its counterpart. An
    // existing clip area is narrowed and not replaced, otherwise the shape could paint outside the
    // area that is being redrawn.
    FCanvas->Save();
    if (QPainter *painter = FCanvas->Painter())
        painter->setClipPath(path, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TShapeDrawHelper::RestoreClip() { FCanvas->Restore(); }

// --- TShape ---------------------------------------------------------------

TShape::TShape(TShapeList *shapeList) : FShapeList(shapeList), FConnectors(std::make_unique<TConnectorList>(shapeList))
{
    Font.Name = QStringLiteral("Arial");
    Font.Size = 8;
    Font.Color = clBlack;
    Font.Style = 0;
}

TShape::~TShape()
{
    // The memo is a child of the editor; it must not outlive the shape it edits.
    if (FInplaceEdit) {
        // Destroying a memo that has the focus can make it lose the focus, and its callback would
        // then hand the dying shape to the editor. The cast holds because BeginTextEditing is the
        // place where FInplaceEdit gets its object.
        static_cast<TShapeMemo *>(FInplaceEdit)->DetachExit();
        delete FInplaceEdit;
    }
}

TCustomDrawEditor *TShape::DiagramEditor() const { return FShapeList ? FShapeList->DiagramEditor() : nullptr; }

QWidget *TShape::OwnerWinControl() { return DiagramEditor(); }

void TShape::SetX(int value)
{
    if (value == FX)
        return;
    FX = value;
    CheckConstraints();
}

void TShape::SetY(int value)
{
    if (value == FY)
        return;
    FY = value;
    CheckConstraints();
}

void TShape::SetWidth(int value)
{
    if (value == FWidth)
        return;
    FWidth = value;
    CheckConstraints();
}

void TShape::SetHeight(int value)
{
    if (value == FHeight)
        return;
    FHeight = value;
    CheckConstraints();
}

void TShape::SetAsRect(const TRect &r) { SetAsBounds({r.Left, r.Top, r.Width(), r.Height()}); }

void TShape::SetAsBounds(const TShapeBounds &b)
{
    // All four values are set before the check, so the minimum size is applied once and to the
    // final bounds.
    FX = b.X;
    FY = b.Y;
    FWidth = b.Width;
    FHeight = b.Height;
    CheckConstraints();
}

void TShape::SetText(const QString &value)
{
    if (value == FText)
        return;
    FText = value;
    Invalidate();
}

void TShape::CheckConstraints()
{
    if (TCustomDrawEditor *editor = DiagramEditor()) {
        // A shape is at least one grid step wide and high: with a step of 8 a width of 3 becomes
        // 8. Without an editor there is no grid and hence no minimum.
        FWidth = std::max(FWidth, editor->Grid().SizeX());
        FHeight = std::max(FHeight, editor->Grid().SizeY());
    }
}

void TShape::Move(int dx, int dy)
{
    FX += dx;
    FY += dy;
}

void TShape::Inflate(int dx, int dy, bool centered)
{
    if (centered) {
        // Each side moves by dy, so the height changes by twice as much. A step that would leave
        // no height is dropped for this axis alone: at height 20, dy = -5 gives 10, while dy = -10
        // changes nothing.
        if (FHeight + 2 * dy > 0) {
            FY -= dy;
            FHeight += 2 * dy;
        }
        if (FWidth + 2 * dx > 0) {
            FX -= dx;
            FWidth += 2 * dx;
        }
    } else {
        // The upper left corner stays, and the size changes by dx and dy once.
        FWidth += dx;
        FHeight += dy;
    }
    CheckConstraints();
}

bool TShape::SnapToGrid()
{
    TCustomDrawEditor *editor = DiagramEditor();
    if (!editor)
        return false;
    const TEditorGrid &grid = editor->Grid();
    const TShapeBounds before = AsBounds();
    if (!HasOption(shoNoMove)) {
        // The far edges are remembered so that they stay where they are while the upper left
        // corner snaps. With X = 13 and width 20 the right edge is 33; if X snaps to 10, the width
        // becomes 23.
        const int right = FX + FWidth;
        const int bottom = FY + FHeight;
        FX = grid.SnapX(FX);
        FY = grid.SnapY(FY);
        FWidth = right - FX;
        FHeight = bottom - FY;
    }
    if (!HasOption(shoNoResize)) {
        // It is the far edge that snaps and not the width, because the width alone need not put
        // the edge on a grid line. With shoNoMove set this is the only step, and the upper left
        // corner stays off the grid.
        FWidth = grid.SnapX(FX + FWidth) - FX;
        FHeight = grid.SnapY(FY + FHeight) - FY;
    }
    return AsBounds() != before;
}

void TShape::StoreBounds()
{
    // Two copies are kept: FTempBounds is what RestoreBounds goes back to, FOldBounds is what
    // BoundsChanged compares with. Marks on the shape's connectors belong to earlier bounds and
    // are dropped.
    FTempBounds = AsBounds();
    FOldBounds = AsBounds();
    FConnectors->ClearStates(cstNeedRecalc);
}

void TShape::RestoreBounds()
{
    // The fields are set directly, without CheckConstraints, so the stored bounds come back
    // exactly.
    FX = FTempBounds.X;
    FY = FTempBounds.Y;
    FWidth = FTempBounds.Width;
    FHeight = FTempBounds.Height;
}

bool TShape::BoundsChanged() const { return AsBounds() != FOldBounds; }

bool TShape::IsConnected(const TShape *dstShape) const
{
    // Only connectors that start here are looked at. For a connection in either direction the
    // other shape has to be asked too.
    for (int i = 0; i < FConnectors->Count(); ++i)
        if (FConnectors->Connectors(i)->Destination() == dstShape)
            return true;
    return false;
}

int TShape::ZOrder() const { return FShapeList ? FShapeList->IndexOf(this) : -1; }

void TShape::SetZOrder(int index)
{
    const int current = ZOrder();
    // A negative current also stands for a shape without a list, so FShapeList is not used before
    // this has been ruled out. An index outside the list is ignored without an error.
    if (current < 0 || index < 0 || index >= FShapeList->Count() || index == current)
        return;
    FShapeList->MoveShape(current, index);
    Invalidate();
}

bool TShape::TopZOrder()
{
    const int current = ZOrder();
    if (current < 0)
        return false;
    // The result is true even if the shape was on top already, whereas TShapeList::TopZOrder
    // reports only real moves.
    FShapeList->MoveShape(current, FShapeList->Count() - 1);
    Invalidate();
    return true;
}

bool TShape::BottomZOrder()
{
    const int current = ZOrder();
    if (current < 0)
        return false;
    FShapeList->MoveShape(current, 0);
    Invalidate();
    return true;
}

void TShape::Invalidate()
{
    if (TCustomDrawEditor *editor = DiagramEditor())
        editor->Invalidate();
}

void TShape::Validate(ISmartValidationSummary *summary) { FConnectors->Validate(summary); }

// --- drawing --------------------------------------------------------------

void TShape::Draw(TShapeDrawHelper *drawInfo)
{
    TCanvas *canvas = drawInfo->Canvas();
    // The outline is collected first and used as a clip area, so a plain rectangle or gradient
    // over the bounds fills exactly the form of the shape.
    drawInfo->BeginPath();
    DrawShape(drawInfo);
    const QPainterPath outline = drawInfo->EndPath();
    drawInfo->ClipToPath(outline);
    if (!Transparent) {
        // Without this the filling rectangle would get a border of its own along the bounds.
        canvas->Pen.Style = psClear;
        if (Gradient.Visible) {
            SmartGraphics::SmartGradientFill(canvas, drawInfo->TransformRect(AsRect()), Gradient.StartColor,
                                             Gradient.EndColor, Gradient.IsVertical);
        } else {
            canvas->Brush.Style = bsSolid;
            canvas->Brush.Color = Color;
            drawInfo->XRectangle(AsRect());
        }
    }
    // This also runs for a transparent shape, since ClipToPath has saved the canvas in any case.
    // It must come before the outline, or the outer half of a wide pen would be cut off.
    drawInfo->RestoreClip();
    DrawOutlinePrepare(drawInfo);
    DrawOutline(drawInfo);
    DrawBeforeText(drawInfo);
    DrawText(drawInfo);
    DrawAfterText(drawInfo);
}

// A class that does not override this has no outline, and HasPoint finds no point in it. Overrides
// must draw through the helper's figure methods and not through Canvas(), which is null during a
// hit test.
void TShape::DrawShape(TShapeDrawHelper *) {}

void TShape::DrawOutlinePrepare(TShapeDrawHelper *drawInfo)
{
    drawInfo->Canvas()->Pen = Pen;
    // The outline pass usually draws the same closed figures again, and a solid brush would paint
    // over the background just filled.
    drawInfo->Canvas()->Brush.Style = bsClear;
}

void TShape::DrawOutline(TShapeDrawHelper *drawInfo) { DrawShape(drawInfo); }

void TShape::DrawBeforeText(TShapeDrawHelper *) {}

void TShape::DrawAfterText(TShapeDrawHelper *) {}

void TShape::DrawText(TShapeDrawHelper *drawInfo)
{
    const QString caption = GetCaption();
    if (caption.isEmpty())
        return;
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Brush.Style = bsClear;
    canvas->Font = Font;
    canvas->Font.Size = drawInfo->TransformFontSize(Font.Size);
    // Far zoomed out there is no text at all: size 8 with factor 20 at 96 ppi is 0.4 and rounds to
    // 0.
    if (canvas->Font.Size < 1)
        return;
    TRect r = GetTextRect();
    // Offsets, padding and the inset of 2 are applied before the transformation, so they are page
    // units and scale with the zoom.
    r.Left += TextOffsetX + TextPadding.Left;
    r.Top += TextOffsetY + TextPadding.Top;
    r.Right -= TextPadding.Right;
    r.Bottom -= TextPadding.Bottom;
    r.Inflate(-2, -2);
    r = drawInfo->TransformRect(r);

    // DT_NOPREFIX keeps an ampersand in the text as a character instead of underlining the next
    // one. DT_NOCLIP lets text run out of its rectangle until ClipText takes the flag away.
    unsigned format = SmartGraphics::AlignmentFlags(Alignment, VertAlign) | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;
    if (WrapText)
        format |= DT_WORDBREAK;
    if (ClipText)
        format = (format & ~unsigned(DT_NOCLIP)) | DT_WORD_ELLIPSIS | DT_END_ELLIPSIS;
    // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy. The result
    // f is the height of the text, line breaks included.
    TRect measured = r;
    int f = canvas->DrawText(caption, measured, format | DT_CALCRECT);
    const int h = r.Height();
    // Clipped text counts at most with the height of its rectangle, so the steps below can only
    // make the rectangle smaller.
    if (ClipText)
        f = std::min(f, h);
    // Half the excess of the text over the rectangle. With h = 40 and f = 20 it is -10, and the
    // centred rectangle shrinks by 10 at the top and bottom. With f = 60 it is 10, and unclipped
    // text extends by 10 on both sides.
    const int e = (f - h) / 2;
    if (ClipText) {
        if (VertAlign == taAlignBottom) {
            r.Top = r.Bottom - f;
        } else if (VertAlign == taVerticalCenter) {
            r.Top -= e;
            r.Bottom += e;
        }
    } else if (VertAlign == taAlignTop) {
        r.Bottom = r.Top + f;
    } else if (VertAlign == taAlignBottom) {
        r.Top = r.Top + h - f;
    } else {
        r.Top -= e;
        r.Bottom += e;
    }
    canvas->DrawText(caption, r, format);
}

void TShape::DrawShadow(TShapeDrawHelper *drawInfo)
{
    if (!Shadow.Visible || (Shadow.HOffset == 0 && Shadow.VOffset == 0))
        return;
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Save();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Shadow.Color;
    canvas->Pen.Style = psClear;
    canvas->Pen.Color = Shadow.Color;
    const TPoint offset = drawInfo->Offset();
    // The transformation subtracts the offset, so a smaller offset moves the drawing to the right
    // and down: HOffset = 3 draws 3 pixels further right. The shadow distance is in pixels and
    // does not change with the zoom.
    drawInfo->SetOffset(TPoint(offset.X - Shadow.HOffset, offset.Y - Shadow.VOffset));
    drawInfo->BeginPath();
    DrawShape(drawInfo);
    drawInfo->ClipToPath(drawInfo->EndPath());
    drawInfo->XRectangle(AsRect());
    drawInfo->RestoreClip();
    // The shape itself is drawn with the same helper, so the offset has to be put back.
    drawInfo->SetOffset(offset);
    canvas->Restore();
}

void TShape::DrawHandles(TShapeDrawHelper *drawInfo)
{
    TCustomDrawEditor *editor = DiagramEditor();
    const bool browsing = editor && editor->EditorMode() == emBrowsing;
    // Silver tells the user that the handles cannot be dragged. While browsing they are blue for
    // every shape.
    const TColor color = HasOption(shoNoResize) && !browsing ? clSilver : clBlue;
    // The loop relies on the eight handles following one another in the enum from shN to shNW.
    for (int h = shN; h <= shNW; ++h)
        drawInfo->XDrawHandle(GetShapeHandlePoint(TShapeHandle(h)), 3, color, 3);
}

void TShape::DrawAnchors(TShapeDrawHelper *drawInfo)
{
    if (HasState(shsShowAnchors))
        for (int a = ahTop; a <= ahLeft; ++a)
            drawInfo->XDrawCrossHandle(GetAnchorPoint(TAnchorHandle(a)), 5, clSilver, 5);
    // The selected anchor comes last so that its green lies over the silver one. It is drawn even
    // if the other anchors are not shown.
    if (SelectedAnchor >= ahTop && SelectedAnchor <= ahLeft)
        drawInfo->XDrawCrossHandle(GetAnchorPoint(SelectedAnchor), 5, clGreen, 5);
}

void TShape::DrawContextHandles(TShapeDrawHelper *drawInfo)
{
    TCanvas *canvas = drawInfo->Canvas();
    SetHandlePens(canvas, RGB(138, 185, 236), RGB(138, 185, 236));
    // The triangles stand at a fixed distance in pixels from the anchors, their base at 10 and
    // their tip at 18. HasContextHandlePoint uses the same numbers for its areas, so both have to
    // be changed together.
    const TPoint t = drawInfo->TransformPoint(GetAnchorPoint(ahTop));
    const TPoint b = drawInfo->TransformPoint(GetAnchorPoint(ahBottom));
    const TPoint l = drawInfo->TransformPoint(GetAnchorPoint(ahLeft));
    const TPoint r = drawInfo->TransformPoint(GetAnchorPoint(ahRight));
    canvas->Polygon({TPoint(t.X - 8, t.Y - 10), TPoint(t.X + 8, t.Y - 10), TPoint(t.X, t.Y - 18)});
    canvas->Polygon({TPoint(b.X - 8, b.Y + 10), TPoint(b.X + 8, b.Y + 10), TPoint(b.X, b.Y + 18)});
    canvas->Polygon({TPoint(l.X - 10, l.Y - 8), TPoint(l.X - 10, l.Y + 8), TPoint(l.X - 18, l.Y)});
    canvas->Polygon({TPoint(r.X + 10, r.Y - 8), TPoint(r.X + 10, r.Y + 8), TPoint(r.X + 18, r.Y)});
}

void TRectangleShape::DrawShape(TShapeDrawHelper *drawInfo)
{
    drawInfo->XRectangle(X(), Y(), X() + Width(), Y() + Height());
}

// --- points and hit tests -------------------------------------------------

TPoint TShape::GetAnchorPoint(TAnchorHandle anchor) const
{
    switch (anchor) {
    // Halves are integer divisions: at width 15 the centre lies 7 to the right of FX.
    case ahCenter: return TPoint(FX + FWidth / 2, FY + FHeight / 2);
    case ahTop: return TPoint(FX + FWidth / 2, FY);
    case ahRight: return TPoint(FX + FWidth, FY + FHeight / 2);
    case ahBottom: return TPoint(FX + FWidth / 2, FY + FHeight);
    case ahLeft: return TPoint(FX, FY + FHeight / 2);
    case ahNone: break;
    }
    return TPoint();
}

TPoint TShape::GetShapeHandlePoint(TShapeHandle handle) const
{
    const int cx = FX + FWidth / 2;
    const int cy = FY + FHeight / 2;
    const int r = FX + FWidth;
    const int b = FY + FHeight;
    switch (handle) {
    case shN: return TPoint(cx, FY);
    case shNE: return TPoint(r, FY);
    case shE: return TPoint(r, cy);
    case shSE: return TPoint(r, b);
    case shS: return TPoint(cx, b);
    case shSW: return TPoint(FX, b);
    case shW: return TPoint(FX, cy);
    case shNW: return TPoint(FX, FY);
    case shNone: break;
    }
    return TPoint(-1, -1);
}

namespace {

int HitTolerance(TCustomDrawEditor *editor) { return editor ? editor->HitTolerance() : 6; }

bool Near(const TPoint &p, int x, int y, int t)
{
    // The area is a square that includes its border. The differences are taken in 64 bits, because
    // two distant int coordinates could overflow in 32.
    return std::abs(qint64(p.X) - x) <= t && std::abs(qint64(p.Y) - y) <= t;
}

} // namespace

bool TShape::HasPoint(int x, int y)
{
    // The cheap test on the bounds comes first and spares most points the building of a path. It
    // also means that parts drawn outside the bounds are not hit.
    if (!AsRect().Contains(TPoint(x, y)))
        return false;
    TShapeDrawHelper helper(nullptr, nullptr);
    helper.BeginPath();
    DrawShape(&helper);
    // The middle of the unit square is tested, so the result does not depend on which side an edge
    // of the path counts to.
    return helper.EndPath().contains(QPointF(x + 0.5, y + 0.5));
}

TShapeHandle TShape::HasShapeHandlePoint(int x, int y) const
{
    const int t = HitTolerance(DiagramEditor());
    // The first match in enum order wins. On a shape so small that its handles overlap, shN comes
    // before the others.
    for (int h = shN; h <= shNW; ++h)
        if (Near(GetShapeHandlePoint(TShapeHandle(h)), x, y, t))
            return TShapeHandle(h);
    return shNone;
}

TAnchorHandle TShape::HasAnchorHandlePoint(int x, int y, bool guessIt) const
{
    const int t = HitTolerance(DiagramEditor());
    for (int a = ahTop; a <= ahLeft; ++a)
        if (Near(GetAnchorPoint(TAnchorHandle(a)), x, y, t))
            return TAnchorHandle(a);
    if (!guessIt)
        return ahNone;
    TAnchorHandle best = ahNone;
    double bestDistance = std::numeric_limits<double>::max();
    // Squared distances are enough for a comparison, and double keeps the squares from
    // overflowing. As only a smaller distance replaces the best, a tie goes to the earlier entry:
    // a point equally far from top and left gives ahTop.
    for (TAnchorHandle a : {ahTop, ahLeft, ahRight, ahBottom}) {
        const TPoint p = GetAnchorPoint(a);
        const double dx = double(p.X) - x;
        const double dy = double(p.Y) - y;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

bool TShape::HasAnchorPoint(TAnchorHandle anchor, int x, int y) const
{
    return Near(GetAnchorPoint(anchor), x, y, HitTolerance(DiagramEditor()));
}

TContextHandle TShape::HasContextHandlePoint(int x, int y) const
{
    TCustomDrawEditor *editor = DiagramEditor();
    // The areas below are in pixels and are converted to page units, so that they match the
    // triangles on the screen at each zoom. Without an editor they are used as they are.
    const auto page = [editor](int v) { return editor ? editor->OriginalW(v) : v; };
    const auto pageH = [editor](int v) { return editor ? editor->OriginalH(v) : v; };
    struct Area
    {
        TAnchorHandle Anchor;
        // The rectangle is relative to the anchor and not to the shape. Areas are tried in table
        // order, and the first one that contains the point decides.
        TRect Pixels;
        TContextHandle Handle;
    };
    // clang-format off
    const Area areas[] = {
        {ahTop,    TRect(-8, -18, 8, -10), chTop},
        {ahBottom, TRect(-8, 0, 8, 18),    chBottom},
        {ahLeft,   TRect(-18, -8, 0, 8),   chLeft},
        {ahRight,  TRect(0, -8, 18, 8),    chRight},
    };
    // clang-format on
    for (const Area &area : areas) {
        const TPoint a = GetAnchorPoint(area.Anchor);
        const TRect r(a.X + page(area.Pixels.Left), a.Y + pageH(area.Pixels.Top), a.X + page(area.Pixels.Right),
                      a.Y + pageH(area.Pixels.Bottom));
        if (r.Contains(TPoint(x, y)))
            return area.Handle;
    }
    return chNone;
}

bool TShape::InRect(const TRect &r) const
{
    const auto inside = [&r](int x, int y) { return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom; };
    // Two opposite corners are enough for a rectangle. The shape has to lie inside completely, and
    // touching the border counts as inside.
    return inside(FX, FY) && inside(FX + FWidth, FY + FHeight);
}

// --- navigation -----------------------------------------------------------

TShapeDirection TShape::DirectionTo(const TShape *dstShape) const
{
    if (!dstShape || dstShape == this)
        return sdNone;
    const TPoint c1 = Center();
    const TPoint c2 = dstShape->Center();
    // Equal heights are handled first, as the quotient below would divide by zero. Two different
    // shapes with the same centre give sdLeft.
    if (c1.Y == c2.Y)
        return c1.X < c2.X ? sdRight : sdLeft;
    // The quotient compares the horizontal with the vertical distance. An offset of (30, 40) gives
    // 0.75 and counts as sdBottom, (40, 30) gives 1.33 and counts as sdRight. An exact diagonal
    // counts as vertical.
    const double g = (double(c2.X) - c1.X) / (double(c2.Y) - c1.Y);
    if (std::abs(g) <= 1)
        return c2.Y > c1.Y ? sdBottom : sdTop;
    return c2.X > c1.X ? sdRight : sdLeft;
}

TShape *TShape::FindNextShape(TShapeDirection direction, int maxRadius)
{
    if (!FShapeList)
        return this;
    const int index = FShapeList->IndexOf(this);
    const int count = FShapeList->Count();
    switch (direction) {
    // Tab order is list order and stops at both ends instead of wrapping round. If there is no
    // next shape the result is this shape and not null.
    case sdTab: return index + 1 < count ? FShapeList->Shapes(index + 1) : this;
    case sdTabBack: return index > 0 ? FShapeList->Shapes(index - 1) : this;
    case sdNone:
    case sdUnknown: return this;
    default: break;
    }
    TShape *best = this;
    // Starting at maxRadius leaves out shapes at that distance or beyond; among the rest the
    // nearest centre wins.
    double bestDistance = maxRadius;
    for (int i = 0; i < count; ++i) {
        TShape *other = FShapeList->Shapes(i);
        if (other == this || other->HasOption(shoNoCursorSelection) || DirectionTo(other) != direction)
            continue;
        const double d = SmartVectors::DistancePointPoint(Center(), other->Center());
        if (d < bestDistance) {
            bestDistance = d;
            best = other;
        }
    }
    return best;
}

TShapeDirection AnchorHandleToShapeDirection(TAnchorHandle anchor)
{
    switch (anchor) {
    case ahTop: return sdTop;
    case ahRight: return sdRight;
    case ahBottom: return sdBottom;
    case ahLeft: return sdLeft;
    default: return sdNone;
    }
}

// --- in-place text editing -------------------------------------------------

void TShape::BeginTextEditing()
{
    TCustomDrawEditor *editor = DiagramEditor();
    if (HasOption(shoNoTextEditing) || !editor || FInplaceEdit)
        return;
    // The callback is called from inside the memo's key or focus event. Whatever it sets off must
    // not delete the memo on the spot.
    auto *memo = new TShapeMemo(editor->viewport(), [editor, this] { editor->PostEndTextEditing(this); });
    FInplaceEdit = memo;
    memo->setPlainText(GetRenameText());
    memo->selectAll();
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the memo and thereby ends the editing, instead of putting a tab into the text.
    memo->setTabChangesFocus(true);
    const Qt::Alignment align = Alignment == taLeftJustify ? Qt::AlignLeft
        : Alignment == taRightJustify                      ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(align);
    memo->document()->setDefaultTextOption(option);
    TRect r = GetTextRect();
    r.Offset(TextOffsetX, TextOffsetY);
    // Both corners are transformed and the size is taken from their difference, so the zoom is
    // included. The text offset is applied, but not the padding.
    const TPoint topLeft = editor->Transform(r.TopLeft());
    const TPoint bottomRight = editor->Transform(r.BottomRight());
    memo->setGeometry(topLeft.X, topLeft.Y, bottomRight.X - topLeft.X, bottomRight.Y - topLeft.Y);
    TFont font = Font;
    // This is the calculation of TransformFontSize, but with 1 as the lower limit, since a font
    // needs a positive size. At a zoom where DrawText leaves the text out, it can still be edited.
    font.Size = std::max<int>(1, Saturated(Round(Font.Size * 96.0 / (editor->PixelsPerInch() * editor->ZoomFactor()))));
    font.Color = clBlack;
    memo->setFont(ToQFont(font));
    memo->show();
    memo->setFocus();
    editor->Shapes()->ClearState(shsShowContextHandles);
    editor->SetCursorShape(Qt::ArrowCursor);
    editor->Invalidate();
}

void TShape::EndTextEditing()
{
    TCustomDrawEditor *editor = DiagramEditor();
    auto *memo = static_cast<TShapeMemo *>(FInplaceEdit);
    if (!memo || !editor)
        return;
    const QString text = memo->toPlainText();
    // The next line takes the focus from the memo, which would call the callback again. The memo
    // itself stays in place until CancelTextEditing removes it.
    memo->DetachExit();
    editor->setFocus();
    // Unchanged text is not written back and raises no change events; OnAfterTextEditing comes in
    // both cases.
    if (text != GetRenameText()) {
        SetRenameText(text);
        if (editor->OnEndTextEditing)
            editor->OnEndTextEditing(editor);
        if (editor->OnShapeChanged)
            editor->OnShapeChanged(this, ckChangedText);
    }
    if (editor->OnAfterTextEditing)
        editor->OnAfterTextEditing(editor);
}

void TShape::CancelTextEditing()
{
    if (!FInplaceEdit)
        return;
    auto *memo = static_cast<TShapeMemo *>(FInplaceEdit);
    // Hiding takes the focus away too, so the callback has to be gone before.
    memo->DetachExit();
    memo->hide();
    // The memo may still be handling an event further up the call stack, so it is deleted later by
    // the event loop. Clearing the pointer at once lets BeginTextEditing create a new memo before
    // that.
    memo->deleteLater();
    FInplaceEdit = nullptr;
    if (TCustomDrawEditor *editor = DiagramEditor())
        editor->DoSetEditorMode(emEditing, true);
}

// --- stream ---------------------------------------------------------------

void TShapeGradient::SaveToStream(TStream *stream) const
{
    WriteSubStreamVersion(stream, 0);
    SaveToStreamColor(stream, EndColor);
    SmartStreams::SaveToStream(stream, IsVertical);
    SmartStreams::SaveToStream(stream, Visible);
    SaveToStreamColor(stream, StartColor);
}

void TShapeGradient::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, 0);
    LoadFromStreamColor(stream, EndColor);
    SmartStreams::LoadFromStream(stream, IsVertical);
    SmartStreams::LoadFromStream(stream, Visible);
    LoadFromStreamColor(stream, StartColor);
}

void TShapeShadow::SaveToStream(TStream *stream) const
{
    WriteSubStreamVersion(stream, 0);
    SaveToStreamColor(stream, Color);
    SmartStreams::SaveToStream(stream, Visible);
    // The vertical offset comes before the horizontal one, here and when loading. The cast fixes
    // the width in the stream at 32 bits.
    SmartStreams::SaveToStream(stream, qint32(VOffset));
    SmartStreams::SaveToStream(stream, qint32(HOffset));
}

void TShapeShadow::LoadFromStream(TStream *stream)
{
    ReadSubStreamVersion(stream, 0);
    LoadFromStreamColor(stream, Color);
    SmartStreams::LoadFromStream(stream, Visible);
    VOffset = ReadCoordinate(stream);
    HOffset = ReadCoordinate(stream);
}

void TShape::SaveToStream(TStream *stream)
{
    // The part of the base class comes first, then this class writes a version of its own.
    // Connectors are left out; TShapeList writes them after all the shapes.
    TStreamObject::SaveToStream(stream);
    WriteSubStreamVersion(stream, 0);
    SmartStreams::SaveToStream(stream, FSelected);
    SmartStreams::SaveToStream(stream, FText);
    SmartStreams::SaveToStream(stream, Pen);
    SmartStreams::SaveToStream(stream, Font);
    SaveToStreamColor(stream, Color);
    SaveToStreamColor(stream, SelColor);
    Gradient.SaveToStream(stream);
    SmartStreams::SaveToStream(stream, qint32(Tag));
    SmartStreams::SaveToStream(stream, qint32(DataInt));
    SmartStreams::SaveToStream(stream, ClipText);
    SmartStreams::SaveToStream(stream, Transparent);
    SmartStreams::SaveToStream(stream, WrapText);
    Shadow.SaveToStream(stream);
    SmartStreams::SaveToStream(stream, qint32(TextOffsetX));
    SmartStreams::SaveToStream(stream, qint32(TextOffsetY));
    // Enums and flags take one byte each, so a new flag must fit into eight bits.
    WriteByte(stream, quint8(Alignment));
    WriteByte(stream, quint8(VertAlign));
    WriteByte(stream, States);
    WriteByte(stream, SelectedAnchor);
    WriteByte(stream, Options);
    for (int v : {FX, FY, FWidth, FHeight, TempTag})
        SmartStreams::SaveToStream(stream, qint32(v));
}

void TShape::LoadFromStream(TStream *stream)
{
    // An exception further down leaves this object half filled. TShapeList::LoadFromStream
    // therefore reads into shapes that are not yet part of the diagram.
    TStreamObject::LoadFromStream(stream);
    ReadSubStreamVersion(stream, 0);
    SmartStreams::LoadFromStream(stream, FSelected);
    // The diagram stream brings the connectors back.
    FConnectors->Clear();
    SmartStreams::LoadFromStream(stream, FText);
    SmartStreams::LoadFromStream(stream, Pen);
    SmartStreams::LoadFromStream(stream, Font);
    LoadFromStreamColor(stream, Color);
    LoadFromStreamColor(stream, SelColor);
    Gradient.LoadFromStream(stream);
    Tag = LoadValue<qint32>(stream);
    DataInt = LoadValue<qint32>(stream);
    SmartStreams::LoadFromStream(stream, ClipText);
    SmartStreams::LoadFromStream(stream, Transparent);
    SmartStreams::LoadFromStream(stream, WrapText);
    Shadow.LoadFromStream(stream);
    TextOffsetX = ReadCoordinate(stream);
    TextOffsetY = ReadCoordinate(stream);
    // The second argument is the highest valid value, so taCenter has to stay the last alignment
    // in its enum. A larger byte ends the loading with an exception.
    Alignment = TAlignment(ReadByte(stream, taCenter));
    VertAlign = TVerticalAlignment(ReadByte(stream, taVerticalCenter));
    // The highest accepted value is that of both flags together; a byte above it is refused.
    States = ReadByte(stream, shsShowAnchors | shsShowContextHandles);
    SelectedAnchor = TAnchorHandle(ReadByte(stream, ahLeft));
    // Stored bounds belong to the former content. StoreBounds has to run again before
    // RestoreBounds or BoundsChanged are of use.
    FTempBounds.Clear();
    FOldBounds.Clear();
    Options = ReadByte(stream, 0xFF);
    // The bounds are taken over without CheckConstraints, so a shape smaller than the grid step
    // keeps its size until one of its setters is used.
    FX = ReadCoordinate(stream);
    FY = ReadCoordinate(stream);
    FWidth = ReadCoordinate(stream);
    FHeight = ReadCoordinate(stream);
    TempTag = LoadValue<qint32>(stream);
}
