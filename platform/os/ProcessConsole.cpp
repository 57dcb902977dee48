/*
 * Tells whether standard output leads anywhere and writes whole lines to it, unbuffered.
 */
#include "ProcessConsole.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ProcessConsole {

bool AttachParentConsole()
{
    struct stat out;
    if (fstat(STDOUT_FILENO, &out) != 0)
        return false;
    struct stat null;
    // Device numbers are compared, so /dev/null is recognised however it was opened; a pipe or
    // regular file counts as a console.
    if (S_ISCHR(out.st_mode) && stat("/dev/null", &null) == 0 && out.st_rdev == null.st_rdev)
        return false;
    return true;
}

bool WriteLine(const QByteArray &bytes)
{
    QByteArray line = bytes;
    line.append('\n');
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take only part of the line; the loop resumes after it.
        done += n;
    }
    return true;
}

} // namespace ProcessConsole
