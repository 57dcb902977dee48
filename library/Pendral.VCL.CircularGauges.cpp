/*
 * Draws a value as an arc on a ring, with the value's text in the middle and a caption below it.
 * TargetAngle turns the value into degrees, and CurrentAngle moves from a start angle towards it
 * while an animation runs. PrepareAnimation records that start angle, by default from the current
 * value, so it belongs before SetValue and StartAnimation. The timer merely requests repaints;
 * painting works out the angle from the elapsed ticks and ends the animation.
 */
#include "Pendral.VCL.CircularGauges.h"

#include "SmartUtils.h"
#include "rtl/Canvas.h"
#include "rtl/KVMath.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace CircularGauges {

// Maps the elapsed share of time, 0 to 1, to the share of the way covered. At t = 0.25 caCubic
// gives 0.0625, a slow start, while caSmart gives 0.5 and caSmarter about 0.71, both fast at first
// and slowing down.
double Ease(TCircularAnimation mode, double t)
{
    switch (mode) {
    case caAbsolute:
    case caRelative: return t;
    case caCubic: return t * t;
    case caSmart: return std::sqrt(t);
    case caSmarter: return std::sqrt(std::sqrt(t));
    case caEaseOut:
        // An elastic curve of period 0.3 that overshoots and settles.
        if (t <= 0)
            return 0;
        if (t >= 1)
            return 1;
        // At t = 0.15 the sine is 1 and the result 1 + 2^-1.5, about 1.35, a third beyond the
        // target. Near t = 1 a swing of about a thousandth remains, which the exact case above
        // cuts off.
        return 1 + std::pow(2.0, -10 * t) * std::sin((t - 0.075) * 2 * M_PI / 0.3);
    }
    return t;
}

} // namespace CircularGauges

TSmartCircularGauge::TSmartCircularGauge(QWidget *parent) : QWidget(parent)
{
    TickCount = [] { return SmartUtils::GetTickCount64(); };
    FValueFont.Name = QStringLiteral("Arial");
    FValueFont.Size = 40;
    FValuePen.Color = RGB(96, 168, 225);
    FValuePen.Width = 10;
    FCircularPen.Color = RGB(238, 238, 238);
    FCircularPen.Width = 10;
    FFont.Size = 12;
    FFont.Style = fsBold;
    // Qt no longer clears the background before painting, so PaintTo has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TSmartCircularGauge::~TSmartCircularGauge() = default;

void TSmartCircularGauge::SetValue(int value)
{
    // A value above the maximum is ignored, not clamped. To go from 100 of 100 to 150 of 200, the
    // maximum must be set first.
    if (value > FValueMax)
        return;
    FValue = value;
    Changed();
}

void TSmartCircularGauge::SetValueMax(int value)
{
    if (value == FValueMax)
        return;
    // A maximum of 0 would divide by zero in every angle.
    FValueMax = value == 0 ? 1 : value;
    // The value follows a lowered maximum: 80 of 100 becomes 50 of 50.
    if (FValue > value)
        FValue = value;
    Changed();
}

void TSmartCircularGauge::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    Changed();
}

void TSmartCircularGauge::SetUnitText(const QString &value)
{
    if (value == FUnit)
        return;
    FUnit = value;
    Changed();
}

void TSmartCircularGauge::SetCircularPen(const TPen &value)
{
    FCircularPen.Assign(value);
    Changed();
}

void TSmartCircularGauge::SetValuePen(const TPen &value)
{
    FValuePen.Assign(value);
    Changed();
}

void TSmartCircularGauge::SetValueFont(const TFont &value)
{
    FValueFont.Assign(value);
    Changed();
}

void TSmartCircularGauge::SetFont(const TFont &value)
{
    FFont.Assign(value);
    Changed();
}

void TSmartCircularGauge::SetColor(TColor value)
{
    FColor = value;
    Changed();
}

// The division is done in floating point; 25 of 100 gives 90 degrees.
int TSmartCircularGauge::TargetAngle() const { return Round(double(FValue) / FValueMax * 360); }

void TSmartCircularGauge::PrepareAnimation(int value)
{
    // A running animation keeps the start angle it is moving from.
    if (FAnimationisRunning)
        return;
    FAnimationStartAngle = double(value < 0 ? FValue : value) / FValueMax * 360;
    FAnimationTickCount = 0;
}

void TSmartCircularGauge::StartAnimation()
{
    FAnimationisRunning = true;
    FAnimationTickCount = TickCount();
    // The timer is made on demand, as StopAnimation disposes of it each time.
    if (!FTimer) {
        FTimer = new QTimer(this);
        FTimer->setInterval(25);
        connect(FTimer, &QTimer::timeout, this, [this] { update(); });
    }
    FTimer->start();
    Changed();
}

void TSmartCircularGauge::StopAnimation()
{
    FAnimationisRunning = false;
    if (FTimer) {
        FTimer->stop();
        // Freed once its own signal, which may be running, has returned.
        FTimer->deleteLater();
        // Cleared at once, so that the next StartAnimation makes a new timer and does not restart
        // one that is about to be deleted.
        FTimer = nullptr;
    }
    FAnimationTickCount = 0;
    // The next animation starts from the angle now shown, even without PrepareAnimation.
    FAnimationStartAngle = TargetAngle();
}

// Not a plain getter: the call that finds the animation finished also stops it, and with it the
// timer.
int TSmartCircularGauge::CurrentAngle()
{
    const int target = TargetAngle();
    if (!FAnimationisRunning)
        return target;
    const int start = Round(FAnimationStartAngle);
    const quint64 now = TickCount();
    // Unsigned subtraction would wrap to a huge value if the clock read earlier than the start;
    // that counts as no time passed.
    const quint64 elapsed = now > FAnimationTickCount ? now - FAnimationTickCount : 0;
    if (FAnimationMode == caAbsolute) {
        // This mode ignores the duration and moves one degree every 5 ticks, so 90 to 180 degrees
        // takes 450. The limit of two turns is applied before the cast, keeping a long wait within
        // int.
        const int step = int(qMin<quint64>(elapsed / 5, 360 * 2));
        const int angle = target >= start ? start + step : start - step;
        if ((target >= start && angle >= target) || (target < start && angle <= target)) {
            StopAnimation();
            return target;
        }
        return angle;
    }
    // A duration of zero or less jumps straight to the target, which also keeps the division below
    // from dividing by zero.
    if (FAnimationTickCount + quint64(qMax(0, FAnimationDuration)) < now || FAnimationDuration <= 0) {
        StopAnimation();
        return target;
    }
    const double t = qMin(1.0, double(elapsed) / FAnimationDuration);
    // From 90 to 270 degrees at half time, a linear mode gives 180. The elastic curve can pass the
    // target, reaching about 334 before it swings back.
    return Round(start + (target - start) * CircularGauges::Ease(FAnimationMode, t));
}

void TSmartCircularGauge::PaintTo(TCanvas &canvas)
{
    canvas.Brush.Color = FColor;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect(0, 0, width(), height()));
    if (FValueMax < 1)
        return;
    const QMargins padding = contentsMargins();
    const int side = qMin(width(), height());
    const int left = (width() - side) / 2 + padding.left();
    const int top = (height() - side) / 2 + padding.top();
    // Limited to half the side, so that the insets below cannot turn the ring inside out.
    const int penWidth = qMin(qMax(FValuePen.Width, FCircularPen.Width), side / 2);
    // A stroke is centred on its line, hence the inset of half its width: with side 200, pen 10
    // and no offset the ring runs from 5 to 195 and its outer edge touches 0 and 200.
    const TRect ring(left + penWidth / 2, top + penWidth / 2, left + side - penWidth / 2, top + side - penWidth / 2);
    const int angle = CurrentAngle();

    QPainter *painter = canvas.Painter();
    if (painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        const QRectF bounds(ring.Left, ring.Top, ring.Width(), ring.Height());
        painter->setPen(QPen(ToQColor(FCircularPen.Color), FCircularPen.Width, Qt::SolidLine, Qt::FlatCap));
        painter->drawEllipse(bounds);
        if (angle != 0) {
            painter->setPen(QPen(ToQColor(FValuePen.Color), FValuePen.Width, Qt::SolidLine, Qt::FlatCap));
            // From twelve o'clock clockwise: Qt counts counter-clockwise
            // from three o'clock in sixteenths of a degree.
            painter->drawArc(bounds, 90 * 16, -angle * 16);
        }
        painter->restore();
    }

    canvas.Brush.Style = bsClear;
    canvas.Font = FValueFont;
    TRect valueRect = ring;
    const QString valueText = QString::number(FValue) + FUnit;
    canvas.DrawText(valueText, valueRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    TRect measured = ring;
    // Only measures: the rectangle shrinks to the text's size and nothing is drawn. The caption's
    // position needs that height.
    canvas.DrawText(valueText, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    canvas.Font = FFont;
    // The caption is grey whatever colour FFont carries.
    canvas.Font.Color = RGB(128, 128, 128);
    TRect captionRect = ring;
    // Places the caption below the middle, further down for a taller value text: ring top 5, text
    // height 60 and side 200 give 5 + 20 + 100 = 125.
    captionRect.Top = measured.Top + measured.Height() / 3 + side / 2;
    canvas.DrawText(FCaption, captionRect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

void TSmartCircularGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(&painter);
    PaintTo(canvas);
}
