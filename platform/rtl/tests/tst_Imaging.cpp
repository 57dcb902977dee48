#include "Classes.h"
#include "Imaging.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {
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
const QByteArray TinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

template<typename G>
QByteArray Written(const G &g)
{
    TMemoryStream s;
    g.SaveToStream(&s);
    return s.Bytes();
}
} // namespace

TEST(TGraphic, EachClassWritesItsFileFormatAndReadsItBack)
{
    TBitmap bmp;
    bmp.SetImage(Sample());
    EXPECT_TRUE(Written(bmp).startsWith("BM"));
    TPngImage png;
    png.SetImage(Sample());
    EXPECT_TRUE(Written(png).startsWith("\x89PNG"));
    TJPEGImage jpeg;
    jpeg.SetImage(Sample());
    EXPECT_TRUE(Written(jpeg).startsWith("\xff\xd8"));

    TMemoryStream s(Written(png));
    TPngImage back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.Image().pixel(1, 1), qRgb(0, 0, 255));
}

TEST(TGraphic, LoadedBytesAreWrittenBackUnchanged)
{
    const QByteArray jpegBytes = Encoded(Sample(), "JPEG");
    for (auto [graphic, bytes] : {std::pair<TGraphic *, QByteArray>{new TJPEGImage, jpegBytes},
                                  std::pair<TGraphic *, QByteArray>{new TGIFImage, TinyGif}}) {
        std::unique_ptr<TGraphic> g(graphic);
        TMemoryStream in(bytes);
        g->LoadFromStream(&in);
        EXPECT_FALSE(g->Empty());
        std::unique_ptr<TGraphic> copy = g->Clone();
        TMemoryStream out;
        copy->SaveToStream(&out);
        EXPECT_EQ(out.Bytes(), bytes) << g->ClassName().toStdString();
    }
}

TEST(TGraphic, DamagedDataRaisesAndANewGifCannotBeWritten)
{
    TMemoryStream junk(QByteArray("\x89PNG not really", 15));
    TPngImage png;
    EXPECT_THROW(png.LoadFromStream(&junk), EInvalidGraphic);
    TGIFImage gif;
    gif.SetImage(Sample());
    TMemoryStream out;
    EXPECT_THROW(gif.SaveToStream(&out), EInvalidGraphic);
}

TEST(TPicture, KeepsItsOwnCopy)
{
    TPicture picture;
    {
        TPngImage png;
        png.SetImage(Sample());
        picture.SetGraphic(&png);
    }
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TPngImage");
    TPicture other(picture);
    EXPECT_NE(other.Graphic(), picture.Graphic());
    EXPECT_EQ(other.Width(), 5);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
}
