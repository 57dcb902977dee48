#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

namespace DebuggerOutput {

// True while a debugger traces this process.
KVPLATFORM_EXPORT bool IsDebuggerAttached();
// The debugger's output channel: the standard error stream, where a debugger
// or the terminal that started the program shows it.
KVPLATFORM_EXPORT void Write(const QString &text);
// The process console: the standard output stream in the local 8-bit encoding.
KVPLATFORM_EXPORT void WriteConsole(const QString &text);

} // namespace DebuggerOutput
