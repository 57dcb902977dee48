#pragma once

#include "KVPlatformGlobal.h"

#include <QMenu>

#include <functional>

// A context menu that is opened at a given screen point; OnPopup runs just
// before it shows, so its entries can be rebuilt for the moment.
class KVPLATFORM_EXPORT TPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget *parent = nullptr);
    ~TPopupMenu() override;

    void PopupAt(const QPoint &screenPoint);

    std::function<void()> OnPopup;
};

class QContextMenuEvent;

// Opens the menu where the context-menu event asks for it and takes the
// event; false, leaving the event alone, without a menu.
KVPLATFORM_EXPORT bool PopupMenuAt(TPopupMenu *menu, QContextMenuEvent *event);
