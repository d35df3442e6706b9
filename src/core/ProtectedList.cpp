#include "core/ProtectedList.h"

#include <algorithm>

ProtectedList::ProtectedList(QObject* parent) : QObject(parent) {}

ProtectedList& ProtectedList::shared() {
    static ProtectedList list;
    return list;
}

QStringList ProtectedList::column(QString Entry::*field) const {
    QStringList values;
    for (const Entry& entry : m_entries) {
        values.append(entry.*field);
    }
    return values;
}

qsizetype ProtectedList::indexOf(QString Entry::*field, const QString& value) const {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.*field == value; });
    return found == m_entries.end() ? -1 : found - m_entries.begin();
}

QList<DataFile::Application> ProtectedList::stored() const {
    QList<DataFile::Application> applications;
    for (const Entry& entry : m_entries) {
        applications.append(entry.stored());
    }
    return applications;
}

void ProtectedList::setEntries(const QList<Entry>& entries) {
    m_entries = entries;
    emit changed(m_entries);
}

void ProtectedList::append(const Entry& entry) {
    QList<Entry> entries = m_entries;
    entries.append(entry);
    setEntries(entries);
}

void ProtectedList::clear() {
    setEntries({});
}
