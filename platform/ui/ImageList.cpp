/*
 * Holds pictures that are brought to one common size and pixel format as they are added, so
 * drawing needs only an index and a target rectangle. Each operation that alters the list emits
 * Changed after the new state is in place, so a listener can read it at once. Sizes below 1 are
 * raised to 1.
 */
#include "ImageList.h"

#include "rtl/Canvas.h"

TCustomImageList::TCustomImageList(int width, int height, QObject *owner)
    : QObject(owner)
    , FWidth(qMax(1, width))
    , FHeight(qMax(1, height))
{}

void TCustomImageList::SetSize(int width, int height)
{
    width = qMax(1, width);
    height = qMax(1, height);
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    FImages.clear();
    emit Changed();
}

int TCustomImageList::Add(const QImage &Image)
{
    // A null picture becomes a fully transparent one, so it still takes up an index and later
    // pictures keep their places.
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

void TCustomImageList::Draw(TCanvas *Canvas, int X, int Y, int Index, int width, int height) const
{
    if (!Canvas || Index < 0 || Index >= Count())
        return;
    Canvas->StretchDraw(TRect(X, Y, X + width, Y + height), FImages.at(Index));
}
