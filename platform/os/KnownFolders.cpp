#include "KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

QString WithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A folder is private when it is a real folder (not a link) that belongs to
// the user and that nobody else may enter.
bool IsPrivateFolder(const QByteArray &path)
{
    struct stat st
    {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QMutex folderLock;
QString overrideFolder;
QString desktopOverride;
QString dataOverride;
QString documentsOverride;

QString Exchange(QString &slot, const QString &folder)
{
    QMutexLocker lock(&folderLock);
    return std::exchange(slot, folder.isEmpty() ? QString() : WithSlash(folder));
}

QString OverrideOr(const QString &slot, QStandardPaths::StandardLocation location)
{
    {
        QMutexLocker lock(&folderLock);
        if (!slot.isEmpty())
            return slot;
    }
    return WithSlash(QStandardPaths::writableLocation(location));
}

QString PrivateTempFolder()
{
    static QString folder;
    static std::unique_ptr<QTemporaryDir> fallback;
    if (!folder.isEmpty() && IsPrivateFolder(QFile::encodeName(folder)))
        return folder;
    const QString usual = QDir::tempPath() + QStringLiteral("/kestrane-") + QString::number(::geteuid());
    const QByteArray encoded = QFile::encodeName(usual);
    ::mkdir(encoded.constData(), 0700);
    // Our own folder that others could enter is closed again; a folder of
    // someone else, or a link, is never used. Opening it without following
    // links changes the mode of exactly the folder that was checked.
    if (const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        struct stat st
        {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            ::fchmod(fd, 0700);
        ::close(fd);
    }
    if (IsPrivateFolder(encoded)) {
        folder = WithSlash(usual);
        return folder;
    }
    // Someone else holds the usual name; mkdtemp gives a folder of our own.
    fallback = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestrane-XXXXXX"));
    fallback->setAutoRemove(false); // attachments handed to other programs must outlive us
    folder = fallback->isValid() ? WithSlash(fallback->path()) : QString();
    return folder;
}

} // namespace

namespace KnownFolders {

QString ProgramFolder() { return WithSlash(QCoreApplication::applicationDirPath()); }

QString SystemFolder() { return QStringLiteral("/etc/"); }

QString UserTempFolder()
{
    QMutexLocker lock(&folderLock);
    if (!overrideFolder.isEmpty())
        return overrideFolder;
    return PrivateTempFolder();
}

QString SetUserTempFolder(const QString &folder) { return Exchange(overrideFolder, folder); }

QString DesktopFolder() { return OverrideOr(desktopOverride, QStandardPaths::DesktopLocation); }

QString SetDesktopFolder(const QString &folder) { return Exchange(desktopOverride, folder); }

QString DocumentsFolder() { return OverrideOr(documentsOverride, QStandardPaths::DocumentsLocation); }

QString SetDocumentsFolder(const QString &folder) { return Exchange(documentsOverride, folder); }

QString UserDataFolder() { return OverrideOr(dataOverride, QStandardPaths::GenericDataLocation); }

QString SetUserDataFolder(const QString &folder) { return Exchange(dataOverride, folder); }

bool MakeUserFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(path).isDir()) {
        QStringList missing;
        for (QString level = path; !QFileInfo::exists(level) && level != QLatin1String("/");
             level = QFileInfo(level).path())
            missing.prepend(level);
        for (const QString &level : std::as_const(missing)) {
            if (::mkdir(QFile::encodeName(level).constData(), 0700) != 0 && !QFileInfo(level).isDir())
                return false;
        }
    }
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString CreateTempFile(const QString &folder, const QString &prefix)
{
    QFile file;
    return OpenTempFile(folder, prefix, file);
}

QString OpenTempFile(const QString &folder, const QString &prefix, QFile &file)
{
    // mkostemp creates the file with O_CREAT | O_EXCL and mode 0600, so the
    // name cannot be taken over between choosing and creating it.
    QByteArray name = QFile::encodeName(QDir(folder).absoluteFilePath(prefix)) + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        return {};
    }
    return QFile::decodeName(name);
}

} // namespace KnownFolders
