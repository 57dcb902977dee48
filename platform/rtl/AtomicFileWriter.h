#pragma once

#include "KVPlatformGlobal.h"

#include <QFileDevice>
#include <QString>

#include <memory>

class QSaveFile;

// Writes a file beside its final name and renames it over the old one in
// Commit, so that a failed or abandoned save leaves the file that was there
// whole. Every byte reaches the file in Write and the file reaches the disk
// before the rename: a full disk or a size limit fails the save instead of
// replacing the old file by a cut one. Every failure raises one text that
// names the file and says why in the user's words.
class KVPLATFORM_EXPORT TAtomicFileWriter
{
public:
    // Raises EFCreateError when the file cannot be created. Without
    // permissions the file keeps those of the file it replaces.
    explicit TAtomicFileWriter(const QString &fileName, QFileDevice::Permissions permissions = {});
    // Without Commit the new bytes are thrown away.
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter &) = delete;
    TAtomicFileWriter &operator=(const TAtomicFileWriter &) = delete;

    // Raises EWriteError unless all count bytes were written.
    void Write(const void *buffer, qint64 count);
    // Puts the new file in place of the old one; raises EWriteError when
    // that fails, leaving the old file as it was.
    void Commit();

    const QString &FileName() const { return FFileName; }

private:
    QString FFileName;
    std::unique_ptr<QSaveFile> FFile;
};

// Why a file operation failed, in the user's words ("Nicht genügend
// Speicherplatz"), for an error number of the operating system.
KVPLATFORM_EXPORT QString FileErrorReason(int errorNumber);
