#pragma once

#include "KVPlatformGlobal.h"

#include <QFrame>
#include <QList>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

// One group of a ribbon tab: its buttons above, its caption below. Large
// buttons take the full height with the caption under the image; small
// buttons stack three to a column with the caption beside the image, and a
// hidden one leaves no gap: the visible ones close up. Every button shows a
// QAction, so it follows the action's state.
class KVPLATFORM_EXPORT TRibbonGroup : public QFrame
{
    Q_OBJECT
public:
    explicit TRibbonGroup(const QString &caption, QWidget *parent = nullptr);

    // A group that gives way is the first to leave a row that is too narrow
    // (a picture, a banner): it is shown whole or not at all, and the ribbon
    // scrolls only when the other groups do not fit.
    void SetGivesWay(bool value);
    bool GivesWay() const { return FGivesWay; }

    QToolButton *AddLargeButton(QAction *action);
    QToolButton *AddSmallButton(QAction *action);
    // A button that opens a menu. With an action that has a handler of its
    // own the button triggers it and the arrow opens the menu; a holder
    // action without handler opens the menu at once.
    QToolButton *AddDropDown(QAction *action, QMenu *menu, bool large, bool splitButton = false);
    // Any other control (a picture, a gallery) in the group's area.
    void AddWidget(QWidget *widget);

    QString Caption() const;
    void SetCaption(const QString &caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TItem
    {
        QWidget *Widget;
        bool Small;
    };

    QToolButton *NewButton(QAction *action, bool large);
    void AddItem(QWidget *widget, bool small);
    // Lays the items out again: large ones and other controls in order, the
    // visible small ones three to a column between them.
    void Reflow();

    QHBoxLayout *FItems;
    QList<TItem> FEntries;
    QLabel *FCaption;
    bool FGivesWay = false;
};
