#pragma once

#include "platform/ApplicationEntries.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The Type=Application entries of the applications folders ($XDG_DATA_HOME/applications, then those of
// $XDG_DATA_DIRS, with their subfolders), an entry shadowing the later ones of its desktop-file ID. Every
// file is read once; all are read again when a folder gains, loses or renames a file, or when the folders
// themselves change. Main thread only.
class DesktopEntryIndex : public ApplicationEntries {
public:
    std::optional<ApplicationEntry> find(const QString& program, const QString& displayName, Match match) override;
    QStringList programsOf(const QString& item) override;
    bool isSameEntry(const QString& first, const QString& second) override;

private:
    struct Entry {
        QString file;
        QHash<QString, QString> names; // Name and Name[language] -> its value
        QStringList programs;

        bool isCalled(const QString& name) const;
    };
    struct Folder {
        QString path;
        QDateTime modified;
    };

    void refresh();
    bool isCurrent() const;
    void readFolder(const QString& root, const QString& folder, int depth, QSet<QString>& ids);
    QString desktopFileId(const QString& path) const;

    bool m_read = false;
    QDateTime m_readAt;
    QStringList m_roots;
    QList<Folder> m_folders;
    std::vector<Entry> m_entries;
};

} // namespace platform
