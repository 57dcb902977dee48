/*
 * Paints a combo box whose list rows and closed field both go through DrawItem, which prepares the
 * canvas and lets FGlyphs draw the item. The delegate set in the constructor calls it for the
 * rows, paintEvent for the field. The setters change FGlyphs and then request a repaint.
 */
#include "ImgComboBox.h"

#include "ImgListBox_p.h"

#include "rtl/Canvas.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TImgComboBox::TImgComboBox(QWidget *owner) : QComboBox(owner), FGlyphs(clNone)
{
    setItemDelegate(new ImgItems::TItemDelegate(this, DefaultItemHeight,
                                                [this](TCanvas *canvas, int item, const TRect &rect, bool selected) {
                                                    DrawItem(canvas, item, rect, selected);
                                                }));
}

TImgComboBox::~TImgComboBox() = default;

void TImgComboBox::SetImages(TCustomImageList *value)
{
    FGlyphs.SetImages(value);
    update();
}

void TImgComboBox::SetTransparentColor(TColor value)
{
    FGlyphs.SetTransparentColor(value);
    update();
}

void TImgComboBox::SetImageIndex(int item, int index)
{
    FGlyphs.SetImageIndex(item, index);
    update();
}

void TImgComboBox::DrawItem(TCanvas *canvas, int item, const TRect &rect, bool selected) const
{
    ImgItems::PrepareItemCanvas(this, canvas, selected);
    FGlyphs.DrawItem(canvas, item, rect, itemText(item), true);
}

void TImgComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are blanked so that the style draws the bare control; DrawItem adds the item
    // afterwards and would otherwise print over the style's text.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TCanvas canvas(&painter);
    // QRect's right() is the last column inside, TRect's Right is one past it: a field at 3 with
    // width 100 has right() 102 and becomes 3 to 103.
    DrawItem(&canvas, currentIndex(), TRect(field.left(), field.top(), field.right() + 1, field.bottom() + 1),
             hasFocus());
}
