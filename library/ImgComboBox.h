#pragma once

#include "PendralGlobal.h"

#include "ImgListBox.h"

#include <QComboBox>

// A combo box that draws a glyph from an image list before each item's
// text, in its list and in its edit field.
class PENDRAL_EXPORT TImgComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TImgComboBox(QWidget *owner = nullptr);
    ~TImgComboBox() override;

    static constexpr int DefaultItemHeight = 15;

    TCustomImageList *Images() const { return FGlyphs.Images(); }
    void SetImages(TCustomImageList *value);
    TColor TransparentColor() const { return FGlyphs.TransparentColor(); }
    void SetTransparentColor(TColor value);
    int ItemHeight() const { return DefaultItemHeight; }

    int ImageIndex(int item) const { return FGlyphs.ImageIndex(item); }
    void SetImageIndex(int item, int index);

    // Draws the item as the list or the edit field shows it.
    void DrawItem(TCanvas *canvas, int item, const TRect &rect, bool selected) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TImgItemGlyphs FGlyphs;
};
