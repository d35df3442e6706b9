#include "core/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace StoreFile {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

bool ensureFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return true;
    }
    if (info.exists() || path.isEmpty()) {
        return false;
    }
    const QString parent = QFileInfo(QDir::cleanPath(path)).absolutePath();
    if (parent != QDir::cleanPath(path) && !ensureFolder(parent)) {
        return false;
    }
    if (!QDir().mkdir(path)) {
        return QFileInfo(path).isDir(); // made meanwhile by someone else
    }
    QFile::setPermissions(path, kOwnerOnlyFolder);
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || !ensureFolder(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: a buffered write fails only inside commit(), which then renames the short file into
    // place all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    // Set on the temporary file, so the store is never readable by others, not even for a moment after
    // the rename.
    if (!file.setPermissions(kOwnerOnlyFile) || file.write(bytes) != bytes.size()) {
        return false; // the temporary file is discarded, the old file stays as it was
    }
    return file.commit();
}

bool readAll(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace StoreFile
