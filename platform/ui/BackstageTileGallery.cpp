/*
 * Shows groups of tiles in a scroll area, each group a heading label above a widget whose private
 * flow layout wraps the tile buttons. FGroups holds both the items and the widgets made for them,
 * and a change to a group's items or visibility goes through RebuildGroup, which deletes and
 * recreates its buttons. Between BeginUpdate and EndUpdate the rebuilding is held back and then
 * done once for all groups. A click is queued with its group and item index and checked against
 * the current items before OnItemClick runs.
 */
#include "ui/BackstageTileGallery.h"

#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int TileSpacing = 8;

// Lays its widgets out left to right and wraps them into the next line
// where the width ends, so that the tiles fill any width.
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // Frees the layout items only; the buttons belong to the tiles widget. takeAt returns nullptr
    // once the list is empty, which ends the loop.
    ~TFlowLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override { FItems.append(item); }
    int count() const override { return FItems.size(); }
    // Gives nullptr past the end, as Qt expects when it walks a layout's items.
    QLayoutItem *itemAt(int index) const override { return FItems.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same arrangement that setGeometry performs, so the height asked for matches
    // the lines really laid out.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    // The largest single tile, so the area can shrink to one column; the height of the wrapped
    // lines comes from heightForWidth.
    QSize minimumSize() const override
    {
        QSize size;
        for (const QLayoutItem *item : FItems)
            size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    // Returns the height used, without spacing after the last line, and 0 without items. Three
    // tiles of 100 by 50 in a width of 300 start at x 0 and 108; the third would end at 316, so it
    // wraps to y 58 and the result is 108.
    int Arrange(const QRect &rect, bool place) const
    {
        int x = rect.x();
        int y = rect.y();
        int lineHeight = 0;
        for (QLayoutItem *item : FItems) {
            const QSize size = item->sizeHint();
            // QRect::right() is the last column inside, hence the + 1. A line height of 0 means
            // the line is still empty: a tile wider than the whole area stays there instead of
            // leaving a blank line above it.
            if (x + size.width() > rect.right() + 1 && lineHeight > 0) {
                x = rect.x();
                y += lineHeight + TileSpacing;
                lineHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + TileSpacing;
            lineHeight = std::max(lineHeight, size.height());
        }
        return y + lineHeight - rect.y();
    }

    QList<QLayoutItem *> FItems;
};

} // namespace

TBackstageTileGallery::TBackstageTileGallery(QWidget *parent) : QScrollArea(parent)
{
    // The content follows the width of the viewport, which is what makes the tiles wrap when the
    // gallery is resized.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    FContent = new QWidget(this);
    FLayout = new QVBoxLayout(FContent);
    FLayout->setContentsMargins(0, 0, 8, 8);
    // Takes the spare height so that the groups stay at the top; it has to remain the last entry,
    // as AddGroup inserts just before it.
    FLayout->addStretch(1);
    setWidget(FContent);
}

TBackstageTileGallery::~TBackstageTileGallery() { OnItemClick = nullptr; }

int TBackstageTileGallery::AddGroup(const QString &caption, bool visible)
{
    TGroup group;
    group.Caption = caption;
    group.Visible = visible;
    group.Heading = new QLabel(caption, FContent);
    QFont bold = group.Heading->font();
    bold.setBold(true);
    group.Heading->setFont(bold);
    group.Tiles = new QWidget(FContent);
    // The constructor installs the layout on the widget, where RebuildGroup finds it through
    // layout().
    new TFlowLayout(group.Tiles);
    // Before the closing stretch.
    FLayout->insertWidget(FLayout->count() - 1, group.Heading);
    FLayout->insertWidget(FLayout->count() - 1, group.Tiles);
    FGroups.append(group);
    RebuildGroup(FGroups.size() - 1);
    return FGroups.size() - 1;
}

void TBackstageTileGallery::RemoveGroupsFrom(int index)
{
    // Groups go from the last one down, so the indexes of those that stay, also held by their
    // queued clicks, do not shift. A negative index removes nothing.
    while (FGroups.size() > index && index >= 0) {
        TGroup group = FGroups.takeLast();
        delete group.Heading;
        // Takes the group's tile buttons with it, as they are its children.
        delete group.Tiles;
    }
}

void TBackstageTileGallery::SetGroupVisible(int group, bool visible)
{
    FGroups[group].Visible = visible;
    RebuildGroup(group);
}

void TBackstageTileGallery::AddItem(int group, const TBackstageTileItem &item)
{
    Q_ASSERT(group >= 0 && group < FGroups.size()); // the caller holds the index AddGroup gave
    FGroups[group].Items.append(item);
    RebuildGroup(group);
}

void TBackstageTileGallery::ClearItems(int group)
{
    FGroups[group].Items.clear();
    RebuildGroup(group);
}

QToolButton *TBackstageTileGallery::ItemButton(int group, int item) const
{
    // Gives nullptr for an item without a button, such as one added during an update; the pointer
    // is good until the group is next rebuilt.
    return FGroups.at(group).Buttons.value(item);
}

void TBackstageTileGallery::BeginUpdate()
{
    ++FUpdateCount;
    FContent->setUpdatesEnabled(false);
}

void TBackstageTileGallery::EndUpdate()
{
    Q_ASSERT(FUpdateCount > 0);
    if (--FUpdateCount > 0)
        return;
    // Rebuilt while painting is still off, so that the half-filled state is never drawn.
    Rebuild();
    FContent->setUpdatesEnabled(true);
}

void TBackstageTileGallery::Rebuild()
{
    for (int g = 0; g < FGroups.size(); ++g)
        RebuildGroup(g);
}

void TBackstageTileGallery::RebuildGroup(int group)
{
    if (FUpdateCount > 0)
        return;
    TGroup &g = FGroups[group];
    g.Heading->setVisible(g.Visible);
    g.Tiles->setVisible(g.Visible);
    // Deletes the buttons at once, so this must not run inside a button's clicked signal; the
    // queued call below sees to that for OnItemClick.
    qDeleteAll(g.Buttons);
    g.Buttons.clear();
    for (int i = 0; i < g.Items.size(); ++i) {
        const TBackstageTileItem &item = g.Items.at(i);
        auto *button = new QToolButton(g.Tiles);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIcon(item.Picture);
        // A null picture has no size of its own, so a fixed one keeps the tile from collapsing to
        // its caption.
        button->setIconSize(item.Picture.isNull() ? QSize(156, 202) : item.Picture.size());
        button->setText(item.Caption);
        button->setToolTip(item.Data.toString());
        // Captures indexes, not the item, whose reference would not outlive a change of the list.
        connect(button, &QToolButton::clicked, this, [this, group, i] {
            QMetaObject::invokeMethod(
                this,
                [this, group, i] {
                    if (group < FGroups.size() && i < FGroups[group].Items.size() && OnItemClick)
                        OnItemClick(group, i);
                },
                Qt::QueuedConnection);
        });
        g.Tiles->layout()->addWidget(button);
        g.Buttons.append(button);
        // A child added to a widget that is already on screen stays hidden until it is shown; in a
        // hidden group it appears together with the group.
        button->show();
    }
    g.Tiles->updateGeometry();
}
