#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The XDG base-directory rules: a variable that is unset, empty or relative is ignored.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + '/' + fallbackUnderHome);
}

} // namespace

namespace Paths {

QString appDataFolder() {
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Sentrel");
}

QString stillsFolder() {
    return appDataFolder() + QStringLiteral("/Stills");
}

bool makeStillsFolder(QString* why) {
    const QString folder = stillsFolder();
    const QByteArray name = QFile::encodeName(folder);
    const auto failed = [why](int error) {
        if (why != nullptr) {
            *why = QString::fromLocal8Bit(::strerror(error));
        }
        return false;
    };
    if (!QDir().mkpath(appDataFolder())) {
        return failed(QFileInfo(appDataFolder()).exists() ? ENOTDIR : EACCES);
    }
    // Made with its final rights: the photos of whoever tried are for the user's eyes only.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return failed(errno);
    }
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        return failed(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return failed(ENOTDIR);
    }
    if (::chmod(name.constData(), info.st_mode & S_IRWXU) != 0) {
        return failed(errno);
    }
    if (::access(name.constData(), R_OK | W_OK | X_OK) != 0) {
        return failed(errno);
    }
    return true;
}

QString preferencesFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString resourcesFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/sentrel"));
}

} // namespace Paths
} // namespace platform
