#include "ui/PopupMenu.h"

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, [this] {
        if (OnPopup)
            OnPopup();
    });
}

TPopupMenu::~TPopupMenu()
{
    OnPopup = nullptr;
}

void TPopupMenu::PopupAt(const QPoint &screenPoint)
{
    popup(screenPoint);
}
