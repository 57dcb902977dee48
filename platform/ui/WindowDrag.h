#pragma once

#include "KVPlatformGlobal.h"

class QWidget;

// A window without a usual title bar to grab: pressing the left mouse button
// on the handle (a picture, a title panel) lets the user drag the window the
// handle is on.
namespace WindowDrag {
KVPLATFORM_EXPORT void Install(QWidget *handle);
} // namespace WindowDrag
