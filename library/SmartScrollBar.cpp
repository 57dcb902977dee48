/*
 * Keeps the scroll position of a window in its own model and uses the Qt scroll bar as a mirror of
 * it. A slider action is translated to a scroll code, ScrollMessage turns such a code into a
 * position, and SetPosition clamps it, moves the window's contents and sets the bar. Changes to
 * range or look instead ask the host for an update, and Update then derives the scroll limit
 * FCalcRange that SetPosition relies on. UpdateBars runs Update for both bars together, because
 * showing one takes room from the other.
 */
#include "SmartScrollBar.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QElapsedTimer>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

#include <algorithm>

TScrollBarHost::~TScrollBarHost() = default;

int ScrollCodeOfSliderAction(int action, bool sliderDown)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    // Qt reports one action for a dragged thumb and for other direct moves; only the pressed
    // slider tells tracking from a final position.
    case QAbstractSlider::SliderMove: return sliderDown ? SB_THUMBTRACK : SB_THUMBPOSITION;
    default: return -1;
    }
}

void ApplySliderAction(QScrollBar *bar, int action, const std::function<void(int code, int thumbPos)> &scroll,
                       const std::function<int()> &modelPosition)
{
    const int code = ScrollCodeOfSliderAction(action, bar->isSliderDown());
    if (code < 0)
        return;
    // When Qt emits actionTriggered, sliderPosition has already moved but value has not, so this
    // is the place the user asked for.
    scroll(code, bar->sliderPosition());
    // Writing the model's position back replaces Qt's own step with the distance really scrolled.
    // During a drag it is left out, so that the thumb stays under the mouse even if the window
    // does not follow.
    if (code != SB_THUMBTRACK)
        bar->setSliderPosition(modelPosition());
}

namespace {

// A step of 0 would make the arrows do nothing, and the upper limit is the largest qint16.
qint16 ClampStep(int value) { return qint16(std::clamp(value, 1, 32767)); }

} // namespace

TCustomScrollBar::TCustomScrollBar(TScrollBarHost *control, TScrollBarKind kind) : FControl(control), FKind(kind)
{
    Q_ASSERT(control); // a bar without a window has nothing to scroll
}

TCustomScrollBar::~TCustomScrollBar() = default;

void TCustomScrollBar::Assign(const TCustomScrollBar &Source)
{
    SetVisible(Source.FVisible);
    // The range goes before the position, because SetPosition clamps to a limit derived from the
    // range. Colours, sizes and smooth scrolling are not copied.
    SetRange(Source.FRange);
    SetPosition(Source.FPosition);
    FIncrement = Source.FIncrement;
}

void TCustomScrollBar::ChangeBiDiPosition()
{
    // Read from right to left, a window starts at its right end. FRange is beyond the last
    // position, and SetPosition cuts it down to the limit.
    if (FKind == sbHorizontal && IsScrollBarVisible())
        SetPosition(FControl->UseRightToLeftScrollBar() ? FRange : 0);
}

bool TCustomScrollBar::IsScrollBarVisible() const { return FVisible && FControl->SystemScrollBarShown(FKind); }

int TCustomScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const
{
    const TScrollBarKind other = FKind == sbVertical ? sbHorizontal : sbVertical;
    int result = FKind == sbVertical ? FControl->ClientHeight() : FControl->ClientWidth();
    if (ControlSB)
        return result;
    // The client size already reflects whether the other bar is shown, so it is corrected only
    // when the assumption differs. With a client height of 200, a hidden bar of 17 and a border of
    // 1, assuming the bar gives 184; with the bar shown, assuming none gives the 200 back.
    const int correction = FControl->SystemScrollBarSize(other) - FControl->BorderWidth();
    const bool otherShown = FControl->SystemScrollBarShown(other);
    if (AssumeSB && !otherShown)
        result -= correction;
    else if (!AssumeSB && otherShown)
        result += correction;
    return result;
}

bool TCustomScrollBar::NeedsScrollBarVisible() const { return ControlSize(false, false) < FRange; }

// A bar switched off reports 0 but keeps its stored position until the next clamping.
int TCustomScrollBar::GetScrollPos() const { return FVisible ? FPosition : 0; }

void TCustomScrollBar::SetPosition(int Value)
{
    // While the window is being read, the limit may not be known yet, so the value is stored
    // unclamped and nothing scrolls. Update clamps it later.
    if (FControl->IsReading()) {
        FPosition = Value;
        return;
    }
    Value = std::clamp(Value, 0, FCalcRange);
    if (Value != FPosition) {
        // Contents move against the position: going from 10 to 30 shifts them by -20. The new
        // position is stored first, so code called during the scroll already sees it.
        const int delta = FPosition - Value;
        FPosition = Value;
        if (FKind == sbHorizontal)
            FControl->ScrollContents(delta, 0);
        else
            FControl->ScrollContents(0, delta);
    }
    // Done even for an unchanged position, because the bar itself may have been moved and has to
    // be set back.
    PushPositionToBar();
}

void TCustomScrollBar::PushPositionToBar()
{
    if (!IsScrollBarVisible())
        return;
    QScrollBar *bar = FControl->SystemScrollBar(FKind);
    if (bar && bar->value() != FPosition) {
        // The bar only mirrors our position; the window ignores the bar's own
        // value changes, so this does not scroll a second time.
        bar->setValue(FPosition);
        bar->update();
    }
}

void TCustomScrollBar::SetRange(int Value)
{
    FScaled = true;
    DoSetRange(Value);
}

void TCustomScrollBar::DoSetRange(int Value)
{
    FRange = std::max(0, Value);
    FControl->UpdateScrollBars();
}

void TCustomScrollBar::SetIncrement(int Value) { FIncrement = ClampStep(Value); }

void TCustomScrollBar::RequestUpdate()
{
    // Update clears this mark once the bar has been brought in line.
    FUpdateNeeded = true;
    FControl->UpdateScrollBars();
}

void TCustomScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    RequestUpdate();
}

void TCustomScrollBar::SetStyle(TScrollBarStyle Value)
{
    FStyle = Value;
    RequestUpdate();
}

void TCustomScrollBar::SetThumbSize(int Value)
{
    FThumbSize = Value;
    RequestUpdate();
}

void TCustomScrollBar::SetColor(TColor Value)
{
    FColor = Value;
    // An own colour ends following the parent, otherwise ApplyLook would ignore it.
    FParentColor = false;
    RequestUpdate();
}

void TCustomScrollBar::SetParentColor(bool Value)
{
    FParentColor = Value;
    if (Value) {
        FColor = clBtnHighlight;
        RequestUpdate();
    }
}

void TCustomScrollBar::SetSize(int Value)
{
    // 0 stands for the system metric, which ApplyLook leaves to the style.
    FSize = Value;
    RequestUpdate();
}

void TCustomScrollBar::SetButtonSize(int Value)
{
    FButtonSize = Value;
    RequestUpdate();
}

void TCustomScrollBar::MoveBy(int Delta)
{
    SetPosition(FPosition + Delta);
    // Painting at once makes every small step of a smooth scroll visible, as no events are handled
    // between the steps.
    FControl->RepaintNow();
}

void TCustomScrollBar::ScrollSmooth(int Code)
{
    const bool line = Code == SB_LINEUP || Code == SB_LINEDOWN;
    const int divisor = std::max(1, line ? FLineDiv : FPageDiv);
    const int amount = line ? FIncrement : FPageIncrement;
    const int sign = (Code == SB_LINEUP || Code == SB_PAGEUP) ? -1 : 1;
    // The amount is split into equal steps and the rest follows at the end: 10 in 4 parts moves 2
    // four times, then 2 more. The divisor is at least 1, which rules out a division by zero.
    const int step = amount / divisor;
    const int remainder = amount % divisor;

    QElapsedTimer sincePrevious;
    for (int i = 0; i < divisor; ++i) {
        if (i > 0) {
            // The delay counts from the end of the previous move. The sleep blocks the calling
            // thread, so a large divisor or delay holds up the whole window.
            const qint64 wait = FDelay - sincePrevious.elapsed();
            if (wait > 0)
                QThread::msleep(quint64(wait));
        }
        MoveBy(sign * step);
        sincePrevious.start();
    }
    if (remainder >= 1)
        MoveBy(sign * remainder);
}

void TCustomScrollBar::ScrollMessage(int ScrollCode, int ThumbPos)
{
    // The four line and page codes are consecutive, so this range test covers just those; thumb
    // moves and jumps to an end are never smoothed.
    if (FSmooth && ScrollCode >= SB_LINEUP && ScrollCode <= SB_PAGEDOWN) {
        ScrollSmooth(ScrollCode);
        return;
    }
    // The cases may compute values below 0 or beyond the limit; SetPosition clamps them.
    int value = FPosition;
    switch (ScrollCode) {
    case SB_LINEUP: value = FPosition - FIncrement; break;
    case SB_LINEDOWN: value = FPosition + FIncrement; break;
    case SB_PAGEUP: value = FPosition - ControlSize(true, false); break;
    case SB_PAGEDOWN: value = FPosition + ControlSize(true, false); break;
    case SB_THUMBPOSITION: value = ThumbPos; break;
    case SB_THUMBTRACK:
        // Without tracking, the window stays put during the drag and moves when the final thumb
        // position arrives.
        if (!FTracking)
            return;
        value = ThumbPos;
        break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = FCalcRange; break;
    default: return;
    }
    SetPosition(value);
}

void TCustomScrollBar::ApplyLook(QScrollBar *Bar) const
{
    if (FSize > 0) {
        if (FKind == sbVertical)
            Bar->setFixedWidth(FSize);
        else
            Bar->setFixedHeight(FSize);
    }
    // System colours keep the style's own colour.
    if (!FParentColor && (quint32(FColor) & 0xFF000000u) == 0) {
        QPalette palette = Bar->palette();
        palette.setColor(QPalette::Window, ToQColor(FColor));
        Bar->setPalette(palette);
    }
}

void TCustomScrollBar::Update(bool ControlSB, bool AssumeSB)
{
    // The size is taken before the bar is shown or hidden below, so the caller's two flags must
    // describe the layout that will result.
    const int size = ControlSize(ControlSB, AssumeSB);
    // A bar switched off keeps the limit 0, and the SetPosition call below then scrolls the window
    // back to its start.
    FCalcRange = 0;
    if (FVisible)
        FCalcRange = std::max(0, FRange - size);

    if (QScrollBar *bar = FControl->SystemScrollBar(FKind)) {
        ApplyLook(bar);
        // The window system keeps maximum = range and page = size + 1, so the
        // thumb runs from 0 to range - size; Qt's slider counts the thumb's
        // positions directly, which is the same span.
        const int maximum = FCalcRange >= 1 ? FRange : 0;
        const int page = size + 1;
        // With a range of 500 and a size of 200 the page is 201 and the slider runs from 0 to 300,
        // the same as FCalcRange.
        bar->setRange(0, std::max(0, maximum - page + 1));
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(std::max(1, int(FIncrement)));
        bar->setValue(FPosition);
        bar->setSliderPosition(FPosition);
    }
    FControl->ShowSystemScrollBar(FKind, FCalcRange >= 1);
    FUpdateNeeded = false;

    // The limit may have shrunk, so the old position is clamped again: 350 under a limit of 300
    // scrolls the contents back by 50.
    SetPosition(FPosition);

    // Read again, since showing the bar may have changed the client size. A tenth of the visible
    // length stays in view: 200 gives a page of 180.
    FPageIncrement = ClampStep(ControlSize(true, false) * 9 / 10);
    // Smooth scrolling replaces the line step that was set with a tenth of the page, here 18.
    if (FSmooth && FPageIncrement / 10 >= 1)
        FIncrement = qint16(FPageIncrement / 10);
}

int TScrollAreaBarHost::ClientWidth() const { return FArea->viewport()->width(); }

int TScrollAreaBarHost::ClientHeight() const { return FArea->viewport()->height(); }

// Any frame counts as 1, whatever its real width.
int TScrollAreaBarHost::BorderWidth() const { return FArea->frameWidth() > 0 ? 1 : 0; }

int TScrollAreaBarHost::SystemScrollBarSize(TScrollBarKind) const
{
    return FArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FArea);
}

bool TScrollAreaBarHost::SystemScrollBarShown(TScrollBarKind kind) const
{
    const Qt::ScrollBarPolicy policy =
        kind == sbVertical ? FArea->verticalScrollBarPolicy() : FArea->horizontalScrollBarPolicy();
    // The policy serves as the record of what ShowSystemScrollBar decided, so the answer does not
    // depend on the bar being on screen.
    return policy == Qt::ScrollBarAlwaysOn;
}

QScrollBar *TScrollAreaBarHost::SystemScrollBar(TScrollBarKind kind) const
{
    return kind == sbVertical ? FArea->verticalScrollBar() : FArea->horizontalScrollBar();
}

void TScrollAreaBarHost::ShowSystemScrollBar(TScrollBarKind kind, bool show)
{
    // Only on or off is set, never Qt's automatic mode, which would make its own decision beside
    // the model's.
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (kind == sbVertical)
        FArea->setVerticalScrollBarPolicy(policy);
    else
        FArea->setHorizontalScrollBarPolicy(policy);
}

void TScrollAreaBarHost::ScrollContents(int dx, int dy) { FArea->viewport()->scroll(dx, dy); }

void TScrollAreaBarHost::UpdateBars(TCustomScrollBar *horz, TCustomScrollBar *vert)
{
    // Switching a bar resizes the viewport, which can lead back here. Such a call is only noted
    // and the outer one runs another round, so Update is not nested.
    if (FUpdating) {
        FPending = true;
        return;
    }
    FUpdating = true;
    int rounds = 0;
    do {
        FPending = false;
        if (vert->NeedsScrollBarVisible()) {
            // The vertical bar will be shown, so the horizontal one reckons with it in advance;
            // the vertical one then measures the real client size.
            horz->Update(false, true);
            vert->Update(true, false);
        } else {
            // A horizontal bar can make a vertical one necessary: a content height of 190 fits
            // into 200, but not into the 184 left beside the other bar.
            vert->Update(false, horz->NeedsScrollBarVisible());
            horz->Update(true, false);
        }
    } while (FPending && ++rounds < 3);
    FUpdating = false;
}
