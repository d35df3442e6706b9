#include "widgets/lists/RowListAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

QAbstractItemView* viewOf(QObject* object) {
    return qobject_cast<QAbstractItemView*>(object);
}

int rowCount(const QAbstractItemView* view) {
    return view != nullptr && view->model() != nullptr ? view->model()->rowCount(view->rootIndex()) : 0;
}

QModelIndex cellOf(const QAbstractItemView* view, int row, int column = 0) {
    return view->model()->index(row, column, view->rootIndex());
}

class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(QAbstractItemView* view, int row) : m_view(view), m_row(row) {}

    int row() const { return m_row; }

    bool isValid() const override { return m_view && m_row >= 0 && m_row < rowCount(m_view); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name) {
            return {};
        }
        if (const auto* source = dynamic_cast<const RowActionSource*>(m_view.data())) {
            if (const QString read = source->rowText(m_row); !read.isEmpty()) {
                return read;
            }
        }
        const QString own = cellOf(m_view, m_row).data(Qt::AccessibleTextRole).toString();
        if (!own.isEmpty()) {
            return own;
        }
        QStringList texts;
        for (int column = 0; column < m_view->model()->columnCount(m_view->rootIndex()); ++column) {
            const QString text = cellOf(m_view, m_row, column).data(Qt::DisplayRole).toString();
            if (!text.isEmpty()) {
                texts << text;
            }
        }
        return texts.join(QStringLiteral(", "));
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The row in screen coordinates; empty while its list is not shown.
    QRect rect() const override {
        if (!isValid() || !m_view->isVisible()) {
            return {};
        }
        const QRect inViewport = viewportRect();
        return QRect(m_view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool inSight = m_view->isVisible() && m_view->viewport()->rect().intersects(viewportRect());
        state.invisible = !inSight;
        state.offscreen = !inSight;
        state.focusable = true;
        state.selectable = true;
        state.selected = m_view->selectionModel() != nullptr && m_view->selectionModel()->isRowSelected(m_row, {});
        state.focused = m_view->hasFocus() && m_view->currentIndex().isValid() && m_view->currentIndex().row() == m_row;
        state.active = state.focused;
        const QVariant checked = cellOf(m_view, m_row).data(RowListAccessible::kRowCheckedRole);
        if (checked.isValid()) {
            state.checkable = true;
            state.checked = checked.toBool();
        }
        if (!m_view->isEnabled()) {
            state.disabled = true;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        QStringList names{setFocusAction()};
        if (const auto* source = dynamic_cast<const RowActionSource*>(m_view.data()); source != nullptr && isValid()) {
            names << source->rowActionNames(m_row);
        }
        return names;
    }

    void doAction(const QString& name) override {
        if (!isValid()) {
            return;
        }
        if (name == setFocusAction()) {
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->setCurrentIndex(cellOf(m_view, m_row));
            return;
        }
        if (auto* source = dynamic_cast<RowActionSource*>(m_view.data())) {
            source->runRowAction(m_row, name);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The row across its shown columns, in the viewport's coordinates.
    QRect viewportRect() const {
        QRect area;
        for (int column = 0; column < m_view->model()->columnCount(m_view->rootIndex()); ++column) {
            area |= m_view->visualRect(cellOf(m_view, m_row, column));
        }
        return area;
    }

    QPointer<QAbstractItemView> m_view;
    int m_row;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}

    ~ListAccessible() override {
        for (const QAccessible::Id id : std::as_const(m_rows)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return rowCount(view()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        forgetGoneRows();
        if (const auto found = m_rows.constFind(index); found != m_rows.constEnd()) {
            return QAccessible::accessibleInterface(found.value());
        }
        auto* row = new RowAccessible(view(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        return row != nullptr && row->isValid() && row->parent() == this ? row->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    void forgetGoneRows() const {
        const int rows = childCount();
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (it.key() >= rows) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
    }

    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* listFactory(const QString& className, QObject* object) {
    static const QStringList kLists = {QStringLiteral("Listbox"), QStringLiteral("ScrollingListbox"),
                                       QStringLiteral("ListBoxTV")};
    if (QAbstractItemView* view = viewOf(object); view != nullptr && kLists.contains(className)) {
        return new ListAccessible(view);
    }
    return nullptr;
}

void send(QAbstractItemView* view, QAccessible::Event kind, int row) {
    QAccessibleEvent event(view, kind);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

} // namespace

namespace RowListAccessible {

void install() {
    static const bool installed = (QAccessible::installFactory(listFactory), true);
    Q_UNUSED(installed);
}

void currentRowChanged(QAbstractItemView* view, const QModelIndex& current) {
    if (QAccessible::isActive() && current.isValid() && view->hasFocus()) {
        send(view, QAccessible::Focus, current.row());
    }
}

void selectionChanged(QAbstractItemView* view, const QItemSelection& selected, const QItemSelection& deselected) {
    if (!QAccessible::isActive()) {
        return;
    }
    if (const QModelIndexList added = selected.indexes(); !added.isEmpty()) {
        send(view, QAccessible::SelectionAdd, added.first().row());
    }
    if (const QModelIndexList removed = deselected.indexes(); !removed.isEmpty()) {
        send(view, QAccessible::SelectionRemove, removed.first().row());
    }
}

} // namespace RowListAccessible
