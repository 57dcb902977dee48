/*
 * Checks the packed format of TZipMaster from outside, using zlib directly, and then its refusal
 * of damaged or oversized data. A packed block is a 6-byte header, holding a 2-byte method and the
 * 4-byte CRC of the plain data, both little-endian, followed by the data itself. Sample supplies
 * repetitive text that packs well.
 */
#include "rtl/Classes.h"
#include "rtl/ZipMaster.h"

#include <QtEndian>

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

QByteArray Sample()
{
    QByteArray plain;
    for (int i = 0; i < 5000; ++i)
        plain += "Protokoll " + QByteArray::number(i % 37) + "\n";
    return plain;
}

} // namespace

TEST(TZipMaster, HeaderIsMethodAndCrcFollowedByRawDeflate)
{
    const QByteArray plain = Sample();
    TZipMaster zip;
    const QByteArray packed = zip.Compress(plain);
    ASSERT_GT(packed.size(), 6);
    EXPECT_LT(packed.size(), plain.size() / 4);
    EXPECT_EQ(qFromLittleEndian<quint16>(packed.constData()), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(packed.constData() + 2),
              quint32(crc32(0, reinterpret_cast<const Bytef *>(plain.constData()), uInt(plain.size()))));
    // zlib itself reads the data as raw deflate, without any wrapper.
    z_stream zs {};
    // Negative window bits tell zlib to expect neither a header nor a checksum around the data.
    ASSERT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
    // The buffer has exactly the plain size, so Z_FINISH reaches the stream end in one call only
    // if the length is right too.
    QByteArray out(plain.size(), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData() + 6));
    zs.avail_in = uInt(packed.size() - 6);
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    inflateEnd(&zs);
    EXPECT_EQ(out, plain);
    EXPECT_EQ(zip.Extract(packed), plain);

    // Streams: the whole source, whatever its position, appended to the target.
    TMemoryStream source(plain);
    source.SetPosition(100);
    TMemoryStream dest;
    // These two bytes must stay in front of the packed data, which is why the comparison starts at
    // offset 2.
    dest.Write("ab", 2);
    zip.AddStreamToStream(&source, &dest);
    EXPECT_EQ(dest.Bytes().mid(2), packed);
    TMemoryStream back;
    TMemoryStream packedStream(packed);
    zip.ExtractStreamToStream(&packedStream, &back);
    EXPECT_EQ(back.Bytes(), plain);
    EXPECT_EQ(zip.Extract(zip.Compress(QByteArray())), QByteArray());
}

TEST(TZipMaster, DamageIsAnErrorAndOutputIsCapped)
{
    const QByteArray plain = Sample();
    TZipMaster zip;
    const QByteArray packed = zip.Compress(plain);

    QByteArray badCrc = packed;
    // Byte 3 lies within the CRC (bytes 2 to 5), so the data still unpacks but no longer matches
    // it.
    badCrc[3] = char(badCrc[3] ^ 0x5A);
    EXPECT_THROW(zip.Extract(badCrc), EZipMaster);
    EXPECT_THROW(zip.Extract(packed.left(packed.size() / 2)), EZipMaster);
    // Four bytes are fewer than the header needs.
    EXPECT_THROW(zip.Extract(packed.left(4)), EZipMaster);
    QByteArray otherMethod = packed;
    otherMethod[0] = 12;
    EXPECT_THROW(zip.Extract(otherMethod), EZipMaster);
    // The header stays valid. The first 0xFF byte selects block type 3, which deflate reserves, so
    // inflating fails at once.
    QByteArray garbage = packed.left(6) + QByteArray(200, '\xFF');
    EXPECT_THROW(zip.Extract(garbage), EZipMaster);

    // Stored data (method 0) passes through, checked by its CRC too.
    QByteArray stored(6, '\0');
    qToLittleEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>("abc"), 3)), stored.data() + 2);
    EXPECT_EQ(zip.Extract(stored + "abc"), QByteArray("abc"));
    EXPECT_THROW(zip.Extract(stored + "abd"), EZipMaster);

    // A megabyte of zeros packs into a few hundred bytes; a cap below that stops it.
    TZipMaster capped;
    capped.MaxExtractSize = 1000;
    const QByteArray bomb = zip.Compress(QByteArray(1 << 20, '\0'));
    EXPECT_LT(bomb.size(), 2000);
    EXPECT_THROW(capped.Extract(bomb), EZipMaster);
    TMemoryStream in(bomb), out;
    EXPECT_THROW(capped.ExtractStreamToStream(&in, &out), EZipMaster);
    // Nothing of a refused extraction reaches the target stream.
    EXPECT_EQ(out.Size(), 0);
}
