#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The ANSI code page of the stored formats is Windows-1252. Its five unassigned
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of the
// same value, as the platform's own conversion does, so every byte survives a
// round trip.
KVPLATFORM_EXPORT QString AnsiToString(QByteArrayView bytes);
// Characters outside the code page become "?".
KVPLATFORM_EXPORT QByteArray StringToAnsi(QStringView text);
// The same, appended to the bytes.
KVPLATFORM_EXPORT void AppendAnsi(QByteArray &bytes, QStringView text);
// The same, written to the text.size() bytes at out; gives their end.
KVPLATFORM_EXPORT char *WriteAnsi(char *out, QStringView text);
