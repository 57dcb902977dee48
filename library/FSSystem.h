#pragma once

#include "PendralGlobal.h"

#include <QByteArray>

namespace FSSystem {

// Writes the text and a line break to the console of the process that
// started the program; nothing for an empty text or without such a console.
// A failing output raises EInOutError.
PENDRAL_EXPORT void WriteConsole(const QByteArray &text);
// Whether a console was found when the library was loaded.
PENDRAL_EXPORT bool ConsoleAttached();
// Tests point the console check elsewhere.
PENDRAL_EXPORT void SetConsoleAttached(bool attached);

} // namespace FSSystem
