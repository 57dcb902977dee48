#pragma once

#include "PendralGlobal.h"

#include "rtl/Graphics.h"
#include "rtl/Types.h"
#include "ui/ImageList.h"

#include <QListWidget>
#include <QPointer>
#include <QVector>

class TCanvas;

// The glyphs of a list's items, shared by the list box and the combo box:
// an index into the image list per item, and how one item is drawn.
class PENDRAL_EXPORT TImgItemGlyphs
{
public:
    explicit TImgItemGlyphs(TColor transparentColor) : FTransCol(transparentColor) {}

    TCustomImageList *Images() const { return FImages.data(); }
    void SetImages(TCustomImageList *value) { FImages = value; }
    // Pixels of this colour are left out when a glyph is drawn.
    TColor TransparentColor() const { return FTransCol; }
    void SetTransparentColor(TColor value) { FTransCol = value; }
    int LastImage() const { return FLastImage; }
    // The glyph of the item; -1 when none is set.
    int ImageIndex(int item) const;
    // Growing the entries drops those the image list has no glyph for.
    void SetImageIndex(int item, int index);

    // One item in the rectangle, with the canvas's pen, brush and font as the
    // control set them for the item's state. fillAll fills the glyph column
    // too.
    void DrawItem(TCanvas *canvas, int item, const TRect &rect, const QString &text, bool fillAll) const;

private:
    QPointer<TCustomImageList> FImages; // not owned
    QVector<int> FImageIndex;
    int FLastImage = -1;
    TColor FTransCol;
};

// A list box that draws a glyph from an image list before each item's text.
class PENDRAL_EXPORT TImgListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TImgListBox(QWidget *owner = nullptr);
    ~TImgListBox() override;

    static constexpr int DefaultItemHeight = 18;

    TCustomImageList *Images() const { return FGlyphs.Images(); }
    void SetImages(TCustomImageList *value);
    TColor TransparentColor() const { return FGlyphs.TransparentColor(); }
    void SetTransparentColor(TColor value);
    int ItemHeight() const { return DefaultItemHeight; }

    int ImageIndex(int item) const { return FGlyphs.ImageIndex(item); }
    void SetImageIndex(int item, int index);
    void AddImgItem(const QString &s, int imageIndex);

    // Draws the item as the list shows it, selected or not.
    void DrawItem(TCanvas *canvas, int item, const TRect &rect, bool selected) const;

private:
    TImgItemGlyphs FGlyphs;
};
