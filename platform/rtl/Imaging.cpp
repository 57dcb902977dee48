#include "Imaging.h"

#include "Classes.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <limits>

TGraphic::~TGraphic() = default;

void TGraphic::SetImage(const QImage &image)
{
    FImage = image;
    FOriginal.clear();
}

void TGraphic::LoadFromStream(TStream *stream)
{
    const qint64 count = stream->Remaining();
    if (count > std::numeric_limits<int>::max())
        throw EInvalidGraphic(QStringLiteral("Image data too large"));
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    stream->ReadBuffer(bytes.data(), count);
    if (bytes.isEmpty()) {
        FImage = QImage();
        FOriginal.clear();
        return;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatName());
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
    TMemoryStream data;
    SaveToStream(&data);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data.Bytes()) != data.Size() || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TBitmap::SetSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImage(image);
}

QByteArray TGIFImage::Encode() const
{
    throw EInvalidGraphic(QStringLiteral("TGIFImage: only a loaded GIF image can be written"));
}

TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic *graphic)
{
    if (graphic == FGraphic.get())
        return;
    FGraphic = graphic ? graphic->Clone() : nullptr;
}

namespace {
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
    std::unique_ptr<TGraphic> graphic = GraphicForFile(fileName);
    graphic->LoadFromFile(fileName);
    FGraphic = std::move(graphic);
}

void TPicture::SaveToFile(const QString &fileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}
