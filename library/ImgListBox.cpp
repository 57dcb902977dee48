/*
 * Keeps an image index per list item and draws items as a filled background, a line of text and a
 * glyph with one colour made transparent. A view calls TItemDelegate::paint for each row it shows;
 * that calls back into the control's DrawItem, which runs PrepareItemCanvas first and
 * TImgItemGlyphs::DrawItem second, because the latter fills with the brush and writes with the
 * font it finds on the canvas.
 */
#include "ImgListBox.h"

#include "rtl/Canvas.h"
#include "rtl/KVMath.h"
#include "ui/CustomPanel.h"
#include "ui/ImageList.h"

#include "ImgListBox_p.h"

namespace {

// The glyph with the transparent colour's pixels taken out.
QImage TransparentGlyph(const QImage &glyph, TColor transparentColor)
{
    if (transparentColor == clNone || transparentColor == clDefault)
        return glyph;
    // The alpha byte is masked off, so the key holds red, green and blue alone.
    const QRgb key = ToQColor(ColorToRGB(transparentColor)).rgb() & 0xFFFFFF;
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only fully opaque pixels are compared; a half-transparent pixel of the key colour
            // stays. Zero is a fully transparent pixel.
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == key)
                line[x] = 0;
        }
    }
    return image;
}

} // namespace

int TImgItemGlyphs::ImageIndex(int item) const { return item >= 0 && item <= FLastImage ? FImageIndex.at(item) : -1; }

void TImgItemGlyphs::SetImageIndex(int item, int index)
{
    if (item < 0)
        return;
    if (item > FLastImage) {
        // Items skipped by the growth get index 0, the first image: with entries for items 0 and
        // 1, setting item 4 gives items 2 and 3 a 0. If the image list is empty, the loop below
        // turns these into -1.
        FImageIndex.resize(item + 1, 0);
        FLastImage = item;
        if (FImages) {
            for (int &entry : FImageIndex) {
                if (entry < 0 || entry >= FImages->Count())
                    entry = -1;
            }
        }
    }
    FImageIndex[item] = index;
}

void TImgItemGlyphs::DrawItem(TCanvas *canvas, int item, const TRect &rect, const QString &text, bool fillAll) const
{
    canvas->Pen.Color = clWindowText;
    // Two pixels on either side of the glyph, which is drawn at Left + 2.
    const int glyphColumn = FImages ? FImages->Width() + 4 : 0;
    TRect fill = rect;
    if (!fillAll)
        fill.Left += glyphColumn;
    canvas->FillRect(fill);

    // Points are converted to pixels, plus two for spacing: size 9 at 96 pixels per inch gives 12
    // + 2 = 14, so in a row from 0 to 18 the text starts at 9 - 7 = 2.
    const int lineHeight = int(Round(double(canvas->Font.Size) * canvas->PixelsPerInch() / 72)) + 2;
    const int textTop = (rect.Top + rect.Bottom) / 2 - lineHeight / 2;
    const TBrushStyle brushStyle = canvas->Brush.Style;
    // With a clear brush the text leaves the fill behind it intact. The caller's style is put back
    // on both ways out.
    canvas->Brush.Style = bsClear;
    if (!FImages) {
        canvas->TextOut(rect.Left + 3, textTop, text);
        canvas->Brush.Style = brushStyle;
        return;
    }
    canvas->TextOut(rect.Left + glyphColumn, textTop, text);
    canvas->Brush.Style = brushStyle;
    if (item > FLastImage)
        return;
    const QImage glyph = FImages->Image(ImageIndex(item));
    if (glyph.isNull())
        return;
    // Centres the glyph: an image 16 high in a row of 18 starts one pixel below the row's top.
    const int top = rect.Top + (rect.Height() - FImages->Height()) / 2;
    canvas->StretchDraw(TRect(rect.Left + 2, top, rect.Left + 2 + FImages->Width(), top + FImages->Height()),
                        TransparentGlyph(glyph, FTransCol));
}

void ImgItems::PrepareItemCanvas(const QWidget *control, TCanvas *canvas, bool selected)
{
    // The font comes first, since assigning it replaces the colour as well and would undo the
    // highlight text colour set below.
    canvas->Font = CustomPanel::WidgetFont(control);
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = selected ? clHighlight : clWindow;
    if (selected)
        canvas->Font.Color = clHighlightText;
}

void ImgItems::TItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    TCanvas canvas(painter);
    const QRect r = option.rect;
    FDraw(&canvas, index.row(), TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
          option.state & QStyle::State_Selected);
}

QSize ImgItems::TItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The width still follows the item's content; only the height is fixed.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FHeight);
}

TImgListBox::TImgListBox(QWidget *owner) : QListWidget(owner), FGlyphs(clFuchsia)
{
    // Lets the view take one row's size for all of them, which fits the delegate's fixed height.
    setUniformItemSizes(true);
    setItemDelegate(new ImgItems::TItemDelegate(this, DefaultItemHeight,
                                                [this](TCanvas *canvas, int item, const TRect &rect, bool selected) {
                                                    DrawItem(canvas, item, rect, selected);
                                                }));
}

TImgListBox::~TImgListBox() = default;

void TImgListBox::SetImages(TCustomImageList *value)
{
    FGlyphs.SetImages(value);
    // The rows are painted on the viewport, so the update has to go there and not to the list box
    // itself.
    viewport()->update();
}

void TImgListBox::SetTransparentColor(TColor value)
{
    FGlyphs.SetTransparentColor(value);
    viewport()->update();
}

void TImgListBox::SetImageIndex(int item, int index)
{
    FGlyphs.SetImageIndex(item, index);
    viewport()->update();
}

void TImgListBox::AddImgItem(const QString &s, int imageIndex)
{
    addItem(s);
    SetImageIndex(count() - 1, imageIndex);
}

void TImgListBox::DrawItem(TCanvas *canvas, int item, const TRect &rect, bool selected) const
{
    ImgItems::PrepareItemCanvas(this, canvas, selected);
    // item() gives null for a row that does not exist; such a row is drawn with empty text.
    const QListWidgetItem *row = this->item(item);
    FGlyphs.DrawItem(canvas, item, rect, row ? row->text() : QString(), false);
}
