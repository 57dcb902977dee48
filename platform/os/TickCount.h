#pragma once

#include "KVPlatformGlobal.h"

#include <QtGlobal>

#include <functional>

namespace TickCount {

// Milliseconds from a clock that only moves forward (the system's monotonic
// clock, counted from system start); never affected by setting the time.
KVPLATFORM_EXPORT quint64 Milliseconds();
// Replaces the clock (tests); an empty function restores the system clock.
KVPLATFORM_EXPORT void SetTickSource(std::function<quint64()> source);

} // namespace TickCount
