#pragma once

#include "KVPlatformGlobal.h"

#include <QByteArray>
#include <QString>

// The ANSI code page of the stored formats is Windows-1252. Its five unassigned
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of the
// same value, as the platform's own conversion does, so every byte survives a
// round trip.
KVPLATFORM_EXPORT QString AnsiToString(const QByteArray &bytes);
// Characters outside the code page become "?".
KVPLATFORM_EXPORT QByteArray StringToAnsi(const QString &text);
