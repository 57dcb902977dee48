#pragma once

#include "KVPlatformGlobal.h"

#include <QFrame>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

// One group of a ribbon tab: its buttons above, its caption below. Large
// buttons take the full height with the caption under the image; small
// buttons stack three to a column with the caption beside the image. Every
// button shows a QAction, so it follows the action's state.
class KVPLATFORM_EXPORT TRibbonGroup : public QFrame
{
    Q_OBJECT
public:
    explicit TRibbonGroup(const QString &caption, QWidget *parent = nullptr);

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

private:
    QToolButton *NewButton(QAction *action, bool large);
    void PlaceSmall(QToolButton *button);

    QHBoxLayout *FItems;
    QVBoxLayout *FSmallColumn = nullptr;
    int FSmallCount = 0;
    QLabel *FCaption;
};
