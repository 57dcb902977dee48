/*
 * Ties OnPopup to the menu's aboutToShow signal, so it runs however the menu is opened; PopupAt
 * returns at once, without waiting for a choice.
 */
#include "ui/PopupMenu.h"

#include <QContextMenuEvent>

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, [this] {
        if (OnPopup)
            OnPopup();
    });
}

TPopupMenu::~TPopupMenu() { OnPopup = nullptr; }

void TPopupMenu::PopupAt(const QPoint &screenPoint) { popup(screenPoint); }

bool PopupMenuAt(TPopupMenu *menu, QContextMenuEvent *event)
{
    if (!menu)
        return false;
    menu->PopupAt(event->globalPos());
    event->accept();
    return true;
}
