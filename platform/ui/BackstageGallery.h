#pragma once

#include "KVPlatformGlobal.h"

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
};

struct TBackstageGalleryGroup
{
    QString Caption;
    QList<TBackstageGalleryItem> Items;
};

// A list of groups of items, each shown with its image, caption and
// description; the pin of an item can be clicked on its own.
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
    void SetPinned(int group, int item, bool pinned);

    // Rebuilds the shown list after a series of changes.
    void BeginUpdate();
    void EndUpdate();

    // Clicks on an item, and on its pin.
    std::function<void(int group, int item)> OnItemClick;
    std::function<void(int group, int item)> OnPinClick;

    QTreeWidget *View() const { return FView; }

private:
    void Rebuild();
    void Clicked(QTreeWidgetItem *row, int column);

    QTreeWidget *FView;
    QList<TBackstageGalleryGroup> FGroups;
    int FUpdateCount = 0;
};
