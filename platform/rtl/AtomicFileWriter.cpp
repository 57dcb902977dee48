#include "rtl/AtomicFileWriter.h"

#include "rtl/Classes.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Why an operation on the file failed: from the system's error number taken
// right after it failed, else from the kind of failure Qt saw.
QString Reason(int errorNumber, QFileDevice::FileError error)
{
    if (errorNumber != 0)
        return FileErrorReason(errorNumber);
    switch (error) {
    case QFileDevice::ResourceError: return FileErrorReason(ENOSPC);
    case QFileDevice::PermissionsError: return FileErrorReason(EACCES);
    case QFileDevice::RenameError: return QStringLiteral("Die vorhandene Datei kann nicht ersetzt werden");
    case QFileDevice::OpenError: return QStringLiteral("Die Datei kann nicht angelegt werden");
    default: return QStringLiteral("Die Daten können nicht vollständig geschrieben werden");
    }
}

template<class E>
[[noreturn]] void Fail(const QString &fileName, const QString &reason)
{
    throw E(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2.")
                .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), reason));
}

} // namespace

QString FileErrorReason(int errorNumber)
{
    static const struct
    {
        int Error;
        const char *Reason;
    } reasons[] = {
        {ENOSPC, "Nicht genügend Speicherplatz"},
        {EDQUOT, "Nicht genügend Speicherplatz"},
        {EFBIG, "Die Datei ist zu groß"},
        {EACCES, "Keine Berechtigung"},
        {EPERM, "Keine Berechtigung"},
        {EROFS, "Der Datenträger ist schreibgeschützt"},
        {ENOENT, "Der Ordner existiert nicht"},
        {ENOTDIR, "Der Ordner existiert nicht"},
        {EISDIR, "Unter diesem Namen besteht ein Ordner"},
        {ENAMETOOLONG, "Der Name ist zu lang"},
        {EBUSY, "Die Datei wird gerade verwendet"},
        {ETXTBSY, "Die Datei wird gerade verwendet"},
        {EMFILE, "Zu viele Dateien sind geöffnet"},
        {ENFILE, "Zu viele Dateien sind geöffnet"},
        {EIO, "Fehler beim Zugriff auf den Datenträger"},
    };
    for (const auto &r : reasons)
        if (r.Error == errorNumber)
            return QString::fromUtf8(r.Reason);
    // The system's own text where it has one for the number; for any other
    // it would say "Unknown error", which tells the user nothing.
    const char *description = strerrordesc_np(errorNumber);
    return description ? QStringLiteral("Systemfehler %1 (%2)").arg(errorNumber).arg(QString::fromUtf8(description))
                       : QStringLiteral("Systemfehler %1").arg(errorNumber);
}

TAtomicFileWriter::TAtomicFileWriter(const QString &fileName, QFileDevice::Permissions permissions)
    : FFileName(fileName)
    , FFile(std::make_unique<QSaveFile>(fileName))
{
    // Unbuffered, so that nothing waits for the commit: Qt writes what it
    // still holds when committing and renames even when that write fails.
    errno = 0;
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = QFileInfo(fileName).isDir() ? EISDIR : errno;
        Fail<EFCreateError>(FFileName, Reason(error, FFile->error()));
    }
    errno = 0;
    if (permissions && !FFile->setPermissions(permissions))
        Fail<EFCreateError>(FFileName, Reason(errno, FFile->error()));
}

TAtomicFileWriter::~TAtomicFileWriter() = default;

void TAtomicFileWriter::Write(const void *buffer, qint64 count)
{
    // Straight to the descriptor: the system's error number is then the one
    // of this write, and a short write is never taken for a whole one.
    const char *next = static_cast<const char *>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(FFile->handle(), next, size_t(std::min<qint64>(count, 1 << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : 0;
            FFile->cancelWriting();
            Fail<EWriteError>(FFileName, Reason(error, QFileDevice::WriteError));
        }
        next += written;
        count -= written;
    }
}

void TAtomicFileWriter::Commit()
{
    // What the system still caches must reach the disk before the new file
    // takes the old one's place; file systems that cannot sync say EINVAL.
    if (::fsync(FFile->handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const int error = errno;
        FFile->cancelWriting();
        Fail<EWriteError>(FFileName, Reason(error, QFileDevice::WriteError));
    }
    errno = 0;
    if (!FFile->commit())
        Fail<EWriteError>(FFileName, Reason(errno, FFile->error()));
}
