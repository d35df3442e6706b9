#pragma once

#include "core/DataFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The protected applications, in the order the user added them. Every change goes through this list and is
// told by `changed`, which the launch watcher follows: an application added is held from that moment on.
class ProtectedList : public QObject {
    Q_OBJECT

public:
    // One protected application: what is stored of it, and the file its icon comes from (its desktop entry,
    // else its program), which is not stored.
    struct Entry {
        QString processName;
        QString program;
        QString displayName;
        QString icon;

        DataFile::Application stored() const { return {processName, program, displayName}; }
        bool operator==(const Entry&) const = default;
    };

    // The program's one list.
    static ProtectedList& shared();

    const QList<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    QStringList processNames() const { return column(&Entry::processName); }
    QStringList programs() const { return column(&Entry::program); }
    QStringList displayNames() const { return column(&Entry::displayName); }
    QList<DataFile::Application> stored() const;

    // The first entry stored under `processName` (or for `program`), or -1.
    qsizetype indexOfProcessName(const QString& processName) const { return indexOf(&Entry::processName, processName); }
    qsizetype indexOfProgram(const QString& program) const { return indexOf(&Entry::program, program); }

    void setEntries(const QList<Entry>& entries);
    void append(const Entry& entry);
    void clear();

signals:
    void changed(const QList<ProtectedList::Entry>& entries);

private:
    explicit ProtectedList(QObject* parent = nullptr);
    QStringList column(QString Entry::*field) const;
    qsizetype indexOf(QString Entry::*field, const QString& value) const;

    QList<Entry> m_entries;
};
