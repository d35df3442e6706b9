#include "widgets/lists/DragItemTV.h"

#include "widgets/lists/DragTypes.h"

#include <QMimeData>
#include <QUrl>

DragItemTV::DragItemTV(QMimeData* pboard) : mPboard(pboard) {
    if (mPboard) {
        const QList<QUrl> urls = mPboard->urls();
        Item first;
        for (const QString& format : mPboard->formats()) {
            if (format != DragTypes::fileType) {
                first.insert(format, mPboard->data(format));
            }
        }
        if (!urls.isEmpty()) {
            first.insert(DragTypes::fileType, urls.first().toEncoded() + "\r\n");
        }
        if (!first.isEmpty()) {
            mItems.push_back(first);
        }
        for (qsizetype i = 1; i < urls.size(); ++i) {
            mItems.push_back(Item{{DragTypes::fileType, urls.at(i).toEncoded() + "\r\n"}});
        }
    }
    if (mItems.empty()) {
        AddItem(0, 0, 0, 0);
    }
    Reset();
}

void DragItemTV::Reset() {
    mCurrentItemIdx = -1;
    NextItem();
}

bool DragItemTV::NextItem() {
    if (mCurrentItemIdx + 1 < itemCount()) {
        ++mCurrentItemIdx;
        return true;
    }
    mCurrentItemIdx = 0;
    return false;
}

void DragItemTV::AddItem(int, int, int, int) {
    mItems.emplace_back();
    mCurrentItemIdx = itemCount() - 1;
}

bool DragItemTV::HasType(const QStringList& types) const {
    return !BestType(types).isEmpty();
}

QString DragItemTV::BestType(const QStringList& types) const {
    const Item& item = mItems[static_cast<size_t>(mCurrentItemIdx)];
    for (const QString& type : types) {
        if (item.contains(type)) {
            return type;
        }
    }
    return QString();
}

bool DragItemTV::TextAvailable() const {
    return HasType({DragTypes::textType});
}

QString DragItemTV::Text() const {
    const QString type = BestType({DragTypes::textType});
    return type.isEmpty() ? QString() : QString::fromUtf8(mItems[static_cast<size_t>(mCurrentItemIdx)].value(type));
}

void DragItemTV::setText(const QString& text) {
    mItems[static_cast<size_t>(mCurrentItemIdx)].insert(DragTypes::textType, text.toUtf8());
}

bool DragItemTV::FolderItemAvailable() const {
    return HasType({DragTypes::fileType});
}

QString DragItemTV::FolderItem() const {
    const QByteArray list = mItems[static_cast<size_t>(mCurrentItemIdx)].value(DragTypes::fileType);
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith('#')) {
            return QUrl::fromEncoded(entry).toLocalFile();
        }
    }
    return QString();
}

void DragItemTV::setFolderItem(const QString& path) {
    mItems[static_cast<size_t>(mCurrentItemIdx)].insert(DragTypes::fileType,
                                                        QUrl::fromLocalFile(path).toEncoded() + "\r\n");
}

bool DragItemTV::RawDataAvailable(const QString& type) const {
    return HasType({DragTypes::convertOSType(type)});
}

QByteArray DragItemTV::RawData(const QString& type) const {
    return mItems[static_cast<size_t>(mCurrentItemIdx)].value(DragTypes::convertOSType(type));
}

void DragItemTV::setRawData(const QString& type, const QByteArray& value) {
    mItems[static_cast<size_t>(mCurrentItemIdx)].insert(DragTypes::convertOSType(type), value);
}

// MIME data holds one value per type: file lists are joined, any other type keeps the value of the
// first item that has it.
void DragItemTV::FinishAddedItems() {
    if (!mPboard) {
        return;
    }
    Item merged;
    QByteArray uris;
    for (const Item& item : mItems) {
        for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
            if (it.key() == DragTypes::fileType) {
                uris += it.value();
            } else if (!merged.contains(it.key())) {
                merged.insert(it.key(), it.value());
            }
        }
    }
    mPboard->clear();
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        mPboard->setData(it.key(), it.value());
    }
    if (!uris.isEmpty()) {
        mPboard->setData(DragTypes::fileType, uris);
    }
}
