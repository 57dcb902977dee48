#include "Smart.Comps.TextDraw.Classes.Standard.h"

#include "SmartTextDrawClasses.h"
#include "rtl/Canvas.h"
#include "ui/ControlScaling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

TCustomTextDraw::TCustomTextDraw(QWidget *owner)
    : QAbstractScrollArea(owner)
    , TScrollAreaBarHost(this)
    , FVertScrollBar(std::make_unique<TCustomScrollBar>(this, sbVertical))
    , FHorzScrollBar(std::make_unique<TCustomScrollBar>(this, sbHorizontal))
    , FTextRenderer(std::make_unique<TTextRenderer>())
    , FMeasureCanvas(std::make_unique<TCanvas>(96))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    resize(185, 41);
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        QScrollBar *bar = SystemScrollBar(kind);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, kind, bar] { ScrollMessage(kind, SB_THUMBPOSITION, bar->sliderPosition()); });
    }
}

TCustomTextDraw::~TCustomTextDraw() = default;

TParagraphList &TCustomTextDraw::Paragraphs() { return FTextRenderer->Paragraphs(); }

int TCustomTextDraw::PixelsPerInch() const { return FormPixelsPerInch(this); }

void TCustomTextDraw::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    setFrameStyle(value == bsNone ? QFrame::NoFrame : int(QFrame::StyledPanel | QFrame::Sunken));
    Invalidate();
}

void TCustomTextDraw::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    viewport()->update();
}

void TCustomTextDraw::SetZoom(int value)
{
    if (value == FZoom)
        return;
    FZoom = value;
    Invalidate();
}

double TCustomTextDraw::ZoomFactor()
{
    if (FZoom <= 0)
        FZoom = 5;
    return std::clamp(100.0 / FZoom, 0.1, 200.0);
}

void TCustomTextDraw::EndUpdate()
{
    if (FInvalidateLevel > 0)
        --FInvalidateLevel;
    Invalidate();
}

void TCustomTextDraw::Invalidate()
{
    if (FInvalidateLevel > 0)
        return;
    // The control's own size follows the text before the ranges do, so that
    // a bar is not shown for a height the control is about to take.
    FormatText();
    LayoutDone();
    UpdateLayout();
    viewport()->update();
}

void TCustomTextDraw::UpdateLayout()
{
    // Setting the ranges may show a bar, which narrows the client area and
    // asks for a layout again; that one is the next round's.
    if (FLayingOut)
        return;
    FLayingOut = true;
    FormatText();
    RecalcRange();
    FLayingOut = false;
}

void TCustomTextDraw::FormatText()
{
    FTextRenderer->PreFormat(FMeasureCanvas.get());
    FTextRenderer->CalcSize(ClientWidth());
    FTextRenderer->Format(
        TRect(-FHorzScrollBar->Position(), -FVertScrollBar->Position(), ClientWidth(), ClientHeight()));
}

void TCustomTextDraw::RecalcRange()
{
    const TRect box = FTextRenderer->CalcRect();
    FVertScrollBar->SetRange(std::max(0, box.Height()));
    FHorzScrollBar->SetRange(std::max(0, box.Width()));
}

void TCustomTextDraw::PaintTo(TCanvas *canvas)
{
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = FColor;
    canvas->FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
    canvas->Pen.Color = FColor;
    FTextRenderer->Draw(canvas);
}

void TCustomTextDraw::paintEvent(QPaintEvent *)
{
    // The program may have changed the paragraphs without telling the
    // control: the text is placed afresh, but ranges and sizes, which move
    // and resize the control, are only set once the painting is over.
    FormatText();
    TCanvas canvas(viewport());
    PaintTo(&canvas);
    if (!FAfterPaintPending) {
        FAfterPaintPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FAfterPaintPending = false;
                if (FInvalidateLevel > 0 || FLayingOut)
                    return;
                LayoutDone();
                RecalcRange();
            },
            Qt::QueuedConnection);
    }
}

void TCustomTextDraw::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    ++FAutoRangeCount;
    Resizing(windowState() & Qt::WindowMinimized ? Qt::WindowMinimized : Qt::WindowNoState);
    --FAutoRangeCount;
    Invalidate();
}

void TCustomTextDraw::wheelEvent(QWheelEvent *event)
{
    const bool horizontal = event->modifiers() & Qt::ShiftModifier;
    TCustomScrollBar &bar = horizontal ? *FHorzScrollBar : *FVertScrollBar;
    if (!bar.Visible()) {
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    const TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
    for (int i = 0; i < QApplication::wheelScrollLines(); ++i)
        ScrollMessage(kind, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    ScrollMessage(kind, SB_ENDSCROLL, 0);
    event->accept();
}

void TCustomTextDraw::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys belong to the control's own handling, not to the
    // scroll area's scrolling.
    QWidget::keyPressEvent(event);
}

void TCustomTextDraw::scrollContentsBy(int, int)
{
    // The bars only mirror the scroll bar model; it scrolls the text itself.
}

// ---- Scroll bar host --------------------------------------------------------

// From the control's own size rather than the viewport's: the viewport is
// laid out only once the control is shown, and a hidden editor lays its
// text out too.
int TCustomTextDraw::ClientWidth() const
{
    const int bar = SystemScrollBarShown(sbVertical) ? SystemScrollBarSize(sbVertical) : 0;
    return std::max(0, contentsRect().width() - bar);
}

int TCustomTextDraw::ClientHeight() const
{
    const int bar = SystemScrollBarShown(sbHorizontal) ? SystemScrollBarSize(sbHorizontal) : 0;
    return std::max(0, contentsRect().height() - bar);
}

void TCustomTextDraw::ScrollContents(int, int)
{
    // The layout places the text at the scroll positions: a scroll lays it
    // out again rather than moving pixels.
    Invalidate();
}

void TCustomTextDraw::UpdateScrollBars()
{
    if (FUpdatingScrollBars)
        return;
    FUpdatingScrollBars = true;
    if (FVertScrollBar->NeedsScrollBarVisible()) {
        if (FHorzScrollBar->Visible())
            FHorzScrollBar->Update(false, true);
        if (FVertScrollBar->Visible())
            FVertScrollBar->Update(true, false);
    } else {
        if (FVertScrollBar->Visible())
            FVertScrollBar->Update(false, FHorzScrollBar->NeedsScrollBarVisible());
        if (FHorzScrollBar->Visible())
            FHorzScrollBar->Update(true, false);
    }
    FUpdatingScrollBars = false;
}

void TCustomTextDraw::RepaintNow()
{
    if (FInvalidateLevel == 0)
        viewport()->repaint();
}

void TCustomTextDraw::ScrollMessage(TScrollBarKind kind, int scrollCode, int thumbPos)
{
    TCustomScrollBar &bar = kind == sbVertical ? *FVertScrollBar : *FHorzScrollBar;
    if (!bar.Visible())
        return;
    bar.ScrollMessage(scrollCode, thumbPos);
    Invalidate();
}

void TCustomTextDraw::BarAction(TScrollBarKind kind, int action)
{
    ApplySliderAction(
        SystemScrollBar(kind), action, [this, kind](int code, int thumbPos) { ScrollMessage(kind, code, thumbPos); },
        [this, kind] { return kind == sbVertical ? FVertScrollBar->Position() : FHorzScrollBar->Position(); });
}
