#include "core/ProtectedList.h"

ProtectedList::ProtectedList(QObject* parent) : QObject(parent) {}

ProtectedList& ProtectedList::shared() {
    static ProtectedList list;
    return list;
}

QStringList ProtectedList::processNames() const {
    QStringList names;
    for (const Entry& entry : m_entries) {
        names.append(entry.processName);
    }
    return names;
}

QStringList ProtectedList::programs() const {
    QStringList programs;
    for (const Entry& entry : m_entries) {
        programs.append(entry.program);
    }
    return programs;
}

QStringList ProtectedList::displayNames() const {
    QStringList names;
    for (const Entry& entry : m_entries) {
        names.append(entry.displayName);
    }
    return names;
}

QList<DataFile::Application> ProtectedList::stored() const {
    QList<DataFile::Application> applications;
    for (const Entry& entry : m_entries) {
        applications.append(entry.stored());
    }
    return applications;
}

qsizetype ProtectedList::indexOfProcessName(const QString& processName) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).processName == processName) {
            return i;
        }
    }
    return -1;
}

qsizetype ProtectedList::indexOfProgram(const QString& program) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).program == program) {
            return i;
        }
    }
    return -1;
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
