#pragma once

#include "KVPlatformGlobal.h"

#include <QStringList>

namespace CommandLine {

// The program's arguments; element 0 is the program itself.
KVPLATFORM_EXPORT QStringList Arguments();
// Replaces the arguments (tests); an empty list restores the real ones.
// Returns the replacement set before (empty for the real ones).
KVPLATFORM_EXPORT QStringList SetArguments(const QStringList &arguments);

} // namespace CommandLine
