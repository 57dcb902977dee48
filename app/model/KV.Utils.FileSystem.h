#pragma once

#include "rtl/Types.h"

#include <QString>

enum TFileSystemType { fstUnknown, fstNTFS, fstExFat, fstFat, fstFat12, fstFat16, fstFat32 };

namespace FileSystemUtils {
inline const char *const LogSessionName = "KV.FileSystemUtils";
}

// The file's last-write time in UTC; false for a folder or a missing file.
bool FileSystemFileAge(const QString &fileName, TDateTime &time);
// The file-system name of the volume holding the path (at most 16 characters).
bool GetFileSystemName(const QString &path, QString &name);
TFileSystemType FileSystemType(const QString &name);
// Sets the last-write time (UTC, in the 2-second steps of a DOS time stamp).
// Returns 0 on success, otherwise an error code of the system.
int SetFileSystemDateTime(const QString &fileName, TDateTime utcTime);

// DOS date and time packed into one number: date in the high word.
quint32 DateTimeToFileDate(TDateTime value);
TDateTime FileDateToDateTime(quint32 fileDate);
