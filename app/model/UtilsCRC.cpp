/*
 * Folds a text to one byte per character, runs zlib's crc32 over the bytes, and can give the
 * result as decimal text.
 */
#include "UtilsCRC.h"

#include <zlib.h>

quint32 StringCRC32(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // One byte per character: a surrogate pair is one character and one "?".
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        const char16_t unit = it->unicode();
        if (QChar::isHighSurrogate(unit) && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            bytes.append('?');
            ++it;
        } else {
            // U+00E4 becomes the byte E4, while U+20AC lies above FF and becomes a question mark.
            bytes.append(unit <= 0xFF ? char(unit) : '?');
        }
    }
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

QString StringCRC32AsText(const QString &text) { return QString::number(StringCRC32(text)); }
