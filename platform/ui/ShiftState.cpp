/*
 * Turns Qt's modifiers, buttons and device kind into one set of flags for the controls' handlers.
 * The overload for events starts from the modifier flags and adds what the kind of event can tell:
 * a wheel event adds held buttons, a mouse event also adds double click, touch or pen. Other input
 * events, such as key events, yield the modifiers alone.
 */
#include "ShiftState.h"

#include <QInputDevice>
#include <QMouseEvent>
#include <QWheelEvent>

// Flags are joined bit by bit: Shift with Ctrl gives 0x0001 | 0x0004 = 0x0005.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= ssShift;
    if (modifiers & Qt::AltModifier)
        result |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        result |= ssCtrl;
    return result;
}

TShiftState ShiftStateOf(const QInputEvent *event)
{
    TShiftState result = ShiftStateOf(event->modifiers());
    if (const auto *wheel = dynamic_cast<const QWheelEvent *>(event)) {
        if (wheel->buttons() & Qt::LeftButton)
            result |= ssLeft;
        if (wheel->buttons() & Qt::RightButton)
            result |= ssRight;
        if (wheel->buttons() & Qt::MiddleButton)
            result |= ssMiddle;
    }
    if (const auto *mouse = dynamic_cast<const QMouseEvent *>(event)) {
        // A press reports its own button among the held ones.
        const Qt::MouseButtons buttons = mouse->buttons() | mouse->button();
        // On a release Qt no longer lists the button among the held ones, so button() adds it:
        // letting go of the left button while the right is held gives 0x0018.
        if (buttons & Qt::LeftButton)
            result |= ssLeft;
        if (buttons & Qt::RightButton)
            result |= ssRight;
        if (buttons & Qt::MiddleButton)
            result |= ssMiddle;
        // The second press carries this type; the release after it is an ordinary one and gets no
        // ssDouble.
        if (mouse->type() == QEvent::MouseButtonDblClick)
            result |= ssDouble;
        // An event without a device counts as coming from a mouse.
        const QInputDevice *device = mouse->device();
        const QInputDevice::DeviceType kind = device ? device->type() : QInputDevice::DeviceType::Mouse;
        // Mouse events made from touches may not name a touch screen as their device, so the
        // source is asked too. At most one of ssTouch and ssPen is set, and touch is tested first.
        if (kind == QInputDevice::DeviceType::TouchScreen || mouse->source() == Qt::MouseEventSynthesizedBySystem ||
            mouse->source() == Qt::MouseEventSynthesizedByQt)
            result |= ssTouch;
        else if (kind == QInputDevice::DeviceType::Stylus || kind == QInputDevice::DeviceType::Airbrush)
            result |= ssPen;
    }
    return result;
}
