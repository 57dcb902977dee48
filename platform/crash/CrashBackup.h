#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The backup that a fatal signal writes. A signal handler may not allocate,
// lock or format, so the bytes and the file names are prepared while the
// program runs, and the handler only opens, writes and closes.
//
// The bytes are kept as implicitly shared pieces: preparing them takes a
// reference to data the program holds anyway and copies nothing. Everything
// is set from the main thread; the handler may run on any thread.
namespace CrashBackup {

// The document to keep: the first `size` bytes of the pieces, in order.
KVPLATFORM_EXPORT void SetContent(const QList<QByteArray> &pieces, qint64 size);
// The file to write and the one to fall back to when the first one's folder
// takes no file (read-only, full, gone). A name that exists by then is
// never overwritten: "<base>(n)<ext>" beside it is taken instead.
KVPLATFORM_EXPORT void SetFileNames(const QString &target, const QString &fallback);
// Only an armed backup is written: a document without unsaved changes needs
// none.
KVPLATFORM_EXPORT void SetArmed(bool armed);
KVPLATFORM_EXPORT bool Armed();
// Forgets content and names.
KVPLATFORM_EXPORT void Clear();

// Writes the backup with async-signal-safe calls only, at most once per
// process. Returns the file written (a buffer that stays valid), or nullptr
// when nothing was written.
KVPLATFORM_EXPORT const char *WriteFromSignal();

} // namespace CrashBackup
