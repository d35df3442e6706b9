#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace platform {
namespace {

const QString kHiddenListName = QStringLiteral(".hidden");

struct HiddenEntry {
    QString listPath; // the parent folder's `.hidden`
    QByteArray line;  // the item's name as the file managers compare it (file-system encoding)
};

// Empty listPath when the path has no name that a `.hidden` line could hold.
HiddenEntry hiddenEntryFor(const QString& path) {
    const QFileInfo item(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString name = item.fileName();
    if (name.isEmpty() || name.contains('\n')) {
        return {};
    }
    return {item.absolutePath() + '/' + kHiddenListName, QFile::encodeName(name)};
}

bool listHas(const QByteArray& content, const QByteArray& line) {
    for (const QByteArray& existing : content.split('\n')) {
        if (existing == line) {
            return true;
        }
    }
    return false;
}

// Empty when there is no list yet; nullopt when a list exists but cannot be read, so that it is never
// overwritten by a list that lacks its lines.
std::optional<QByteArray> readList(const QString& listPath) {
    QFile file(listPath);
    if (!file.exists()) {
        return QByteArray();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

namespace Files {

bool hide(const QString& path) {
    const HiddenEntry entry = hiddenEntryFor(path);
    const QFileInfo item(path);
    if (entry.listPath.isEmpty() || (!item.exists() && !item.isSymLink())) {
        return false;
    }
    const std::optional<QByteArray> existing = readList(entry.listPath);
    if (!existing) {
        return false;
    }
    QByteArray content = *existing;
    if (listHas(content, entry.line)) {
        return true;
    }
    if (!content.isEmpty() && !content.endsWith('\n')) {
        content.append('\n');
    }
    content.append(entry.line).append('\n');

    QSaveFile file(entry.listPath);
    // Readable by every file manager like any desktop file, and never writable by others, whatever the
    // umask says.
    constexpr QFileDevice::Permissions kListPermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kListPermissions) ||
        file.write(content) != content.size()) {
        return false;
    }
    return file.commit();
}

bool isHidden(const QString& path) {
    const HiddenEntry entry = hiddenEntryFor(path);
    if (entry.listPath.isEmpty()) {
        return false;
    }
    const std::optional<QByteArray> content = readList(entry.listPath);
    return content && listHas(*content, entry.line);
}

bool isSameFile(int descriptor, const QString& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

PathState pathState(const QString& path, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 || ::lstat(name.constData(), &info) == 0) {
        return PathState::Present;
    }
    const int error = errno;
    if (error == ENOENT) {
        return PathState::Missing;
    }
    if (why != nullptr) {
        *why = QString::fromLocal8Bit(::strerror(error));
    }
    return PathState::Unreachable;
}

} // namespace Files
} // namespace platform
