#pragma once

#include "rtl/Types.h"

#include <QStyledItemDelegate>

#include <functional>

class TCanvas;

// What the list box and the combo box share of drawing their items.
namespace ImgItems {

// The canvas set up as an owner-drawn list sets it for an item: the
// control's font, and the highlight colours for a selected item.
void PrepareItemCanvas(const QWidget *control, TCanvas *canvas, bool selected);

// Rows of a fixed height, painted by the control's own item drawing.
class TItemDelegate : public QStyledItemDelegate
{
public:
    using DrawRoutine = std::function<void(TCanvas *canvas, int item, const TRect &rect, bool selected)>;
    TItemDelegate(QObject *parent, int height, DrawRoutine draw)
        : QStyledItemDelegate(parent)
        , FHeight(height)
        , FDraw(std::move(draw))
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int FHeight;
    DrawRoutine FDraw;
};

} // namespace ImgItems
