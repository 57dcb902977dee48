#pragma once

#include "KVPlatformGlobal.h"

#include <QList>
#include <QPixmap>
#include <QScrollArea>
#include <QString>
#include <QVariant>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

// One tile of a tile gallery: a picture with its caption below.
struct KVPLATFORM_EXPORT TBackstageTileItem
{
    QString Caption;
    QPixmap Picture;
    int Tag = 0;
    QVariant Data;
};

// The gallery of the backstage's pages that offer things to start from:
// groups under their headings, each a flow of tiles that wraps with the
// width. A hidden group takes no room. A click on a tile reaches OnItemClick
// once the mouse event is over, so that the handler may refill the gallery.
class KVPLATFORM_EXPORT TBackstageTileGallery : public QScrollArea
{
    Q_OBJECT
public:
    explicit TBackstageTileGallery(QWidget *parent = nullptr);
    ~TBackstageTileGallery() override;

    int AddGroup(const QString &caption, bool visible = true);
    // Removes the groups from the index on.
    void RemoveGroupsFrom(int index);
    int GroupCount() const { return FGroups.size(); }
    QString GroupCaption(int group) const { return FGroups.at(group).Caption; }
    bool GroupVisible(int group) const { return FGroups.at(group).Visible; }
    void SetGroupVisible(int group, bool visible);

    void AddItem(int group, const TBackstageTileItem &item);
    void ClearItems(int group);
    int ItemCount(int group) const { return FGroups.at(group).Items.size(); }
    const TBackstageTileItem &Item(int group, int item) const { return FGroups.at(group).Items.at(item); }
    // The tile of an item, for tests and the look.
    QToolButton *ItemButton(int group, int item) const;

    // Changes between the two are shown once, at the end.
    void BeginUpdate();
    void EndUpdate();

    std::function<void(int group, int item)> OnItemClick;

private:
    struct TGroup
    {
        QString Caption;
        bool Visible = true;
        QList<TBackstageTileItem> Items;
        QLabel *Heading = nullptr;
        QWidget *Tiles = nullptr;
        QList<QToolButton *> Buttons;
    };
    void Rebuild();
    void RebuildGroup(int group);

    QWidget *FContent;
    QVBoxLayout *FLayout;
    QList<TGroup> FGroups;
    int FUpdateCount = 0;
};
