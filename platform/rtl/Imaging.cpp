/*
 * Loads, holds and saves pictures as decoded Qt images, and writes GIF data by hand. A graphic
 * keeps the encoded bytes it was read from beside the image; saving writes those bytes back as
 * long as the image has not been replaced, and encodes the image otherwise. File access goes
 * through the stream methods. GIF encoding reduces the image to palette indexes, writes the
 * headers and colour table, then passes the indexes through LZW into length-prefixed blocks. A
 * picture owns one graphic, whose class is chosen by file extension on loading.
 */
#include "rtl/Imaging.h"

#include "rtl/Classes.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <vector>

TGraphic::~TGraphic() = default;

void TGraphic::SetImage(const QImage &image)
{
    // The stored bytes no longer match the new image, so they are dropped and the next save
    // encodes afresh.
    FImage = image;
    FOriginal.clear();
}

// Reads everything left in the stream. The fields change only after decoding succeeds, so an
// exception leaves the previous image in place, though the stream has already advanced.
void TGraphic::LoadFromStream(TStream *stream)
{
    const qint64 count = stream->Remaining();
    if (count > std::numeric_limits<int>::max())
        throw EInvalidGraphic(QStringLiteral("Image data too large"));
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    stream->ReadBuffer(bytes.data(), count);
    // No data means an empty image, not an error, matching SaveToStream, which writes nothing for
    // an empty one.
    if (bytes.isEmpty()) {
        FImage = QImage();
        FOriginal.clear();
        return;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatName());
    // Only the format of this class is accepted: PNG data loaded into a JPEG graphic raises
    // EInvalidGraphic.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("%1: %2").arg(ClassName(), reader.errorString()));
    FImage = std::move(image);
    FOriginal = std::move(bytes);
}

QByteArray TGraphic::Encode() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!FImage.save(&buffer, FormatName()))
        throw EInvalidGraphic(QStringLiteral("%1: the image cannot be encoded").arg(ClassName()));
    return bytes;
}

void TGraphic::SaveToStream(TStream *stream) const
{
    if (Empty())
        return;
    // Reusing the loaded bytes keeps a JPEG from losing quality each time it is loaded and saved.
    const QByteArray bytes = FOriginal.isEmpty() ? Encode() : FOriginal;
    stream->WriteBuffer(bytes.constData(), bytes.size());
}

void TGraphic::LoadFromFile(const QString &fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TGraphic::SaveToFile(const QString &fileName) const
{
    // Encoding goes to memory first, so a failure there raises before the target file is touched.
    TMemoryStream data;
    SaveToStream(&data);
    data.SaveToFile(fileName);
}

// Replaces the image with a white one of the new size; the old pixels are not carried over.
void TBitmap::SetSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImage(image);
}

namespace {

// Packs variable-length codes least significant bit first into the GIF data
// sub-blocks of at most 255 bytes.
class TGifCodeWriter
{
public:
    explicit TGifCodeWriter(QByteArray &out) : FOut(out) {}
    // Fewer than 8 bits are pending on entry and a code has at most 12, so the 32-bit accumulator
    // cannot overflow. With 3-bit codes 4, 1, 6 it reaches 4 + 8 + 384 = 396: byte 0x8C goes out
    // and one bit, 1, stays pending.
    void Put(int code, int bits)
    {
        FAccumulator |= quint32(code) << FBits;
        FBits += bits;
        while (FBits >= 8) {
            Byte(quint8(FAccumulator));
            FAccumulator >>= 8;
            FBits -= 8;
        }
    }
    // Must be the last call: it pads the final partial byte with zero bits, after which no code
    // could follow on correctly.
    void Finish()
    {
        if (FBits > 0)
            Byte(quint8(FAccumulator));
        FlushBlock();
        FOut.append('\0'); // block terminator
    }

private:
    void Byte(quint8 b)
    {
        FBlock.append(char(b));
        if (FBlock.size() == 255)
            FlushBlock();
    }
    void FlushBlock()
    {
        // A block of length zero would be read as the terminator and end the data early.
        if (FBlock.isEmpty())
            return;
        FOut.append(char(FBlock.size()));
        FOut.append(FBlock);
        FBlock.clear();
    }

    QByteArray &FOut;
    QByteArray FBlock;
    quint32 FAccumulator = 0;
    int FBits = 0;
};

// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 2C 01.
void PutWord(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// LZW-compresses the pixel indexes as GIF wants them.
void WriteLzw(QByteArray &out, const QImage &indexed, int minCodeSize)
{
    // Pixel indexes must be below this value. For a minimum size of 2 the indexes are 0 to 3,
    // clear is 4, end is 5, and the first dictionary code is 6, written 3 bits wide until code 8
    // is assigned.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    constexpr int MaxCode = 4096;
    // The dictionary: the code for (prefix code, next index), -1 when absent.
    std::vector<qint16> next(size_t(MaxCode) * 256, -1);
    int nextCode = end + 1;
    int codeSize = minCodeSize + 1;
    TGifCodeWriter writer(out);
    writer.Put(clear, codeSize);
    int prefix = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int pixel = line[x];
            // True only for the very first pixel; from then on the prefix stands for the longest
            // run matched so far and not yet written.
            if (prefix < 0) {
                prefix = pixel;
                continue;
            }
            qint16 &slot = next[size_t(prefix) * 256 + size_t(pixel)];
            if (slot >= 0) {
                prefix = slot;
                continue;
            }
            writer.Put(prefix, codeSize);
            if (nextCode < MaxCode) {
                slot = qint16(nextCode);
                // The decoder widens its codes once it has assigned the last
                // code of the current width.
                if (nextCode == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
                ++nextCode;
            } else {
                // The dictionary is full at 4096 codes. The clear code still goes out at the old
                // width, since the decoder resets its own width only after reading it.
                writer.Put(clear, codeSize);
                std::fill(next.begin(), next.end(), qint16(-1));
                nextCode = end + 1;
                codeSize = minCodeSize + 1;
            }
            // The pixel that broke the match starts the next run, also after a reset.
            prefix = pixel;
        }
    }
    if (prefix >= 0)
        writer.Put(prefix, codeSize);
    // The decoder assigns one more code on reading the last one and widens
    // as it would have in the loop; the end code must follow that width.
    if (nextCode < MaxCode && nextCode == (1 << codeSize) && codeSize < 12)
        ++codeSize;
    writer.Put(end, codeSize);
    writer.Finish();
}

} // namespace

// Qt reads GIF but has no writer for it, hence the hand-built file: header, colour table, optional
// transparency block, one image, trailer.
QByteArray TGIFImage::Encode() const
{
    const QImage &source = Image();
    // Width and height are stored as 16-bit words.
    if (source.width() > 0xFFFF || source.height() > 0xFFFF)
        throw EInvalidGraphic(QStringLiteral("TGIFImage: the image is too large for GIF"));
    QImage indexed = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> colours = indexed.colorTable();
    // Every colour under half opacity is drawn as the one transparent index.
    int transparent = -1;
    QList<int> remap(colours.size());
    for (int i = 0; i < colours.size(); ++i) {
        remap[i] = i;
        if (qAlpha(colours[i]) < 128) {
            if (transparent < 0)
                transparent = i;
            remap[i] = transparent;
        }
    }
    if (transparent >= 0)
        for (int y = 0; y < indexed.height(); ++y) {
            uchar *line = indexed.scanLine(y);
            for (int x = 0; x < indexed.width(); ++x)
                line[x] = uchar(remap[line[x]]);
        }
    int bits = 1; // the colour table holds 2^bits entries
    // Five colours give 3 bits, so a table of 8 entries, the last three filled with black below.
    while ((1 << bits) < colours.size())
        ++bits;

    QByteArray out("GIF89a");
    PutWord(out, indexed.width());
    PutWord(out, indexed.height());
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1))); // global colour table
    out.append('\0'); // background index
    out.append('\0'); // pixel aspect
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (transparent >= 0) {
        // The explicit length is needed because the literal contains zero bytes.
        out.append("\x21\xF9\x04\x01\0\0", 6); // graphic control: transparency, no delay
        out.append(char(transparent));
        out.append('\0');
    }
    out.append(',');
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, indexed.width());
    PutWord(out, indexed.height());
    out.append('\0'); // no local table, not interlaced
    // GIF allows no LZW code size below 2, even for a two-colour image.
    const int minCodeSize = std::max(2, bits);
    out.append(char(minCodeSize));
    WriteLzw(out, indexed, minCodeSize);
    out.append(';'); // trailer
    return out;
}

TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic *graphic)
{
    // Assigning the picture's own graphic keeps the object, so pointers to it stay valid. Any
    // other graphic is cloned and remains the caller's; null empties the picture.
    if (graphic == FGraphic.get())
        return;
    FGraphic = graphic ? graphic->Clone() : nullptr;
}

namespace {
// Goes by the extension alone, ignoring case, so "photo.JPG" gives a TJPEGImage; the content is
// checked later, when it is decoded.
std::unique_ptr<TGraphic> GraphicForFile(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return std::make_unique<TBitmap>();
    if (ext == QLatin1String("png"))
        return std::make_unique<TPngImage>();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return std::make_unique<TJPEGImage>();
    if (ext == QLatin1String("gif"))
        return std::make_unique<TGIFImage>();
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
}
} // namespace

void TPicture::LoadFromFile(const QString &fileName)
{
    // Loaded into a separate object first, so a failed load leaves the current graphic unchanged.
    std::unique_ptr<TGraphic> graphic = GraphicForFile(fileName);
    graphic->LoadFromFile(fileName);
    FGraphic = std::move(graphic);
}

void TPicture::SaveToFile(const QString &fileName) const
{
    // Without a graphic no file is created. The extension is not consulted here: the data keeps
    // the format of the graphic held.
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}
