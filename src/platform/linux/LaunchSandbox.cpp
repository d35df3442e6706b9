#include "LaunchSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace platform {
namespace {

// What would lead the launch to the user's session: their display, session bus and session manager.
constexpr const char* kSessionVariables[] = {"DISPLAY",    "WAYLAND_DISPLAY",          "WAYLAND_SOCKET",
                                             "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"};

} // namespace

LaunchSandbox::LaunchSandbox() : m_dir(QDir(QDir::tempPath()).filePath(QStringLiteral("sentrel-learn-XXXXXX"))) {
    if (!m_dir.isValid()) {
        return;
    }
    QDir root(m_dir.path());
    for (const char* folder : {"home/.config", "home/.local/share", "home/.local/state", "home/.cache", "runtime"}) {
        root.mkpath(QLatin1String(folder));
    }
    // The runtime folder must be the user's alone, as XDG_RUNTIME_DIR is.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    root.mkpath(QStringLiteral("tmp"));
}

QString LaunchSandbox::root() const {
    return m_dir.path();
}

QString LaunchSandbox::home() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("home"));
}

QString LaunchSandbox::temporaryFiles() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("tmp"));
}

std::vector<QByteArray> LaunchSandbox::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kSessionVariables) {
        environment.remove(QLatin1String(name));
    }
    const QString home = this->home();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(m_dir.path()).filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TMPDIR"), temporaryFiles());
    std::vector<QByteArray> lines;
    for (const QString& line : environment.toStringList()) {
        lines.push_back(QFile::encodeName(line));
    }
    return lines;
}

} // namespace platform
