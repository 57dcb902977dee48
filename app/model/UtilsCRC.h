#pragma once

#include <QString>

// CRC-32 (the zlib / IEEE 802.3 polynomial) of a text taken as Latin-1 bytes;
// characters outside Latin-1 count as "?". It is the check value of the
// password of protected documents, so it must never change.
quint32 StringCRC32(const QString &text);
// The same as an unsigned decimal number without leading zeros.
QString StringCRC32AsText(const QString &text);
