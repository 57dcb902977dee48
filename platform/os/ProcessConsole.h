#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>

namespace ProcessConsole {

// Whether the process has a console to write to: its standard output is a
// terminal, a pipe or a file (not closed, not /dev/null), as it is when the
// program was started from a shell.
KVPLATFORM_EXPORT bool AttachParentConsole();
// Writes the bytes and a line break to the standard output; false when the
// output fails.
KVPLATFORM_EXPORT bool WriteLine(const QByteArray &bytes);

} // namespace ProcessConsole
