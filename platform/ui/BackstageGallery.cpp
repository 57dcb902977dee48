/*
 * Shows FGroups as a flat two-column tree: a bold row for each captioned group, then one row per
 * item with its pin in the second column. FGroups is the model, and each change to it ends in
 * Rebuild, which recreates the rows unless a BeginUpdate is pending. Rows carry only their group
 * and item index, so a click travels from Clicked through the event queue to RunClick, which looks
 * the item up again and calls the handler.
 */
#include "ui/BackstageGallery.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both roles are set on item rows only; a heading has neither, and that is how Clicked tells the
// two apart.
constexpr int GroupRole = Qt::UserRole;
constexpr int ItemRole = Qt::UserRole + 1;
constexpr int PinColumn = 1;
} // namespace

TBackstageGallery::TBackstageGallery(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new QTreeWidget(this);
    FView->setColumnCount(2);
    FView->setHeaderHidden(true);
    FView->setRootIsDecorated(false);
    FView->setIconSize(QSize(32, 32));
    FView->header()->setStretchLastSection(false);
    FView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FView->header()->setSectionResizeMode(PinColumn, QHeaderView::ResizeToContents);
    layout->addWidget(FView);
    connect(FView, &QTreeWidget::itemClicked, this, &TBackstageGallery::Clicked);
}

TBackstageGallery::~TBackstageGallery()
{
    OnItemClick = nullptr;
    OnPinClick = nullptr;
}

// The returned index stays valid until Clear, since groups are only ever appended or dropped all
// together.
int TBackstageGallery::AddGroup(const QString &caption)
{
    FGroups.append({caption, {}});
    Rebuild();
    return FGroups.size() - 1;
}

void TBackstageGallery::AddItem(int group, const TBackstageGalleryItem &item)
{
    Q_ASSERT(group >= 0 && group < FGroups.size()); // the caller holds the index AddGroup gave
    FGroups[group].Items.append(item);
    Rebuild();
}

void TBackstageGallery::Clear()
{
    FGroups.clear();
    Rebuild();
}

// Does not call OnPinClick; only a click on the pin does, through RunClick.
void TBackstageGallery::SetPinned(int group, int item, bool pinned)
{
    FGroups[group].Items[item].Pinned = pinned;
    Rebuild();
}

// The target index counts after the item was taken out: moving 2 to 0 turns A, B, C into C, A, B.
void TBackstageGallery::MoveItem(int group, int from, int to)
{
    FGroups[group].Items.move(from, to);
    Rebuild();
}

void TBackstageGallery::DeleteItem(int group, int item)
{
    FGroups[group].Items.removeAt(item);
    Rebuild();
}

void TBackstageGallery::ClearItems(int group)
{
    FGroups[group].Items.clear();
    Rebuild();
}

void TBackstageGallery::SetImage(int index, const QIcon &image)
{
    // Rows copy their picture when they are built, so items using this number show a new one only
    // after the rebuild.
    FImages.insert(index, image);
    Rebuild();
}

void TBackstageGallery::BeginUpdate() { ++FUpdateCount; }

void TBackstageGallery::EndUpdate()
{
    // Calls may nest: with two BeginUpdate calls pending, the first EndUpdate lowers the count to
    // 1 and only the second rebuilds.
    Q_ASSERT(FUpdateCount > 0);
    if (--FUpdateCount == 0)
        Rebuild();
}

void TBackstageGallery::Rebuild()
{
    if (FUpdateCount > 0)
        return;
    // Deletes the row objects, so no pointer to a row may be kept across a change of the gallery.
    FView->clear();
    for (int g = 0; g < FGroups.size(); ++g) {
        if (!FGroups[g].Caption.isEmpty()) {
            auto *head = new QTreeWidgetItem(FView);
            head->setText(0, FGroups[g].Caption);
            QFont bold = head->font(0);
            bold.setBold(true);
            head->setFont(0, bold);
            // Enabled but not selectable; the heading still emits itemClicked, which Clicked has
            // to ignore.
            head->setFlags(Qt::ItemIsEnabled);
            head->setFirstColumnSpanned(true);
        }
        for (int i = 0; i < FGroups[g].Items.size(); ++i) {
            const TBackstageGalleryItem &item = FGroups[g].Items[i];
            auto *row = new QTreeWidgetItem(FView);
            // The item's own image wins; a number without a registered picture yields an empty
            // icon.
            row->setIcon(0, item.Image.isNull() ? FImages.value(item.ImageIndex) : item.Image);
            row->setText(0, item.Description.isEmpty() ? item.Caption : item.Caption + u'\n' + item.Description);
            row->setText(PinColumn, item.Pinned ? QStringLiteral("\u25C6") : QStringLiteral("\u25C7"));
            row->setData(0, GroupRole, g);
            row->setData(0, ItemRole, i);
        }
    }
}

void TBackstageGallery::Clicked(QTreeWidgetItem *row, int column)
{
    const QVariant group = row->data(0, GroupRole);
    if (!group.isValid())
        return;
    // Only plain numbers go into the queued call, because the row may be deleted before it runs.
    // With this gallery as context, the call is dropped if the gallery is destroyed first.
    const int g = group.toInt();
    const int i = row->data(0, ItemRole).toInt();
    const bool pin = column == PinColumn;
    // The view still works on the clicked row after this signal; a rebuild
    // now would free it.
    QMetaObject::invokeMethod(
        this, [this, g, i, pin] { RunClick(g, i, pin); }, Qt::QueuedConnection);
}

void TBackstageGallery::RunClick(int group, int item, bool pin)
{
    // The items may have changed since the click was queued.
    if (group >= FGroups.size() || item >= FGroups[group].Items.size())
        return;
    if (pin) {
        SetPinned(group, item, !FGroups[group].Items[item].Pinned);
        if (OnPinClick)
            OnPinClick(group, item);
    } else if (OnItemClick) {
        OnItemClick(group, item);
    }
}
