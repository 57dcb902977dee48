/*
 * Reads and sets a file's last-write time in UTC and names the file system of a path's volume.
 * Times to be written first pass through the packed DOS stamp and back, so they are cut to its
 * two-second steps before they reach the file. Reading does not cut them. Failures come back as
 * false, 0 or an errno value, and setting a time also logs its steps.
 */
#include "KV.Utils.FileSystem.h"

#include "log/LogSessions.h"
#include "rtl/DateUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace {
TLogSession *Log() { return LogSessions::Session(QString::fromLatin1(FileSystemUtils::LogSessionName)); }
} // namespace

bool FileSystemFileAge(const QString &fileName, TDateTime &time)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return false;
    time = QDateTimeToDateTime(info.lastModified().toUTC());
    return true;
}

bool GetFileSystemName(const QString &path, QString &name)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return false;
    name = QString::fromLatin1(storage.fileSystemType()).left(16);
    return true;
}

TFileSystemType FileSystemType(const QString &name)
{
    static const struct
    {
        const char *name;
        TFileSystemType type;
    } kTypes[] = {
        {"NTFS", fstNTFS},   {"exFat", fstExFat}, {"FAT", fstFat},
        {"FAT12", fstFat12}, {"FAT16", fstFat16}, {"Fat32", fstFat32},
    };
    // Case is ignored, so "ntfs" matches NTFS. A name outside the table, such as "ext4", gives
    // fstUnknown.
    for (const auto &t : kTypes)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    return fstUnknown;
}

quint32 DateTimeToFileDate(TDateTime value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    if (y < 1980 || y > 2107)
        return 0;
    // 2024-03-15 13:45:31 gives date 44<<9 | 3<<5 | 15 = 22639 and time 13<<11 | 45<<5 | 15 =
    // 28079. The seconds are halved to fit five bits, so 31 reads back as 30.
    const quint32 date = quint32((y - 1980) << 9 | mo << 5 | d);
    const quint32 time = quint32(h << 11 | mi << 5 | s / 2);
    return date << 16 | time;
}

TDateTime FileDateToDateTime(quint32 fileDate)
{
    const int date = int(fileDate >> 16), time = int(fileDate & 0xFFFF);
    TDateTime d = 0, t = 0;
    if (!TryEncodeDate((date >> 9) + 1980, (date >> 5) & 15, date & 31, d) ||
        !TryEncodeTime(time >> 11, (time >> 5) & 63, (time & 31) * 2, 0, t))
        return 0;
    return d + t;
}

int SetFileSystemDateTime(const QString &fileName, TDateTime utcTime)
{
    Log()->LogValue(QStringLiteral("SetFileSystemDateTime"), fileName);
    Log()->LogValue(QStringLiteral("DateTime"), QString::number(utcTime, 'f', 8));
    const TDateTime stepped = FileDateToDateTime(DateTimeToFileDate(utcTime));
    QFile file(fileName);
    // ExistingOnly keeps a missing file from being created just to be stamped.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        const int code = file.error() == QFileDevice::PermissionsError ? EACCES : ENOENT;
        Log()->LogError(QStringLiteral("Cannot open file [%1]").arg(code));
        return code;
    }
    const bool ok = file.setFileTime(DateTimeToQDateTime(stepped, Qt::UTC), QFileDevice::FileModificationTime);
    const int result = ok ? 0 : EIO;
    Log()->LogValue(QStringLiteral("Result (Expected: 0)"), QString::number(result));
    return result;
}
