#include "os/FileLock.h"

#include <QFile>

#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFileLock::~TFileLock() { Release(); }

bool TFileLock::Acquire(const QString &fileName)
{
    Release();
    // Non-blocking, so that a pipe given as a document cannot hold the
    // program; only regular files are locked.
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return false;
    struct stat st
    {};
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return false;
    }
    FHandle = handle;
    return true;
}

void TFileLock::Release()
{
    if (FHandle < 0)
        return;
    // Closing the last descriptor of the open file ends its lock.
    ::close(FHandle);
    FHandle = -1;
}

bool TFileLock::Holds(const QString &fileName) const
{
    if (FHandle < 0)
        return false;
    struct stat held
    {
    }, named {};
    return ::fstat(FHandle, &held) == 0 && ::stat(QFile::encodeName(fileName).constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void TFileLock::Swap(TFileLock &other) noexcept { std::swap(FHandle, other.FHandle); }
