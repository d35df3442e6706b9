#include "widgets/lists/DragItem.h"

#include <QMimeData>
#include <QUrl>

DragItem::DragItem(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

DragItem DragItem::fromMimeData(const QMimeData& data) {
    std::vector<Entry> entries;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            entries.push_back({url.toLocalFile(), QString()});
        }
    }
    // A file list also carries its URLs as text; only a drop without files brings text of its own.
    if (entries.empty() && data.hasText()) {
        entries.push_back({QString(), data.text()});
    }
    return DragItem(std::move(entries));
}

const DragItem::Entry* DragItem::current() const {
    if (m_current < 0 || m_current >= count()) {
        return nullptr;
    }
    return &m_entries[static_cast<size_t>(m_current)];
}

bool DragItem::FolderItemAvailable() const {
    const Entry* entry = current();
    return entry && !entry->path.isEmpty();
}

QString DragItem::FolderItem() const {
    const Entry* entry = current();
    return entry ? entry->path : QString();
}

bool DragItem::TextAvailable() const {
    const Entry* entry = current();
    return entry && !entry->text.isEmpty();
}

QString DragItem::Text() const {
    const Entry* entry = current();
    return entry ? entry->text : QString();
}

bool DragItem::NextItem() {
    if (m_current + 1 < count()) {
        ++m_current;
        return true;
    }
    m_current = 0;
    return false;
}

QStringList DragItem::files() const {
    QStringList paths;
    for (const Entry& entry : m_entries) {
        if (!entry.path.isEmpty()) {
            paths << entry.path;
        }
    }
    return paths;
}
