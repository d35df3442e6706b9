#include "TempHome.h"

#include <QDir>
#include <QFile>

namespace {
const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
}

TempHome::TempHome() {
    for (const char* name : kVariables) {
        m_saved[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    }
    QDir root(m_dir.path());
    root.mkpath(".config");
    root.mkpath(".local/share");
    root.mkpath(".cache");
    root.mkpath(".run");
    QFile::setPermissions(m_dir.path() + "/.run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (m_dir.path() + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (m_dir.path() + "/.run").toLocal8Bit());
}

TempHome::~TempHome() {
    for (const auto& [name, value] : m_saved) {
        if (value.first) {
            qputenv(name.constData(), value.second);
        } else {
            qunsetenv(name.constData());
        }
    }
}

QString TempHome::configHome() const {
    return m_dir.path() + "/.config";
}

QString TempHome::dataHome() const {
    return m_dir.path() + "/.local/share";
}
