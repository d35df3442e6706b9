#include "widgets/lists/ListBoxTVContextMenuItem.h"

#include "widgets/lists/ListBoxTVContextMenu.h"

ListBoxTVContextMenuItem::ListBoxTVContextMenuItem(ListBoxTVContextMenu* menu, QAction* item)
    : QAction(item->text(), menu), Item(item), mOwner(menu) {
    connect(this, &QAction::triggered, this, &ListBoxTVContextMenuItem::Action);
}

void ListBoxTVContextMenuItem::Action() {
    if (mOwner) {
        mOwner->MenuItemAction(this);
    }
}
