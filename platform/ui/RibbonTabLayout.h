#pragma once

#include "KVPlatformGlobal.h"

#include <QLayout>
#include <QList>

class TRibbonGroup;

// The row of a ribbon tab: its groups from the left at their own width, each
// after the line that parts it from the one before. A group that gives way
// (TRibbonGroup::GivesWay) is shown only when the row has room for it whole;
// otherwise it and its line take no room, so the other groups fit before the
// ribbon has to scroll, and a group is never shown cut. A line shows only
// between two shown groups, so a hidden group leaves no gap.
class KVPLATFORM_EXPORT TRibbonTabLayout : public QLayout
{
public:
    explicit TRibbonTabLayout(QWidget *parent = nullptr);
    ~TRibbonTabLayout() override;

    // A group and the line before it (nullptr for none).
    void AddGroup(QWidget *separator, TRibbonGroup *group);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    // Which items are shown when width is the room (negative: room for all,
    // 0: for none that gives way).
    QList<bool> Placement(int width) const;
    QSize Extent(const QList<bool> &shown) const;

    QList<QLayoutItem *> FItems;
};
