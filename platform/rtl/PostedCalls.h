#pragma once

#include "KVPlatformGlobal.h"

#include <functional>

class QObject;

// Calls `call` from the event loop after the events posted before it and
// after the window system's repaint requests, posted before or after it: a
// window changed around the call is painted first. Work that can wait until
// the user sees the result goes here, where a timer of no delay may come
// before the paint. Calls run in the order they were posted, one in each turn
// of the event loop, so that the events between them are not held up by all
// of them. Nothing is called when `context` is gone first.
KVPLATFORM_EXPORT void PostAfterRepaints(QObject *context, std::function<void()> call);

// Runs the event loop until no call posted on this thread waits: for work
// that must see what the calls leave (a test, a measurement).
KVPLATFORM_EXPORT void RunWaitingPostedCalls();
