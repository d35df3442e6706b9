#pragma once

// DragItemTV: one drag out of, or one drop onto, a ListBoxTV, over the drag's MIME data split into
// items (one per file URL; text and other types belong to the first item). Reads and writes act
// on the current item.
//   NextItem() (false and back to item 0 after the last), Reset(), AddItem(x, y, w, h)
//   TextAvailable(), Text(), setText(text)
//   FolderItemAvailable(), FolderItem() (a local path), setFolderItem(path)
//   RawDataAvailable(type), RawData(type), setRawData(type, value)   - type through convertOSType
//   FinishAddedItems()  - writes the items into the MIME data;  Pboard() - that MIME data

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class QMimeData;

class DragItemTV {
public:
    explicit DragItemTV(QMimeData* pboard);

    void Reset();
    bool NextItem();
    void AddItem(int left, int top, int width, int height);

    bool TextAvailable() const;
    QString Text() const;
    void setText(const QString& text);

    bool FolderItemAvailable() const;
    QString FolderItem() const;
    void setFolderItem(const QString& path);

    bool RawDataAvailable(const QString& type) const;
    QByteArray RawData(const QString& type) const;
    void setRawData(const QString& type, const QByteArray& value);

    void FinishAddedItems();
    QMimeData* Pboard() const { return mPboard; }
    int itemCount() const { return static_cast<int>(mItems.size()); }

private:
    using Item = QMap<QString, QByteArray>;

    bool HasType(const QStringList& types) const;
    QString BestType(const QStringList& types) const;

    QMimeData* mPboard;
    std::vector<Item> mItems;
    int mCurrentItemIdx = -1;
};
