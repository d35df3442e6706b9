#pragma once

// ListBoxTVContextMenu: the contextual menu of a ListBoxTV, for its rows and its heading. Each time
// it is about to open it asks the owner (ConstructContextualMenu, or ...ForHeader for a click that
// hit no row) to fill a root menu, and shows one item per top-level action of that root; a choice
// reaches the owner as ContextualMenuAction with the owner's own action and the clicked row/column.
//   EnableMenuItems(globalPos)  - builds the menu for the control's clicked row and column
//   MenuItemAction(item)        - an item was chosen
//   Clear()                     - removes every item
//   clickedRow(), clickedColumn()

#include <QMenu>
#include <QPointer>

#include <memory>
#include <vector>

class ListBoxTV;
class ListBoxTVContextMenuItem;

class ListBoxTVContextMenu : public QMenu {
    Q_OBJECT
public:
    ListBoxTVContextMenu(QPointer<ListBoxTV> owner, QWidget* parent);
    ~ListBoxTVContextMenu() override;

    void EnableMenuItems(const QPoint& globalPos);
    void MenuItemAction(ListBoxTVContextMenuItem* item);
    void Clear();
    int clickedRow() const { return mRow; }
    int clickedColumn() const { return mCol; }

private:
    QPointer<ListBoxTV> mOwner;
    std::vector<ListBoxTVContextMenuItem*> mItems;
    QMenu* mRoot = nullptr;
    int mRow = -1;
    int mCol = -1;
};
