#pragma once

#include "KVPlatformGlobal.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// One entry of a backstage gallery (a recent document, a folder, a
// template).
struct TBackstageGalleryItem
{
    QString Caption;
    QString Description;
    QIcon Image;
    bool Pinned = false;
    QVariant Data;
    // The gallery's picture of this number, shown when Image is empty.
    int ImageIndex = -1;
};

struct TBackstageGalleryGroup
{
    QString Caption;
    QList<TBackstageGalleryItem> Items;
};

// A list of groups of items, each shown with its image, caption and
// description; the pin of an item can be clicked on its own and toggles the
// item's pinned flag. A group without caption shows no heading.
//
// Clicks reach OnItemClick and OnPinClick after the mouse event is over, so
// that a handler may change the gallery (open the clicked document, which
// moves it to the top) or run a dialog without pulling the shown row away
// from under the view that is still handling the click.
class KVPLATFORM_EXPORT TBackstageGallery : public QWidget
{
    Q_OBJECT
public:
    explicit TBackstageGallery(QWidget *parent = nullptr);
    ~TBackstageGallery() override;

    int AddGroup(const QString &caption);
    void AddItem(int group, const TBackstageGalleryItem &item);
    void Clear();
    int GroupCount() const { return FGroups.size(); }
    const TBackstageGalleryGroup &Group(int index) const { return FGroups.at(index); }
    int ItemCount(int group) const { return FGroups.at(group).Items.size(); }
    const TBackstageGalleryItem &Item(int group, int item) const { return FGroups.at(group).Items.at(item); }
    void SetPinned(int group, int item, bool pinned);
    void MoveItem(int group, int from, int to);
    void DeleteItem(int group, int item);
    void ClearItems(int group);

    // The picture that items of an image number show, and the number new
    // items of this gallery take.
    void SetImage(int index, const QIcon &image);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }

    // Rebuilds the shown list after a series of changes.
    void BeginUpdate();
    void EndUpdate();

    // Clicks on an item, and on its pin (after the flag was toggled).
    std::function<void(int group, int item)> OnItemClick;
    std::function<void(int group, int item)> OnPinClick;

    QTreeWidget *View() const { return FView; }

private:
    void Rebuild();
    void Clicked(QTreeWidgetItem *row, int column);
    void RunClick(int group, int item, bool pin);

    QTreeWidget *FView;
    QList<TBackstageGalleryGroup> FGroups;
    QHash<int, QIcon> FImages;
    int FImageIndex = -1;
    int FUpdateCount = 0;
};
