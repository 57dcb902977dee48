#include "ImageList.h"

#include "rtl/Canvas.h"

TCustomImageList::TCustomImageList(int AWidth, int AHeight, QObject *AOwner)
    : QObject(AOwner)
    , FWidth(qMax(1, AWidth))
    , FHeight(qMax(1, AHeight))
{}

void TCustomImageList::SetSize(int AWidth, int AHeight)
{
    AWidth = qMax(1, AWidth);
    AHeight = qMax(1, AHeight);
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    FImages.clear();
    emit Changed();
}

int TCustomImageList::Add(const QImage &Image)
{
    QImage image = Image.isNull() ? QImage(FWidth, FHeight, QImage::Format_ARGB32) : Image;
    if (Image.isNull())
        image.fill(Qt::transparent);
    else if (image.size() != QSize(FWidth, FHeight))
        image = image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    emit Changed();
    return Count() - 1;
}

void TCustomImageList::Clear()
{
    if (FImages.isEmpty())
        return;
    FImages.clear();
    emit Changed();
}

QImage TCustomImageList::Image(int Index) const { return Index >= 0 && Index < Count() ? FImages.at(Index) : QImage(); }

void TCustomImageList::Draw(TCanvas *Canvas, int X, int Y, int Index, int AWidth, int AHeight) const
{
    if (!Canvas || Index < 0 || Index >= Count())
        return;
    Canvas->StretchDraw(TRect(X, Y, X + AWidth, Y + AHeight), FImages.at(Index));
}
