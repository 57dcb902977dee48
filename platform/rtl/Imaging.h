#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class TStream;

KV_DECLARE_EXCEPTION(KVPLATFORM_EXPORT, EInvalidGraphic, Exception)

// A picture in one file format. Each class writes and reads its format's file
// image through a stream. A graphic that was loaded keeps the bytes it was
// loaded from and writes exactly those back until its image is changed, so a
// stored GIF or JPEG passes through unchanged (and GIF, which is only decoded
// here, can be written at all).
class KVPLATFORM_EXPORT TGraphic
{
public:
    TGraphic() = default;
    TGraphic(const TGraphic &) = default;
    TGraphic &operator=(const TGraphic &) = default;
    virtual ~TGraphic();

    // The class name the stored formats name the graphic by.
    virtual QString ClassName() const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    bool Empty() const { return FImage.isNull(); }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QImage &Image() const { return FImage; }
    // Replaces the image; the graphic is then encoded afresh when written.
    void SetImage(const QImage &image);
    const QByteArray &OriginalData() const { return FOriginal; }

    // Reads the rest of the stream as one file image; an empty rest gives an
    // empty graphic. Data the format cannot decode raises EInvalidGraphic.
    virtual void LoadFromStream(TStream *stream);
    // Writes the file image (nothing for an empty graphic).
    virtual void SaveToStream(TStream *stream) const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

protected:
    // The Qt image format name ("PNG", "BMP", …).
    virtual const char *FormatName() const = 0;
    virtual QByteArray Encode() const;

private:
    QImage FImage;
    QByteArray FOriginal;
};

class KVPLATFORM_EXPORT TBitmap : public TGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
    // A fresh opaque white image of the given size.
    void SetSize(int width, int height);

protected:
    const char *FormatName() const override { return "BMP"; }
};

class KVPLATFORM_EXPORT TPngImage : public TGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TPngImage"); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TPngImage>(*this); }

protected:
    const char *FormatName() const override { return "PNG"; }
};

class KVPLATFORM_EXPORT TJPEGImage : public TGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TJPEGImage"); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }

protected:
    const char *FormatName() const override { return "JPEG"; }
};

class KVPLATFORM_EXPORT TGIFImage : public TGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TGIFImage"); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }

protected:
    const char *FormatName() const override { return "GIF"; }
    // Qt decodes GIF but has no encoder: a new image is written by our own
    // (at most 256 colours; pixels under half opacity become transparent).
    QByteArray Encode() const override;
};

// Holds at most one graphic, its own copy of whatever it is given.
class KVPLATFORM_EXPORT TPicture
{
public:
    TPicture() = default;
    TPicture(const TPicture &other) { Assign(other); }
    TPicture &operator=(const TPicture &other)
    {
        Assign(other);
        return *this;
    }
    ~TPicture();

    TGraphic *Graphic() const { return FGraphic.get(); }
    // Stores a copy of graphic; nullptr clears the picture.
    void SetGraphic(const TGraphic *graphic);
    void Assign(const TPicture &source) { SetGraphic(source.Graphic()); }
    void Clear() { FGraphic.reset(); }
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // Picks the graphic class by the file's extension (bmp, png, jpg/jpeg, gif).
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
