#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

namespace DebuggerOutput {

// True while a debugger traces this process.
KVPLATFORM_EXPORT bool IsDebuggerAttached();
// The debugger's output channel: the standard error stream, where a debugger
// or the terminal that started the program shows it.
KVPLATFORM_EXPORT void Write(const QString &text);

} // namespace DebuggerOutput
