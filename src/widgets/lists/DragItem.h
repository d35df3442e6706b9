#pragma once

// DragItem: what a drop brought to a plain list box, one entry per dropped thing.
//   FolderItemAvailable(), FolderItem() - a dropped file as a local path ("" when the entry is text)
//   TextAvailable(), Text()             - dropped text
//   NextItem()                          - moves to the next entry; false (and back to the first)
//                                         after the last
//   files()                             - every dropped file path, in order
//   fromMimeData(QMimeData)             - the entries of a drop: one per file URL, then the text

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

class QMimeData;

class DragItem {
public:
    struct Entry {
        QString path;
        QString text;
    };

    DragItem() = default;
    explicit DragItem(std::vector<Entry> entries);
    static DragItem fromMimeData(const QMimeData& data);

    bool FolderItemAvailable() const;
    QString FolderItem() const;
    bool TextAvailable() const;
    QString Text() const;
    bool NextItem();
    void Reset() { m_current = 0; }

    QStringList files() const;
    int count() const { return static_cast<int>(m_entries.size()); }

private:
    const Entry* current() const;

    std::vector<Entry> m_entries;
    int m_current = 0;
};

Q_DECLARE_METATYPE(DragItem)
