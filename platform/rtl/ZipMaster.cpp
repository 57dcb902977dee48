/*
 * Packs a byte array into a six-byte header followed by a raw deflate stream, and unpacks and
 * verifies such a block. The stream methods read the whole source into memory, pass it through
 * Compress or Extract and write the result in one go, so an exception from either comes before the
 * first byte reaches dest. Extraction takes the method from the header, expands under the size
 * limit and compares the CRC last.
 */
#include "rtl/ZipMaster.h"

#include "rtl/Classes.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr int HeaderSize = 6;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflate = 8;

QByteArray ReadAll(TStream *source)
{
    const qint64 size = source->Size();
    source->SetPosition(0);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    source->ReadBuffer(bytes.data(), size);
    return bytes;
}

quint32 Crc32(const QByteArray &bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *p = reinterpret_cast<const Bytef *>(bytes.constData());
    qsizetype left = bytes.size();
    while (left > 0) {
        // zlib counts in uInt, which is narrower than qsizetype on 64-bit systems, so the data
        // goes in as pieces of at most 1 GiB with the running CRC carried from one to the next.
        const uInt chunk = uInt(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return quint32(crc);
}

} // namespace

TZipMaster::~TZipMaster() = default;

QByteArray TZipMaster::Compress(const QByteArray &plain) const
{
    z_stream zs {};
    // Negative window bits select raw deflate without zlib's own header and checksum; the CRC in
    // the block header does that job.
    if (deflateInit2(&zs, std::clamp(AddCompLevel, 0, 9), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZipMaster(QStringLiteral("Compression could not be started"));
    QByteArray out(HeaderSize, '\0');
    qToLittleEndian<quint16>(MethodDeflate, out.data());
    qToLittleEndian<quint32>(Crc32(plain), out.data() + 2);
    // deflateBound is the worst case for the settings chosen above, which leaves room for one
    // deflate call with Z_FINISH to end the stream. The surplus is cut off at the end.
    out.resize(HeaderSize + qsizetype(deflateBound(&zs, uLong(plain.size()))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    zs.avail_in = uInt(plain.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data() + HeaderSize);
    zs.avail_out = uInt(out.size() - HeaderSize);
    const int rc = deflate(&zs, Z_FINISH);
    const qsizetype produced = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw EZipMaster(QStringLiteral("Compression failed"));
    out.resize(HeaderSize + produced);
    return out;
}

QByteArray TZipMaster::Extract(const QByteArray &packed) const
{
    if (packed.size() < HeaderSize)
        throw EZipMaster(QStringLiteral("Compressed data is too short"));
    const quint16 method = qFromLittleEndian<quint16>(packed.constData());
    const quint32 expectedCrc = qFromLittleEndian<quint32>(packed.constData() + 2);
    QByteArray plain;
    if (method == MethodStored) {
        if (packed.size() - HeaderSize > MaxExtractSize)
            throw EZipMaster(QStringLiteral("Extracted data exceeds the limit"));
        plain = packed.mid(HeaderSize);
    } else if (method == MethodDeflate) {
        z_stream zs {};
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            throw EZipMaster(QStringLiteral("Extraction could not be started"));
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData() + HeaderSize));
        zs.avail_in = uInt(packed.size() - HeaderSize);
        int rc = Z_OK;
        char buffer[65536];
        while (rc != Z_STREAM_END) {
            zs.next_out = reinterpret_cast<Bytef *>(buffer);
            zs.avail_out = sizeof(buffer);
            rc = inflate(&zs, Z_NO_FLUSH);
            const qsizetype got = qsizetype(sizeof(buffer) - zs.avail_out);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                inflateEnd(&zs);
                throw EZipMaster(QStringLiteral("Compressed data is damaged"));
            }
            // Checked before the append, so plain never grows past the limit; at most one 64 KiB
            // buffer is expanded beyond it.
            if (plain.size() + got > MaxExtractSize) {
                inflateEnd(&zs);
                throw EZipMaster(QStringLiteral("Extracted data exceeds the limit"));
            }
            plain.append(buffer, got);
            if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
                // The input ended before the deflate stream did.
                inflateEnd(&zs);
                throw EZipMaster(QStringLiteral("Compressed data is damaged"));
            }
        }
        inflateEnd(&zs);
    } else {
        throw EZipMaster(QStringLiteral("Unknown compression method %1").arg(method));
    }
    // Covers both methods. A stored block has no other check of its content.
    if (Crc32(plain) != expectedCrc)
        throw EZipMaster(QStringLiteral("CRC error in compressed data"));
    return plain;
}

void TZipMaster::AddStreamToStream(TStream *source, TStream *dest) const
{
    const QByteArray packed = Compress(ReadAll(source));
    dest->WriteBuffer(packed.constData(), packed.size());
}

void TZipMaster::ExtractStreamToStream(TStream *source, TStream *dest) const
{
    const QByteArray plain = Extract(ReadAll(source));
    dest->WriteBuffer(plain.constData(), plain.size());
}
