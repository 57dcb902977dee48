/*
 * Turns a header view into a free-standing row of sections by giving it a private item model with
 * columns and no rows. Section count and captions live in that model, while widths and resize
 * modes live in the view. Sections must therefore exist, through SetSectionCount, before their
 * text, width or mode is set.
 */
#include "HeaderControl.h"

#include <QStandardItemModel>

THeaderControl::THeaderControl(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , FModel(new QStandardItemModel(0, 0, this))
{
    setModel(FModel);
    setSectionsClickable(false);
    setStretchLastSection(false);
    // Without this the style's minimum would keep a section from being set to a width of 0.
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

THeaderControl::~THeaderControl() = default;

int THeaderControl::SectionCount() const { return FModel->columnCount(); }

void THeaderControl::SetSectionCount(int count)
{
    count = std::max(0, count);
    const int old = FModel->columnCount();
    if (count > old)
        FModel->insertColumns(old, count - old);
    else if (count < old)
        FModel->removeColumns(count, old - count);
    // Only new sections get a mode, so the others keep theirs: going from 3 to 5 touches sections
    // 3 and 4, and shrinking touches none.
    for (int i = old; i < count; ++i)
        setSectionResizeMode(i, FSectionSizing ? Interactive : Fixed);
}

QString THeaderControl::SectionText(int index) const { return FModel->headerData(index, Qt::Horizontal).toString(); }

void THeaderControl::SetSectionText(int index, const QString &text)
{
    FModel->setHeaderData(index, Qt::Horizontal, text);
}

int THeaderControl::SectionWidth(int index) const { return sectionSize(index); }

void THeaderControl::SetSectionWidth(int index, int width) { resizeSection(index, std::max(0, width)); }

void THeaderControl::SetSectionFixed(int index, bool fixed)
{
    setSectionResizeMode(index, fixed || !FSectionSizing ? Fixed : Interactive);
}

bool THeaderControl::SectionFixed(int index) const { return sectionResizeMode(index) == Fixed; }

// Resets every section, including those fixed one by one, so SetSectionFixed has to be called
// after this.
void THeaderControl::SetSectionSizing(bool enabled)
{
    FSectionSizing = enabled;
    for (int i = 0; i < SectionCount(); ++i)
        setSectionResizeMode(i, enabled ? Interactive : Fixed);
}

QSize THeaderControl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(fontMetrics().height() + 8);
    return size;
}

// A width of 0 lets a layout make the header narrower than its sections.
QSize THeaderControl::minimumSizeHint() const { return QSize(0, sizeHint().height()); }
