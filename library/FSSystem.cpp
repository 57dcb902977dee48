#include "FSSystem.h"

#include "os/ProcessConsole.h"
#include "rtl/SysUtils.h"

#include <atomic>

namespace FSSystem {

namespace {
// Looked at once, when the library is loaded.
std::atomic<bool> gAttached = ProcessConsole::AttachParentConsole();
} // namespace

void WriteConsole(const QByteArray &text)
{
    if (text.isEmpty() || !gAttached)
        return;
    if (!ProcessConsole::WriteLine(text))
        throw EInOutError(QStringLiteral("I/O error"));
}

bool ConsoleAttached() { return gAttached; }
void SetConsoleAttached(bool attached) { gAttached = attached; }

} // namespace FSSystem
