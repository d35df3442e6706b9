#include "widgets/lists/ListBoxTVContextMenu.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListBoxTVContextMenuItem.h"

ListBoxTVContextMenu::ListBoxTVContextMenu(QPointer<ListBoxTV> owner, QWidget* parent)
    : QMenu(parent), mOwner(std::move(owner)) {}

ListBoxTVContextMenu::~ListBoxTVContextMenu() {
    delete mRoot;
}

void ListBoxTVContextMenu::Clear() {
    // Items go later rather than at once: Clear also runs from inside a chosen item's own signal.
    for (QAction* action : actions()) {
        removeAction(action);
        if (action->parent() == this) {
            action->deleteLater();
        }
    }
    mItems.clear();
    if (mRoot) {
        mRoot->deleteLater();
        mRoot = nullptr;
    }
}

void ListBoxTVContextMenu::EnableMenuItems(const QPoint& globalPos) {
    Clear();
    if (!mOwner) {
        return;
    }
    const int row = mOwner->_clickedRow();
    const int column = mOwner->_clickedColumn();
    if (row >= 0 && row < mOwner->ListCount() && !mOwner->Selected(row)) {
        mOwner->setListIndex(row);
    }
    // The owner's actions live in the root until the next opening, so that a choice hands the
    // owner its own action.
    mRoot = new QMenu;
    const bool answer = mOwner->_constructContextualMenu(*mRoot, globalPos.x(), globalPos.y(), row, column, *this);
    if (answer) {
        for (QAction* child : mRoot->actions()) {
            auto* item = new ListBoxTVContextMenuItem(this, child);
            mItems.push_back(item);
            addAction(item);
        }
    }
    mRow = row;
    mCol = column;
}

void ListBoxTVContextMenu::MenuItemAction(ListBoxTVContextMenuItem* item) {
    if (mOwner && item) {
        mOwner->_contextualMenuAction(item->Item, mRow, mCol);
    }
    Clear();
}
