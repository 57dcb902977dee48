#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// Notes the next paint of the widgets it watches.
class PaintWatch : public QObject
{
public:
    bool Painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Runs the event loop until the widget has painted, after what was done to
// it before.
inline void WaitForPaint(QWidget *widget, const std::function<void()> &before = {})
{
    PaintWatch watch;
    widget->installEventFilter(&watch);
    if (before)
        before();
    while (!watch.Painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    widget->removeEventFilter(&watch);
}
