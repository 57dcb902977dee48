/*
 * Turns a left press on a widget into a window move run by the window system, using an event
 * filter owned by that widget.
 */
#include "ui/WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

class TDragFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (QWindow *window = static_cast<QWidget *>(watched)->window()->windowHandle())
            window->startSystemMove();
        // Consumes the press, so the handle never handles it itself.
        return true;
    }
};

} // namespace

namespace WindowDrag {

void Install(QWidget *handle) { handle->installEventFilter(new TDragFilter(handle)); }

} // namespace WindowDrag
