#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

namespace SystemNames {

// The name of the logged-on user; empty when the system cannot tell.
KVPLATFORM_EXPORT QString UserName();
// The computer's host name; empty when the system cannot tell.
KVPLATFORM_EXPORT QString ComputerName();

} // namespace SystemNames
