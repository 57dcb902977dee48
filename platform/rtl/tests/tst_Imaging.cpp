/*
 * Checks that the graphic classes write their formats, read them back, keep loaded file bytes
 * unchanged and raise EInvalidGraphic on damaged data. Small pictures are made in memory, saved to
 * a TMemoryStream and loaded again. GIF writing gets the closest look: its output is decoded once
 * through TGIFImage and, for many sizes, once more by a strict LZW reader kept here, which refuses
 * streams that a lenient decoder might accept. TPicture is checked for holding copies of its own.
 */
#include "rtl/Classes.h"
#include "rtl/Imaging.h"
#include "testing/StreamBytes.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {
// Width and height differ and the one blue pixel is off centre, so swapped sides or a shifted row
// would show.
QImage Sample()
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgb(0, 0, 255));
    return image;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1x1 GIF made by hand (Qt cannot write GIF).
const QByteArray TinyGif =
    QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// Encodes image as a GIF with our writer, reads it back and returns the
// decoded picture; written receives the file image.
QImage GifRoundTrip(const QImage &image, QByteArray *written = nullptr)
{
    TGIFImage gif;
    gif.SetImage(image);
    TMemoryStream out;
    gif.SaveToStream(&out);
    if (written)
        *written = out.Bytes();
    // Saving leaves the position behind the last byte, so loading needs it back at the start.
    out.SetPosition(0);
    TGIFImage back;
    back.LoadFromStream(&out);
    return back.Image();
}
} // namespace

TEST(TGraphic, EachClassWritesItsFileFormatAndReadsItBack)
{
    TBitmap bmp;
    bmp.SetImage(Sample());
    EXPECT_TRUE(SavedBytes(bmp).startsWith("BM"));
    TPngImage png;
    png.SetImage(Sample());
    EXPECT_TRUE(SavedBytes(png).startsWith("\x89PNG"));
    TJPEGImage jpeg;
    jpeg.SetImage(Sample());
    EXPECT_TRUE(SavedBytes(jpeg).startsWith("\xff\xd8"));

    TMemoryStream s(SavedBytes(png));
    TPngImage back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.Width(), 5);
    // An exact colour can be asked for because PNG is lossless; JPEG would not promise it.
    EXPECT_EQ(back.Image().pixel(1, 1), qRgb(0, 0, 255));
}

TEST(TGraphic, LoadedBytesAreWrittenBackUnchanged)
{
    const QByteArray jpegBytes = Encoded(Sample(), "JPEG");
    for (auto [graphic, bytes] : {std::pair<TGraphic *, QByteArray> {new TJPEGImage, jpegBytes},
                                  std::pair<TGraphic *, QByteArray> {new TGIFImage, TinyGif}}) {
        // Takes over the object made with new in the list, so it is freed at the end of its turn.
        std::unique_ptr<TGraphic> g(graphic);
        TMemoryStream in(bytes);
        g->LoadFromStream(&in);
        EXPECT_FALSE(g->Empty());
        // The clone is the one saved, so the file bytes must survive copying too; encoding a JPEG
        // afresh could change them.
        std::unique_ptr<TGraphic> copy = g->Clone();
        TMemoryStream out;
        copy->SaveToStream(&out);
        EXPECT_EQ(out.Bytes(), bytes) << g->ClassName().toStdString();
    }
}

TEST(TGraphic, DamagedDataRaises)
{
    TMemoryStream junk(QByteArray("\x89PNG not really", 15));
    TPngImage png;
    EXPECT_THROW(png.LoadFromStream(&junk), EInvalidGraphic);
    // The length is given because of the zero byte; the data stops after the width, before the
    // height.
    TMemoryStream gifJunk(QByteArray("GIF89a\x01\x00", 8));
    TGIFImage gif;
    EXPECT_THROW(gif.LoadFromStream(&gifJunk), EInvalidGraphic);
}

namespace {
QImage Noise(int width, int height, int colours, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The high bits are used, as the low bits of such a generator repeat after a few
            // steps. The same seed gives the same picture on each run.
            const int c = int((seed >> 16) % quint32(colours));
            image.setPixel(x, y, qRgb(c, (c * 7) & 0xFF, 255 - c));
        }
    return image;
}
} // namespace

// A strict reading of the GIF data stream: returns the pixel indexes, or an
// empty list when a code is out of place, the end code is missing or sits at
// the wrong width, or data follows it.
static QList<int> StrictGifIndexes(const QByteArray &gif)
{
    const auto byte = [&](qsizetype i) { return int(quint8(gif.at(i))); };
    // The header and screen descriptor take 13 bytes. The global colour table, which must be
    // present, follows with 3 bytes for each entry: a size field of 7 means 256 entries, so p
    // starts at 781.
    qsizetype p = 13 + 3 * (2 << (byte(10) & 7));
    while (byte(p) == 0x21) { // extensions
        p += 2;
        while (byte(p) != 0)
            p += byte(p) + 1;
        ++p;
    }
    if (byte(p) != 0x2C)
        return {};
    const int width = byte(p + 5) | byte(p + 6) << 8, height = byte(p + 7) | byte(p + 8) << 8;
    p += 10;
    const int minCodeSize = byte(p++);
    QByteArray data;
    // Codes may run across the borders of the length-prefixed blocks, so the blocks are joined
    // before any bits are read.
    while (byte(p) != 0) {
        data += gif.mid(p + 1, byte(p));
        p += byte(p) + 1;
    }
    // With a minimum code size of 8, clear is 256, end is 257, the first free code is 258 and
    // reading starts 9 bits wide.
    const int clear = 1 << minCodeSize, end = clear + 1;
    int codeSize = minCodeSize + 1, avail = end + 1, previous = -1;
    QList<QList<int>> table;
    const auto reset = [&] {
        table.clear();
        // The clear and end codes get entries as well, merely to keep a code equal to its place in
        // the table.
        for (int i = 0; i < end + 1; ++i)
            table.append(QList<int> {i});
        codeSize = minCodeSize + 1;
        avail = end + 1;
        previous = -1;
    };
    reset();
    QList<int> out;
    qint64 bit = 0;
    while (true) {
        if ((bit + codeSize + 7) / 8 > data.size())
            return {};
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bit)
            code |= ((quint8(data[bit / 8]) >> (bit % 8)) & 1) << i;
        if (code == clear) {
            reset();
            continue;
        }
        if (code == end)
            break;
        if (code > avail || (code == avail && previous < 0) || (code < clear + 2 && code >= clear))
            return {};
        // A code equal to avail names the entry this very step adds: the previous string plus its
        // own first index. With a minimum code size of 2, the codes 4, 1, 6, 5 give 1 and then 1
        // 1.
        QList<int> entry = code < avail ? table[code] : table[previous] + QList<int> {table[previous][0]};
        if (previous >= 0 && avail < 4096) {
            table.append(table[previous] + QList<int> {entry[0]});
            ++avail;
            // The width grows as soon as the next free code no longer fits: at avail 512, 9 bits
            // become 10. It stops at 12 bits, when the table is full at 4096.
            if (avail == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        out += entry;
        previous = code;
    }
    // The end code must lie in the last byte, and the indexes must fill the picture exactly.
    if ((bit + 7) / 8 != data.size() || out.size() != qsizetype(width) * height)
        return {};
    return out;
}

TEST(TGIFImage, NewImagesAreEncodedAndDecodeToTheSamePixels)
{
    // Few colours, many colours with dictionary resets, and sizes at which
    // the code width changes right at the end of the data.
    const QImage images[] = {Sample(),          Noise(256, 256, 256, 1), Noise(97, 31, 3, 2),
                             Noise(1, 1, 1, 3), Noise(300, 200, 17, 4),  QImage(Sample()).scaled(64, 64)};
    for (int n = 0; n < 6; ++n) {
        QByteArray written;
        const QImage decoded = GifRoundTrip(images[n], &written);
        EXPECT_TRUE(written.startsWith("GIF89a")) << n;
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), images[n].convertToFormat(QImage::Format_RGB32)) << n;
    }
    // every run length around the code width changes
    for (int w = 250; w < 530; ++w) {
        QImage image(w, 1, QImage::Format_RGB32);
        for (int x = 0; x < w; ++x)
            image.setPixel(x, 0, qRgb(x % 4 * 60, 0, 0));
        QByteArray written;
        ASSERT_EQ(GifRoundTrip(image, &written).convertToFormat(QImage::Format_RGB32), image) << w;
        const QList<int> indexes = StrictGifIndexes(written);
        // The strict reader reports a refusal as an empty list, so comparing the count catches
        // that as well.
        ASSERT_EQ(indexes.size(), w) << w;
    }
    TGIFImage large;
    large.SetImage(Noise(256, 256, 256, 1));
    EXPECT_EQ(StrictGifIndexes(SavedBytes(large)).size(), 256 * 256);
}

TEST(TGIFImage, HalfTransparentPixelsBecomeTheTransparentIndex)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 10));
    image.setPixel(2, 0, qRgba(0, 255, 0, 0));
    image.setPixel(3, 0, qRgba(0, 255, 0, 255));
    const QImage decoded = GifRoundTrip(image).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(decoded.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(decoded.pixel(2, 0)), 0);
    // This pixel has the same green as the fully transparent one before it, so the transparent
    // index must not be shared with opaque green.
    EXPECT_EQ(decoded.pixel(3, 0), qRgba(0, 255, 0, 255));
}

TEST(TPicture, KeepsItsOwnCopy)
{
    TPicture picture;
    {
        TPngImage png;
        png.SetImage(Sample());
        picture.SetGraphic(&png);
    }
    // The source image is gone by now, so the picture can only show a copy.
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TPngImage");
    TPicture other(picture);
    EXPECT_NE(other.Graphic(), picture.Graphic());
    EXPECT_EQ(other.Width(), 5);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
}
