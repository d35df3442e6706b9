#include "widgets/lists/ListKeys.h"

#include <QAbstractItemView>

QModelIndex homeEndTarget(const QAbstractItemView& view, bool toEnd) {
    const int rows = view.model()->rowCount();
    if (rows == 0) {
        return {};
    }
    const QModelIndex current = view.currentIndex();
    return view.model()->index(toEnd ? rows - 1 : 0, current.isValid() ? current.column() : 0);
}
