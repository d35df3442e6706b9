#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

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

bool makeStillsFolder() {
    const QString folder = stillsFolder();
    if (!QDir().mkpath(appDataFolder())) {
        return false;
    }
    // Made with its final rights: the photos of whoever tried are for the user's eyes only.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return QFileInfo(folder).isDir() &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString preferencesFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString resourcesFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/sentrel"));
}

} // namespace Paths
} // namespace platform
