#pragma once

#include "KVPlatformGlobal.h"

#include <QImage>
#include <QObject>
#include <QVector>

class TCanvas;

// The class library's image list: pictures of one size, kept in order and
// drawn by index. Controls that show its pictures listen to Changed.
class KVPLATFORM_EXPORT TCustomImageList : public QObject
{
    Q_OBJECT
public:
    explicit TCustomImageList(int width = 16, int height = 16, QObject *owner = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // A new size drops the pictures: they were made for the old one.
    void SetSize(int width, int height);

    // The picture is scaled to the list's size; returns its index.
    int Add(const QImage &Image);
    void Clear();
    // A null image for an index outside the list.
    QImage Image(int Index) const;
    // Draws the picture stretched onto the rectangle; nothing for an index
    // outside the list.
    void Draw(TCanvas *Canvas, int X, int Y, int Index, int width, int height) const;

signals:
    void Changed();

private:
    int FWidth;
    int FHeight;
    QVector<QImage> FImages;
};
