/*
 * Implements a scrolling, zoomable widget that shows shapes, connectors, a background picture and
 * a grid on a page. Shapes live in document units; ZoomFactor and the two scroll positions map
 * these to view pixels and back. A paint event sets up a TShapeDrawHelper and calls Draw, which
 * paints in layers and also serves AsBitmap and DrawToCanvas. Changes of page size or zoom go
 * through SetRange, which gives the scroll bars their new extent in pixels. The system scroll bars
 * pass their actions on to ScrollMessage, which works on the editor's own bar objects. A timer
 * shows and hides the handles of the shape under the mouse.
 */
#include "SmartDrawEditor.h"

#include "SmartDrawEditor_p.h"
#include "SmartUtils.h"
#include "SmartVectorGraphics.h"

#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <QApplication>
#include <QGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

using namespace DrawEditorDetail;

// --- TPageProperty, TEditorGrid --------------------------------------------

TPageProperty::TPageProperty(TCustomDrawEditor *owner, int width, int height)
    : FOwner(owner)
    , FWidth(width)
    , FHeight(height)
{}

TPageProperty::~TPageProperty() = default;

void TPageProperty::Changed()
{
    // A page property without an owner just stores its values.
    if (FOwner) {
        FOwner->SetRange();
        FOwner->Invalidate();
    }
}

void TPageProperty::SetWidth(int value)
{
    if (value == FWidth)
        return;
    FWidth = value;
    Changed();
}

void TPageProperty::SetHeight(int value)
{
    if (value == FHeight)
        return;
    FHeight = value;
    Changed();
}

void TPageProperty::Assign(const TPageProperty &source)
{
    // Writes the fields directly so that the owner is told once, not once for each dimension. The
    // owner itself stays as it is.
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    Changed();
}

TEditorGrid::TEditorGrid(TCustomDrawEditor *owner) : FOwner(owner), FPageLimit(owner) {}

void TEditorGrid::SetVisible(bool value)
{
    FVisible = value;
    FOwner->Invalidate();
}

void TEditorGrid::SetSizeX(int value)
{
    // SnapX and DrawGrid divide by the size, so it must never be 0. SetSizeY keeps the same rule.
    FSizeX = std::max(1, value);
    FOwner->Invalidate();
}

void TEditorGrid::SetSizeY(int value)
{
    FSizeY = std::max(1, value);
    FOwner->Invalidate();
}

void TEditorGrid::SetPen(const TPen &pen)
{
    FPen = pen;
    FOwner->Invalidate();
}

void TEditorGrid::Assign(const TEditorGrid &source)
{
    FVisible = source.FVisible;
    FSizeX = source.FSizeX;
    FSizeY = source.FSizeY;
    // Goes through the setter for the repaint it triggers, which covers the fields copied above as
    // well.
    SetPen(source.FPen);
}

int TEditorGrid::SnapX(int ax) const { return Saturated(qint64(FSizeX) * Round(double(ax) / FSizeX)); }

int TEditorGrid::SnapY(int ay) const { return Saturated(qint64(FSizeY) * Round(double(ay) / FSizeY)); }

// --- TCustomDrawEditor: creation and mapping ------------------------------

TCustomDrawEditor::TCustomDrawEditor(QWidget *parent)
    : QAbstractScrollArea(parent)
    , TScrollAreaBarHost(this)
    , FHorzScrollBar(std::make_unique<TCustomScrollBar>(this, sbHorizontal))
    , FVertScrollBar(std::make_unique<TCustomScrollBar>(this, sbVertical))
    , FShapes(std::make_unique<TShapeList>(this))
    , FEditorGrid(std::make_unique<TEditorGrid>(this))
    , FTimer(new QTimer(this))
    , FPageMin(std::make_unique<TPageProperty>(this))
    , FPageMax(std::make_unique<TPageProperty>(this))
    , FPage(std::make_unique<TPageProperty>(this, 1000, 1000))
    , FPageInc(std::make_unique<TPageProperty>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Reports mouse moves even with no button pressed.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->grabGesture(Qt::PanGesture);
    // Keeps Qt from showing its scroll bars on its own account.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(185, 41);
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        QScrollBar *bar = SystemScrollBar(kind);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
        // Letting go of the slider sends the final position as a separate message, after the
        // actions reported during the drag.
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, kind, bar] { ScrollMessage(kind, SB_THUMBPOSITION, bar->sliderPosition()); });
    }
    // HoverTimer reads the time through this function, so another clock can be put in its place.
    Clock = [] { return qint64(SmartUtils::GetTickCount64()); };
    FTimer->setInterval(200);
    connect(FTimer, &QTimer::timeout, this, [this] { HoverTimer(); });
    FTimer->start();
    // Needs the scroll bars and page properties created above, so it comes last.
    SetRange();
}

TCustomDrawEditor::~TCustomDrawEditor()
{
    // Shapes reach back into the editor while they go (their memos are its
    // children, their list asks it for the hover shape).
    FConnectingTempConnector.reset();
    FShapes->Clear();
}

// Document units per view pixel, so a larger zoom gives a smaller factor: at 96 pixels per inch, a
// zoom of 100 gives 1.0 and 200 gives 0.5. A screen with 192 pixels per inch halves it again. A
// zoom of 0 or less is replaced by 5 for good, and above 1000 the factor stays at 0.1.
double TCustomDrawEditor::ZoomFactor()
{
    if (FZoom <= 0)
        FZoom = 5;
    const double x = std::clamp(100.0 / FZoom, 0.1, 200.0);
    return x / PixelsPerInch() * 96;
}

// From document to view: divide by the factor, then take off the scroll position, which is in
// pixels. With a factor of 0.5 and a position of 50, X = 100 becomes 200 - 50 = 150.
TPoint TCustomDrawEditor::Transform(const TPoint &p)
{
    const double zf = ZoomFactor();
    return TPoint(Saturated(Round(p.X / zf) - FHorzScrollBar->Position()),
                  Saturated(Round(p.Y / zf) - FVertScrollBar->Position()));
}

// The way back: add the scroll position, then multiply, so 150 becomes 0.5 * (150 + 50) = 100. The
// sum is made in double so that it can't overflow an int. Because of the rounding, a point doesn't
// have to survive both ways unchanged.
TPoint TCustomDrawEditor::PointToRealPoint(const TPoint &p)
{
    const double zf = ZoomFactor();
    return TPoint(Saturated(Round(zf * (double(p.X) + FHorzScrollBar->Position()))),
                  Saturated(Round(zf * (double(p.Y) + FVertScrollBar->Position()))));
}

// The four length functions scale without the scroll position, so they suit widths and offsets but
// not places. TransformW and TransformH lead to pixels, OriginalW and OriginalH to document units.
int TCustomDrawEditor::TransformW(int v) { return Saturated(Round(v / ZoomFactor())); }
int TCustomDrawEditor::TransformH(int v) { return Saturated(Round(v / ZoomFactor())); }
int TCustomDrawEditor::OriginalW(int v) { return Saturated(Round(ZoomFactor() * v)); }
int TCustomDrawEditor::OriginalH(int v) { return Saturated(Round(ZoomFactor() * v)); }
// Six pixels on screen, given in document units: zoomed out to 50 at 96 pixels per inch, that is
// 12. Handles so stay equally easy to hit at each zoom.
int TCustomDrawEditor::HitTolerance() { return Saturated(Round(6 * ZoomFactor())); }

void TCustomDrawEditor::SetZoom(int value)
{
    if (value == FZoom)
        return;
    FZoom = value;
    // The scroll extent is in pixels and depends on the zoom, so it has to be set again with each
    // change.
    SetRange();
    Invalidate();
}

void TCustomDrawEditor::SetEditorMode(TEditorMode mode)
{
    if (mode == FEditorMode)
        return;
    // Done while the mode is still emEditing, before the switch below. A mode set from outside
    // doesn't raise OnEditorModeChanged; that is left to callers that pass notify.
    if (FEditorMode == emEditing && mode == emConnecting)
        UnselectAllNotify();
    DoSetEditorMode(mode, false);
    Invalidate();
}

void TCustomDrawEditor::DoSetEditorMode(TEditorMode mode, bool notify)
{
    if (mode == FEditorMode)
        return;
    FEditorMode = mode;
    if (notify && OnEditorModeChanged)
        OnEditorModeChanged(this);
}

void TCustomDrawEditor::SetContextHandles(bool value)
{
    if (value == FContextHandles)
        return;
    FContextHandles = value;
    Invalidate();
}

void TCustomDrawEditor::SetPicture(const TPicture &picture)
{
    FPicture.Assign(picture);
    Invalidate();
}

// With null, the references to any shape are dropped; otherwise just those to the given one.
void TCustomDrawEditor::ClearHoverShape(const TShape *shape)
{
    // A shape that goes takes with it every reference the interaction holds.
    const auto gone = [shape](const TShape *s) { return s && (!shape || s == shape); };
    if (gone(FHoverShape)) {
        FHoverShape = nullptr;
        FHoverTime = 0;
        FHoverActive = false;
    }
    if (gone(FConnectingSourceShape)) {
        FConnectingSourceShape = nullptr;
        FConnectingSourceAnchor = ahNone;
        // A connection being dragged can't go on without its source, so the action ends here.
        if (FActionState == msSelectingTarget)
            FActionState = msNothing;
    }
    // The temporary connector points to its ends, so it must go with either of them.
    if (FConnectingTempConnector &&
        (!shape || FConnectingTempConnector->Source() == shape || FConnectingTempConnector->Destination() == shape))
        FConnectingTempConnector.reset();
}

// --- page and ranges ------------------------------------------------------

void TCustomDrawEditor::SetRange()
{
    // The extent is the larger of page and minimum page, in pixels: a page 1000 wide at a factor
    // of 0.5 gives 2000.
    const double zf = ZoomFactor();
    FHorzScrollBar->SetRange(Saturated(Round(std::max(FPageMin->Width(), FPage->Width()) / zf)));
    FVertScrollBar->SetRange(Saturated(Round(std::max(FPageMin->Height(), FPage->Height()) / zf)));
}

TRect TCustomDrawEditor::GetRealRect(bool supportFullPicture) const
{
    // With no shapes there is no content to measure, and the result is a default rectangle,
    // whatever supportFullPicture says.
    if (FShapes->Count() == 0)
        return TRect();
    // Starts inside out so that the first shape sets all edges. There is at least one shape at
    // this point.
    TRect r(2147483647, 2147483647, -2147483647, -2147483647);
    const auto widen = [&r](int left, int top, int right, int bottom) {
        r.Left = std::min(r.Left, left);
        r.Top = std::min(r.Top, top);
        r.Right = std::max(r.Right, right);
        r.Bottom = std::max(r.Bottom, bottom);
    };
    for (int i = 0; i < FShapes->Count(); ++i) {
        const TShape *s = FShapes->Shapes(i);
        widen(s->X(), s->Y(), s->X() + s->Width(), s->Y() + s->Height());
    }
    // A bend can lie outside all shapes, so the extra points count as content as well. The ends
    // need no test of their own here.
    FShapes->ForEachConnector([&widen](TConnector *c) {
        for (int p = 0; p < c->ExtraPoints()->Count(); ++p) {
            const TConnectorPoint *point = c->ExtraPoints()->ConnectorPoints(p);
            widen(point->X, point->Y, point->X, point->Y);
        }
    });
    if (supportFullPicture && FPicture.Graphic() && !FPicture.Graphic()->Empty())
        widen(0, 0, FPicture.Width(), FPicture.Height());
    return r;
}

namespace {

// The page's extent in one direction after the content changed: it shrinks
// to what the content needs within the minimum and grows up to the maximum.
int RecalcExtent(int page, int need, int minimum, int maximum)
{
    // A minimum of 0 means there is none, and a negative one stops the page from shrinking. Page
    // 1000, need 700 and minimum 0 give 700.
    if (need < page && (minimum == 0 || (minimum > 0 && minimum < need)))
        page = need;
    // Also reached after shrinking, when page equals need. A maximum of 0 means no upper limit, a
    // negative one stops the growth. Page 1000, need 1300 and maximum 2000 give 1300.
    if (need >= page) {
        if (maximum == 0)
            page = std::max(minimum, need);
        else if (maximum > 0 && need < maximum)
            page = need;
    }
    return page;
}

} // namespace

void TCustomDrawEditor::RecalcRange()
{
    const TRect r = GetRealRect(true);
    // FPageInc is the room kept free to the right of and below the content. The sum is made in 64
    // bits because the content may reach up to the limit of an int.
    const int width = RecalcExtent(FPage->FWidth, Saturated(qint64(FPageInc->Width()) + r.Right), FPageMin->Width(),
                                   FPageMax->Width());
    const int height = RecalcExtent(FPage->FHeight, Saturated(qint64(FPageInc->Height()) + r.Bottom),
                                    FPageMin->Height(), FPageMax->Height());
    if (width != FPage->FWidth || height != FPage->FHeight) {
        // Sets the fields directly: each setter would call SetRange and repaint, here one call
        // does for both dimensions.
        FPage->FWidth = width;
        FPage->FHeight = height;
        SetRange();
    }
}

// Sets the size of the page itself, not of FPageMin. ax and ay are the room to add beyond the
// shapes and bends; the picture counts with its bare size, so with content up to 300, ax = 50 and
// a picture 400 wide, the page becomes 400 wide.
void TCustomDrawEditor::SetMinimumSize(int ax, int ay, bool supportFullPicture)
{
    const TRect r = GetRealRect(false);
    int width = Saturated(qint64(ax) + r.Right);
    int height = Saturated(qint64(ay) + r.Bottom);
    if (supportFullPicture && FPicture.Graphic() && !FPicture.Graphic()->Empty()) {
        width = std::max(width, FPicture.Width());
        height = std::max(height, FPicture.Height());
    }
    FPage->FWidth = width;
    FPage->FHeight = height;
    SetRange();
}

void TCustomDrawEditor::DoCheckSnapPoint(TPoint &point)
{
    // The grid comes first, so the handler gets the point already snapped.
    point = FEditorGrid->CheckSnapPoint(point);
    if (OnCheckSnapPointEvent)
        OnCheckSnapPointEvent(point);
}

void TCustomDrawEditor::EndUpdate()
{
    // Calls can be nested, and a surplus one doesn't take the level below 0. Repaints asked for in
    // between were dropped, not stored, so one is requested here; it has no effect until the
    // outermost level ends.
    if (FInvalidateLevel > 0)
        --FInvalidateLevel;
    Invalidate();
}

void TCustomDrawEditor::Invalidate()
{
    if (FInvalidateLevel == 0)
        viewport()->update();
}

void TCustomDrawEditor::Validate(ISmartValidationSummary *summary) { FShapes->Validate(summary); }

// --- drawing --------------------------------------------------------------

void TCustomDrawEditor::paintEvent(QPaintEvent *event)
{
    // Fills the exposed area first, as the viewport is marked as opaque and Qt doesn't clear it.
    TCanvas canvas(viewport());
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color;
    canvas.FillRect(TRect::fromQRect(event->rect()));
    const double zf = ZoomFactor();
    TShapeDrawHelper helper(&canvas, this, TPoint(FHorzScrollBar->Position(), FVertScrollBar->Position()), {zf, zf});
    const QRect area = event->rect();
    const TPoint topLeft = PointToRealPoint(TPoint(area.left(), area.top()));
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the outer edge.
    // The area is then turned into document units, in which Draw compares shapes.
    const TPoint bottomRight = PointToRealPoint(TPoint(area.right() + 1, area.bottom() + 1));
    helper.SetVisibleArea(TRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y));
    Draw(&helper);
}

// The order of the steps is the stacking order: picture, grid, shapes, connector lines, connector
// texts, then handles and anchors, and at the end what belongs to a running mouse action. The
// three paint events sit at fixed places in between.
void TCustomDrawEditor::Draw(TShapeDrawHelper *drawInfo)
{
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clWhite;
    DrawPicture(drawInfo);
    if (FEditorGrid->Visible())
        DrawGrid(drawInfo);
    if (OnBeforePaint)
        OnBeforePaint(drawInfo);
    // Shapes and connectors outside the painted area cost nothing but this
    // test; handles and shadows reach a few pixels beyond a shape.
    const int margin = OriginalW(20);
    const auto shapeVisible = [&](const TShape *s) {
        TRect r = s->AsRect();
        r.Inflate(margin + OriginalW(std::max(std::abs(s->Shadow.HOffset), std::abs(s->Shadow.VOffset))), margin);
        return drawInfo->IsVisible(r);
    };
    // A connector's text reaches beyond its points, at most a view's width.
    const int textMargin = std::max(OriginalW(ClientWidth()), OriginalH(ClientHeight()));
    const auto connectorVisible = [&](const TConnector *c, int around) {
        // Without any end there may be no points at all, and PointsRect would then be inside out.
        if (!c->Source() && !c->Destination())
            return false;
        TRect r = c->PointsRect();
        r.Inflate(around, around);
        return drawInfo->IsVisible(r);
    };
    // Shapes are drawn in list order, so a later one covers an earlier one.
    const int count = FShapes->Count();
    for (int i = 0; i < count; ++i) {
        TShape *shape = FShapes->Shapes(i);
        if (!shapeVisible(shape))
            continue;
        if (!shape->Transparent)
            shape->DrawShadow(drawInfo);
        shape->Draw(drawInfo);
    }
    if (OnAfterPaint)
        OnAfterPaint(drawInfo);
    if (FEditorMode == emEditing && FContextHandles)
        for (int i = 0; i < count; ++i)
            if (FShapes->Shapes(i)->HasState(shsShowContextHandles))
                FShapes->Shapes(i)->DrawContextHandles(drawInfo);
    FShapes->ForEachConnector([&](TConnector *c) {
        if (connectorVisible(c, margin))
            c->Draw(drawInfo);
    });
    if (OnAfterPaintConnectorLines)
        OnAfterPaintConnectorLines(drawInfo);
    // A pass of its own after all the lines, so that no line runs over the text of a connector
    // drawn before it.
    FShapes->ForEachConnector([&](TConnector *c) {
        if (!c->Text.isEmpty() && connectorVisible(c, textMargin))
            c->DrawText(drawInfo);
    });
    for (int i = 0; i < count; ++i) {
        TShape *shape = FShapes->Shapes(i);
        // Selected shapes show their handles in the modes that work with a selection. While
        // connecting, anchors take their place.
        if (shape->Selected() && (FEditorMode == emBrowsing || FEditorMode == emEditing || FEditorMode == emSelecting))
            shape->DrawHandles(drawInfo);
        else if (FEditorMode == emConnecting && (shape->HasState(shsShowAnchors) || shape->SelectedAnchor != ahNone))
            shape->DrawAnchors(drawInfo);
    }
    if (FEditorMode == emEditing || FEditorMode == emSelecting)
        FShapes->ForEachConnector([&](TConnector *c) {
            if (c->Selected && connectorVisible(c, margin))
                c->DrawHandles(drawInfo);
        });
    if (FEditorMode == emConnecting && FActionState == msSelectingTarget)
        DrawConnectorDummy(drawInfo);
    if (FEditorMode == emSelecting)
        DrawSelectionRect(drawInfo);
}

void TCustomDrawEditor::DrawPicture(TShapeDrawHelper *drawInfo)
{
    const TGraphic *graphic = FPicture.Graphic();
    // The picture is optional. If there is one, it lies at the document's origin in its own size
    // and so scrolls and zooms with the shapes.
    if (!graphic || graphic->Empty())
        return;
    drawInfo->Canvas()->StretchDraw(drawInfo->TransformRect(TRect(0, 0, FPicture.Width(), FPicture.Height())),
                                    graphic->Image());
}

void TCustomDrawEditor::DrawGrid(TShapeDrawHelper *drawInfo)
{
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Pen = FEditorGrid->Pen();
    const double zf = ZoomFactor();
    const int gx = FEditorGrid->SizeX();
    const int gy = FEditorGrid->SizeY();
    // The visible part of the document, so that the number of lines depends on the view and not on
    // the page.
    const int x0 = Saturated(Round(zf * FHorzScrollBar->Position()));
    const int x1 = Saturated(qint64(x0) + Round(ClientWidth() * zf));
    const int y0 = Saturated(Round(zf * FVertScrollBar->Position()));
    const int y1 = Saturated(qint64(y0) + Round(ClientHeight() * zf));
    for (int i = x0 / gx; i <= x1 / gx; ++i) {
        drawInfo->XMoveTo(i * gx, y0);
        drawInfo->XLineTo(i * gx, y1);
    }
    for (int j = y0 / gy; j <= y1 / gy; ++j) {
        drawInfo->XMoveTo(x0, j * gy);
        drawInfo->XLineTo(x1, j * gy);
    }
    const TPageLimit &limit = FEditorGrid->Limit();
    if (!limit.IsUsed())
        return;
    canvas->Pen = limit.Pen;
    // The limit counts grid cells: 10 cells with a size of 20 end at 200.
    const int w = Saturated(qint64(limit.Width()) * gx);
    const int h = Saturated(qint64(limit.Height()) * gy);
    // With both dimensions set, the bottom and right edges of the limited page are drawn. With
    // one, a single line runs across the whole view.
    if (limit.Width() > 0 && limit.Height() > 0) {
        drawInfo->XMoveTo(0, h);
        drawInfo->XLineTo(w, h);
        drawInfo->XLineTo(w, 0);
    } else if (limit.Width() > 0) {
        drawInfo->XMoveTo(w, y0);
        drawInfo->XLineTo(w, y1);
    } else {
        drawInfo->XMoveTo(x0, h);
        drawInfo->XLineTo(x1, h);
    }
}

void TCustomDrawEditor::DrawConnectorDummy(TShapeDrawHelper *drawInfo)
{
    if (!FConnectingSourceShape)
        return;
    // Keeps the source's chosen anchor marked while the mouse is elsewhere, and hides its other
    // anchors. This changes the shape's state during painting.
    FConnectingSourceShape->SelectedAnchor = FConnectingSourceAnchor;
    FConnectingSourceShape->States &= ~shsShowAnchors;
    TShape *target = nullptr;
    bool anchorsShown = false;
    // Looks for a shape other than the source with a chosen anchor; if several have one, the last
    // in the list is taken.
    for (int i = 0; i < FShapes->Count(); ++i) {
        TShape *shape = FShapes->Shapes(i);
        if (shape == FConnectingSourceShape)
            continue;
        anchorsShown = anchorsShown || shape->HasState(shsShowAnchors);
        if (shape->SelectedAnchor != ahNone)
            target = shape;
    }
    TCanvas *canvas = drawInfo->Canvas();
    if (target) {
        // Over a possible target, the preview is a real routed connector that lives just for this
        // paint. FConnectingViceVersa swaps the ends, and the handles below must be swapped in the
        // same way.
        TAutoConnector dummy(FShapes.get());
        if (FConnectingViceVersa)
            dummy.SetEnds(target, FConnectingSourceShape);
        else
            dummy.SetEnds(FConnectingSourceShape, target);
        dummy.FSourceHandle = FConnectingViceVersa ? target->SelectedAnchor : FConnectingSourceAnchor;
        dummy.FDestinationHandle = FConnectingViceVersa ? FConnectingSourceAnchor : target->SelectedAnchor;
        dummy.Pen.Color = RGB(35, 175, 75);
        dummy.Pen.Width = 2;
        dummy.RecalcPoints();
        dummy.Draw(drawInfo);
        return;
    }
    const TPoint a = drawInfo->TransformPoint(FMovingAnchor);
    const TPoint b = drawInfo->TransformPoint(FMovingLastPos);
    canvas->Pen.Width = 2;
    canvas->Pen.Style = psSolid;
    // Red as soon as another shape shows its anchors, gray while there is nothing to connect to.
    canvas->Pen.Color = anchorsShown ? clRed : clGray;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = canvas->Pen.Color;
    canvas->MoveTo(a.X, a.Y);
    canvas->LineTo(b.X, b.Y);
    if (FConnectingViceVersa)
        SmartVectorGraphics::DrawArrow(canvas, a, b, TransformW(8), TransformW(4));
    else
        SmartVectorGraphics::DrawArrow(canvas, b, a, TransformW(8), TransformW(4));
}

void TCustomDrawEditor::DrawSelectionRect(TShapeDrawHelper *drawInfo)
{
    TCanvas *canvas = drawInfo->Canvas();
    canvas->Pen.Color = clGreen;
    canvas->Pen.Style = psDot;
    canvas->Pen.Width = 1;
    canvas->Brush.Style = bsClear;
    // The drag can go in any direction, so the corners are sorted first.
    drawInfo->XRectangle(std::min(FMovingAnchor.X, FMovingLastPos.X), std::min(FMovingAnchor.Y, FMovingLastPos.Y),
                         std::max(FMovingAnchor.X, FMovingLastPos.X), std::max(FMovingAnchor.Y, FMovingLastPos.Y));
}

void TCustomDrawEditor::AsBitmap(TBitmap &bitmap)
{
    const double zf = ZoomFactor();
    const int width = Saturated(Round(std::max(FPageMin->Width(), FPage->Width()) / zf));
    const int height = Saturated(Round(std::max(FPageMin->Height(), FPage->Height()) / zf));
    // Holds the whole page at the current zoom, drawn without a scroll offset. A size of at least
    // 1 by 1 keeps QImage from becoming a null image.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(ToQColor(Color));
    {
        // The block ends the canvas before the image is passed on, so that painting on it is
        // finished by then.
        TCanvas canvas(&image);
        TShapeDrawHelper helper(&canvas, this, TPoint(0, 0), {zf, zf});
        Draw(&helper);
    }
    bitmap.SetImage(image);
}

void TCustomDrawEditor::DrawToCanvas(TCanvas *canvas, double zoomFactor)
{
    // A factor of 0 stands for the editor's current zoom. Other values have the meaning of
    // ZoomFactor, so a smaller one draws larger.
    const double zf = zoomFactor == 0 ? ZoomFactor() : zoomFactor;
    canvas->Pen.Color = Color;
    canvas->Brush.Color = Color;
    TShapeDrawHelper helper(canvas, this, TPoint(0, 0), {zf, zf});
    Draw(&helper);
}

QString TCustomDrawEditor::GetCursor() const
{
    // Works from the shape last stored by SetCursorShape, not from the viewport. A shape without a
    // name here gives an empty string.
    switch (FCursor) {
    case Qt::ArrowCursor: return QStringLiteral("crDefault");
    case Qt::SizeAllCursor: return QStringLiteral("crSizeAll");
    case Qt::PointingHandCursor: return QStringLiteral("crHandPoint");
    case Qt::WhatsThisCursor: return QStringLiteral("crHelp");
    case Qt::BusyCursor: return QStringLiteral("crAppStart");
    case Qt::ForbiddenCursor: return QStringLiteral("crNo");
    case Qt::SplitVCursor: return QStringLiteral("crVSplit");
    case Qt::SplitHCursor: return QStringLiteral("crHSplit");
    case Qt::ClosedHandCursor: return QStringLiteral("crDrag");
    case Qt::WaitCursor: return QStringLiteral("crHourGlass");
    case Qt::UpArrowCursor: return QStringLiteral("crUpArrow");
    case Qt::SizeHorCursor: return QStringLiteral("crSizeWE");
    case Qt::SizeFDiagCursor: return QStringLiteral("crSizeNWSE");
    case Qt::SizeVerCursor: return QStringLiteral("crSizeNS");
    case Qt::SizeBDiagCursor: return QStringLiteral("crSizeNESW");
    case Qt::IBeamCursor: return QStringLiteral("crIBeam");
    case Qt::CrossCursor: return QStringLiteral("crCross");
    case Qt::BlankCursor: return QStringLiteral("crNone");
    default: return QString();
    }
}

void TCustomDrawEditor::SetCursorShape(Qt::CursorShape shape)
{
    FCursor = shape;
    viewport()->setCursor(shape);
}

// --- scroll bars ----------------------------------------------------------

void TCustomDrawEditor::RepaintNow()
{
    // Paints at once instead of waiting for the event loop, but still respects BeginUpdate-style
    // locking through FInvalidateLevel.
    if (FInvalidateLevel == 0)
        viewport()->repaint();
}

void TCustomDrawEditor::scrollContentsBy(int, int)
{
    // The bars only mirror the scroll bar model; it scrolls the contents itself.
}

void TCustomDrawEditor::ScrollMessage(TScrollBarKind kind, int scrollCode, int thumbPos)
{
    TCustomScrollBar *bar = kind == sbVertical ? FVertScrollBar.get() : FHorzScrollBar.get();
    // A bar that isn't shown doesn't scroll, whatever message arrives.
    if (!bar->Visible())
        return;
    bar->ScrollMessage(scrollCode, thumbPos);
    Invalidate();
}

void TCustomDrawEditor::BarAction(TScrollBarKind kind, int action)
{
    ApplySliderAction(
        SystemScrollBar(kind), action, [this, kind](int code, int thumbPos) { ScrollMessage(kind, code, thumbPos); },
        [this, kind] { return kind == sbVertical ? FVertScrollBar->Position() : FHorzScrollBar->Position(); });
}

void TCustomDrawEditor::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The counter is raised just for this call of SetRange. Code added in between must not return
    // early, or it would stay raised.
    ++FAutoRangeCount;
    SetRange();
    --FAutoRangeCount;
    if (FHorzScrollBar->Visible() || FVertScrollBar->Visible())
        UpdateScrollBars();
}

void TCustomDrawEditor::wheelEvent(QWheelEvent *event)
{
    const bool horizontal = event->modifiers() & Qt::ShiftModifier;
    TCustomScrollBar *bar = horizontal ? FHorzScrollBar.get() : FVertScrollBar.get();
    if (!bar->Visible()) {
        // Hands the event on to the parent, which may scroll instead.
        event->ignore();
        return;
    }
    // Some devices report the movement in x, so that is used when y is 0. Just the sign matters:
    // each event scrolls by the number of lines set in the system.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    const TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
    for (int i = 0; i < QApplication::wheelScrollLines(); ++i)
        ScrollMessage(kind, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    ScrollMessage(kind, SB_ENDSCROLL, 0);
    event->accept();
}

bool TCustomDrawEditor::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestureEvent = static_cast<QGestureEvent *>(event);
        if (auto *pan = static_cast<QPanGesture *>(gestureEvent->gesture(Qt::PanGesture))) {
            // The offset is counted from the start of the gesture, so FPanPoint keeps the last
            // value and the bars move by the difference. Going from 10 to 25 lowers the position
            // by 15, and the content follows the finger. The first event just stores its value.
            const QPointF offset = pan->offset();
            if (pan->state() != Qt::GestureStarted) {
                FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + FPanPoint.X - int(offset.x()));
                FVertScrollBar->SetPosition(FVertScrollBar->Position() + FPanPoint.Y - int(offset.y()));
            }
            FPanPoint = TPoint(int(offset.x()), int(offset.y()));
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TCustomDrawEditor::focusNextPrevChild(bool)
{
    // The editor takes Tab and the arrow keys itself.
    return false;
}

// --- hover timer ----------------------------------------------------------

void TCustomDrawEditor::HoverTimer()
{
    // An FHoverTime of 0 means that no hover is being timed.
    if (FHoverTime == 0 || !FHoverShape)
        return;
    const qint64 now = Clock();
    // Once the hover has been inactive for more than 500 ms, the handles vanish and the shape is
    // forgotten. The timer ticks every 200 ms, so this can come a little later.
    if (!FHoverActive && now - FHoverTime > 500) {
        FShapes->ClearState(shsShowContextHandles);
        FHoverShape = nullptr;
        FHoverTime = 0;
        Invalidate();
    } else if (FHoverActive && now - FHoverTime > 750) {
        // Clears the state on all shapes first, so that at most the hovered one shows its handles.
        // FHoverTime stays set, so this runs again at each tick, and handles also go away once
        // text editing has begun.
        FShapes->ClearState(shsShowContextHandles);
        if (!FShapes->IsTextEditing())
            FHoverShape->States |= shsShowContextHandles;
        Invalidate();
    }
}
