#include "core/StoreFile.h"

#include "core/Clock.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace StoreFile {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Damaged stores that could not be moved aside: no save may write over them.
QSet<QString>& damagedInPlace() {
    static QSet<QString> paths;
    return paths;
}

// Stores that could not be read: no save may write over them either.
QSet<QString>& unreadInPlace() {
    static QSet<QString> paths;
    return paths;
}

QString cleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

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
    if (isHeldUnread(path)) {
        if (platform::Files::pathState(path) != platform::Files::PathState::Missing) {
            return false; // never write over a store whose content was never known
        }
        unreadInPlace().remove(cleanPath(path));
    }
    if (path.isEmpty() || !ensureFolder(QFileInfo(path).absolutePath())) {
        return false;
    }
    if (damagedInPlace().contains(cleanPath(path))) {
        const QFileInfo damaged(path);
        if ((damaged.exists() || damaged.isSymLink()) && keepAside(path).isEmpty()) {
            return false; // never write over a damaged store the user may still want back
        }
        damagedInPlace().remove(cleanPath(path));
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

ReadResult read(const QString& path, qint64 cap, QByteArray& bytes, QString* why) {
    bytes.clear();
    damagedInPlace().remove(cleanPath(path));
    unreadInPlace().remove(cleanPath(path));
    QString unreachable;
    switch (platform::Files::pathState(path, &unreachable)) {
    case platform::Files::PathState::Missing:
        return ReadResult::Missing;
    case platform::Files::PathState::Unreachable:
        // Its folder, or one above it, cannot be looked into: the store may well stand there.
        unreadInPlace().insert(cleanPath(path));
        if (why != nullptr) {
            *why = unreachable;
        }
        return ReadResult::Unreadable;
    case platform::Files::PathState::Present:
        break;
    }
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > cap) {
        return ReadResult::Damaged;
    }
    QFile file(path);
    const auto unreadable = [&] {
        bytes.clear();
        unreadInPlace().insert(cleanPath(path));
        if (why != nullptr) {
            *why = file.errorString();
        }
        return ReadResult::Unreadable;
    };
    if (!file.open(QIODevice::ReadOnly)) {
        return unreadable();
    }
    // One byte over the cap tells a file that grew since it was looked at.
    bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError) {
        return unreadable();
    }
    if (bytes.size() > cap) {
        bytes.clear();
        return ReadResult::Damaged;
    }
    return ReadResult::Read;
}

bool isHeldUnread(const QString& path) {
    return unreadInPlace().contains(cleanPath(path));
}

void setHeldUnread(const QString& path, bool held) {
    if (held) {
        unreadInPlace().insert(cleanPath(path));
    } else {
        unreadInPlace().remove(cleanPath(path));
    }
}

QString moveAside(const QString& path, const QString& why) {
    const QString stamp = Clock::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QLatin1Char('.') + why + QLatin1Char('-') + stamp;
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = base + QLatin1Char('-') + QString::number(n);
    }
    // A directory rename: it moves a file, a folder or a symbolic link itself alike.
    return QDir().rename(path, aside) ? aside : QString();
}

QString keepAside(const QString& path) {
    const QString aside = moveAside(path, QStringLiteral("damaged"));
    if (aside.isEmpty()) {
        damagedInPlace().insert(cleanPath(path));
        return {};
    }
    damagedInPlace().remove(cleanPath(path));
    return aside;
}

} // namespace StoreFile
