#include "Paths.h"

#include <QCoreApplication>
#include <QDir>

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

QString preferencesFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString resourcesFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/sentrel"));
}

} // namespace Paths
} // namespace platform
