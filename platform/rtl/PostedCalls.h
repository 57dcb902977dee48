#pragma once

#include "KVPlatformGlobal.h"

#include <functional>

class QObject;

// Calls `call` from the event loop after the events posted before it. The
// window system's repaint requests are posted at low priority, and so is
// this call, so a window that was changed before it is painted first: work
// that can wait until the user sees the result goes here, where a timer of
// no delay may come before the paint. Nothing is called when `context` is
// gone first.
KVPLATFORM_EXPORT void PostAfterRepaints(QObject *context, std::function<void()> call);
