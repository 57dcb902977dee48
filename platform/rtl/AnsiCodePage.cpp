#include "rtl/AnsiCodePage.h"

#include <cstring>

namespace {
// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int AnsiByteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QString AnsiToString(QByteArrayView bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t *__restrict out = reinterpret_cast<char16_t *>(result.data());
    const unsigned char *__restrict in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    // Every byte is widened as it is; only the few between 0x80 and 0x9F
    // stand for other characters, and only a text with a byte from 0x80 on
    // is looked through for them.
    unsigned char all = 0;
    for (qsizetype i = 0; i < size; ++i) {
        all |= in[i];
        out[i] = char16_t(in[i]);
    }
    if (all < 0x80)
        return result;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] >= 0x80 && in[i] < 0xA0)
            out[i] = HighControls[in[i] - 0x80];
    }
    return result;
}

QByteArray StringToAnsi(QStringView text)
{
    QByteArray result;
    AppendAnsi(result, text);
    return result;
}

void AppendAnsi(QByteArray &bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    WriteAnsi(bytes.data() + start, text);
}

char *WriteAnsi(char *to, QStringView text)
{
    char *__restrict out = to;
    const char16_t *__restrict in = text.utf16();
    const qsizetype size = text.size();
    // Plain ASCII, the common case, is copied as it is, four characters at
    // a time while they are; anything else goes through the table.
    qsizetype start = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    for (; start + 4 <= size; start += 4) {
        quint64 four;
        memcpy(&four, in + start, sizeof four);
        if (four & 0xFF80FF80FF80FF80ull)
            break;
        const quint32 bytes = quint32(four & 0xFF) | quint32(four >> 8 & 0xFF00) | quint32(four >> 16 & 0xFF0000) |
            quint32(four >> 24 & 0xFF000000);
        memcpy(out + start, &bytes, sizeof bytes);
    }
#endif
    char16_t all = 0;
    for (qsizetype i = start; i < size; ++i) {
        all |= in[i];
        out[i] = char(in[i]);
    }
    if (all < 0x80)
        return to + size;
    for (qsizetype i = start; i < size; ++i) {
        const int b = AnsiByteOf(in[i]);
        out[i] = b < 0 ? '?' : char(b);
    }
    return to + size;
}
