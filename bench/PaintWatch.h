#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// Notes when the next paint of the widget it watches is done: the watch
// hands the paint event on itself and notes the time when it comes back, so
// that work the event loop does after the paint is not counted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) : FWidget(widget)
    {
        FClock.start();
        widget->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (!Painted)
            FWidget->removeEventFilter(this);
    }

    bool Painted = false;
    // From the start of the watch to the end of the paint.
    double PaintedAfterMs = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (Painted || event->type() != QEvent::Paint)
            return false;
        FWidget->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        Painted = true;
        PaintedAfterMs = double(FClock.nsecsElapsed()) / 1e6;
        return true;
    }

private:
    QWidget *FWidget;
    QElapsedTimer FClock;
};

// Runs the event loop until the widget has painted, after what was done to
// it before; the milliseconds from the start of `before` to the end of the
// paint.
inline double WaitForPaint(QWidget *widget, const std::function<void()> &before = {})
{
    PaintWatch watch(widget);
    if (before)
        before();
    while (!watch.Painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return watch.PaintedAfterMs;
}
