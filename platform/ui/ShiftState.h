#pragma once

#include "KVPlatformGlobal.h"

#include <Qt>

class QInputEvent;

// The modifier keys, mouse buttons and input kind of a key or mouse event, as
// the controls hand them to their handlers.
enum TShiftStateFlag {
    ssShift = 0x0001,
    ssAlt = 0x0002,
    ssCtrl = 0x0004,
    ssLeft = 0x0008,
    ssRight = 0x0010,
    ssMiddle = 0x0020,
    ssDouble = 0x0040,
    ssTouch = 0x0080,
    ssPen = 0x0100,
};
using TShiftState = int; // a set of TShiftStateFlag

constexpr TShiftState ssModifiers = ssShift | ssAlt | ssCtrl;
constexpr TShiftState ssButtons = ssLeft | ssRight | ssMiddle;

KVPLATFORM_EXPORT TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// Modifiers and held buttons of the event; for mouse events also whether the
// input came from a touch screen or a pen.
KVPLATFORM_EXPORT TShiftState ShiftStateOf(const QInputEvent *event);
