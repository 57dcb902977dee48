/*
 * Detects a tracing debugger through Linux's /proc and writes flushed lines to standard error.
 */
#include "DebuggerOutput.h"

#include <QFile>

#include <cstdio>

namespace DebuggerOutput {

bool IsDebuggerAttached()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tag("TracerPid:");
    // A blank line still holds its newline, so only the end or a read error stops the loop.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(tag))
            return line.mid(tag.size()).trimmed().toLongLong() != 0;
    }
    return false;
}

void Write(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace DebuggerOutput
