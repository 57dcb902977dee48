#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

namespace OutlookMailAddress {

// A plain address, local part "@" domain with a dot: no blanks, commas,
// brackets or quotes that would make it a list, a display name or an
// option of the program it is handed to.
KVPLATFORM_EXPORT bool IsValid(const QString &address);

} // namespace OutlookMailAddress
