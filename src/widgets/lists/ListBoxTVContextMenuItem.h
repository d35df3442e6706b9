#pragma once

// ListBoxTVContextMenuItem: one item of a ListBoxTV's contextual menu, standing for one action of the
// owner (Item). It takes the action's text only; choosing it calls the menu's MenuItemAction.

#include <QAction>
#include <QPointer>

class ListBoxTVContextMenu;

class ListBoxTVContextMenuItem : public QAction {
    Q_OBJECT
public:
    ListBoxTVContextMenuItem(ListBoxTVContextMenu* menu, QAction* item);

    QPointer<QAction> Item;

private:
    void Action();

    QPointer<ListBoxTVContextMenu> mOwner;
};
