#pragma once

#include "KVPlatformGlobal.h"

#include <QString>

class QFile;

// Folders the system asks the operating system for. Every folder is returned
// with a trailing "/".
namespace KnownFolders {

// The folder of the running program.
KVPLATFORM_EXPORT QString ProgramFolder();
// The operating system's own folder (the platform's Windows folder).
KVPLATFORM_EXPORT QString SystemFolder();
// A folder for temporary files that only the current user can enter: created
// with mode 0700 and, when the usual place is taken by something that is not
// such a folder, replaced by a fresh private one for this process.
KVPLATFORM_EXPORT QString UserTempFolder();
// Creates a new empty file with a unique name starting with the prefix in the
// folder, exclusively and readable only by the user (mode 0600). Returns its
// full name, or an empty text when no file could be created.
KVPLATFORM_EXPORT QString CreateTempFile(const QString &folder, const QString &prefix);
// As CreateTempFile, with the new file opened in the given QFile for
// reading and writing; the file stays closed on failure. Writing through it
// spares reopening, and a reopen for writing would truncate the file: ext4
// takes a truncated file for one being replaced and writes it to disk when
// it is closed.
KVPLATFORM_EXPORT QString OpenTempFile(const QString &folder, const QString &prefix, QFile &file);

// Creates every missing level of the folder for the user alone (mode 0700)
// and checks that it can be read; false when either fails.
KVPLATFORM_EXPORT bool MakeUserFolder(const QString &folder);

// The user's desktop folder.
KVPLATFORM_EXPORT QString DesktopFolder();
// The user's documents folder, where file dialogs start when no folder is
// given.
KVPLATFORM_EXPORT QString DocumentsFolder();
// The folder for the user's own data files (the XDG data folder).
KVPLATFORM_EXPORT QString UserDataFolder();

// Overrides of the folders above (tests). An empty text restores the
// default; each returns the override it replaces (empty for the default).
KVPLATFORM_EXPORT QString SetDesktopFolder(const QString &folder);
KVPLATFORM_EXPORT QString SetUserDataFolder(const QString &folder);
KVPLATFORM_EXPORT QString SetDocumentsFolder(const QString &folder);
KVPLATFORM_EXPORT QString SetUserTempFolder(const QString &folder);

} // namespace KnownFolders
