/*
 * Lays out the row of a ribbon tab, leaving out groups that give way when room is short. FItems
 * holds groups and lines in one list, each line directly before its group, and the placing relies
 * on that order. Placement decides which items are shown for a width, Extent turns such a choice
 * into a size, and setGeometry applies it to the widgets. The size hints ask the same Placement
 * with a special width, so measuring and placing follow the same rules.
 */
#include "ui/RibbonTabLayout.h"

#include "ui/RibbonGroup.h"

#include <QWidget>

namespace {

// Gives nullptr for an item that is not a group; this is how the layout tells a line from a group.
TRibbonGroup *GroupOf(const QLayoutItem *item) { return qobject_cast<TRibbonGroup *>(item->widget()); }

} // namespace

TRibbonTabLayout::TRibbonTabLayout(QWidget *parent) : QLayout(parent) { setSpacing(0); }

// The layout owns its items but not their widgets, which belong to their parent widget.
TRibbonTabLayout::~TRibbonTabLayout() { qDeleteAll(FItems); }

void TRibbonTabLayout::AddGroup(QWidget *separator, TRibbonGroup *group)
{
    if (separator)
        addWidget(separator);
    addWidget(group);
}

void TRibbonTabLayout::addItem(QLayoutItem *item) { FItems.append(item); }

// An index out of range gives nullptr, as Qt expects when it walks a layout until no item is left.
QLayoutItem *TRibbonTabLayout::itemAt(int index) const { return FItems.value(index); }

QLayoutItem *TRibbonTabLayout::takeAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    // The item now belongs to the caller, who has to delete it.
    return FItems.takeAt(index);
}

int TRibbonTabLayout::count() const { return int(FItems.size()); }

// Works in three passes: groups that stay, groups that give way, then lines. With a group of 100,
// a line of 2 and a group of 80 that gives way, the last needs 82: at width 182 it is shown, at
// 181 it is not.
QList<bool> TRibbonTabLayout::Placement(int width) const
{
    const int n = int(FItems.size());
    QList<bool> shown(n, false);
    // The groups that stay, then those that give way, left to right, as
    // long as each fits whole with its line.
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const TRibbonGroup *group = GroupOf(FItems[i]);
        if (group && !FItems[i]->isEmpty() && !group->GivesWay()) {
            shown[i] = true;
            used += FItems[i]->sizeHint().width();
        }
    }
    // A group that does not fit does not end the loop. With 30 left, one that needs 82 is passed
    // over, and a later one that needs 24 still gets in.
    for (int i = 0; i < n; ++i) {
        const TRibbonGroup *group = GroupOf(FItems[i]);
        if (!group || FItems[i]->isEmpty() || !group->GivesWay())
            continue;
        const int line = i > 0 && !GroupOf(FItems[i - 1]) ? FItems[i - 1]->sizeHint().width() : 0;
        const int needed = FItems[i]->sizeHint().width() + line;
        if (width < 0 || used + needed <= width) {
            shown[i] = true;
            used += needed;
        }
    }
    // A line between two shown groups.
    bool groupBefore = false;
    // Lines come last because they depend on the groups chosen above. If the middle one of three
    // groups is out, its own line goes too, and the line before the third group parts it from the
    // first.
    for (int i = 0; i < n; ++i) {
        if (GroupOf(FItems[i])) {
            groupBefore = groupBefore || shown[i];
            continue;
        }
        const bool groupAfter = i + 1 < n && shown[i + 1];
        shown[i] = groupBefore && groupAfter && !FItems[i]->isEmpty();
    }
    return shown;
}

QSize TRibbonTabLayout::Extent(const QList<bool> &shown) const
{
    int width = 0;
    int height = 0;
    for (int i = 0; i < FItems.size(); ++i) {
        if (FItems[i]->isEmpty())
            continue;
        const QSize hint = FItems[i]->sizeHint();
        // The row keeps its height whichever groups give way.
        height = qMax(height, hint.height());
        if (shown[i])
            width += hint.width();
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize TRibbonTabLayout::sizeHint() const { return Extent(Placement(-1)); }

// With the widths 100, 2 and 80 from above the hint is 182 and the minimum 100, each plus the
// margins.
QSize TRibbonTabLayout::minimumSize() const { return Extent(Placement(0)); }

void TRibbonTabLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<bool> shown = Placement(area.width());
    int x = area.left();
    for (int i = 0; i < FItems.size(); ++i) {
        // The widget is squeezed to no width instead of being hidden. A hidden widget makes its
        // item empty, and Placement would then pass the group over even when the room came back.
        if (!shown[i]) {
            // Out of the row: no room, nothing of it painted.
            FItems[i]->setGeometry(QRect(x, area.top(), 0, area.height()));
            continue;
        }
        const int width = FItems[i]->sizeHint().width();
        FItems[i]->setGeometry(QRect(x, area.top(), width, area.height()));
        x += width;
    }
}
