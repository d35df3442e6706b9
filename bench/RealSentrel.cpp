#include "RealSentrel.h"

#include "core/DataFile.h"
#include "core/PasswordVerifier.h"
#include "core/SettingsFile.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef SENTREL_EXECUTABLE
#error "SENTREL_EXECUTABLE must name the built program"
#endif

pid_t spawnProgram(const std::string& program, const std::vector<std::string>& arguments, int output, int errors) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    }
    if (errors >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

namespace {

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

RealSentrel::RealSentrel(const QString& home, const QString& program) : m_home(home) {
    const QString config = home + QStringLiteral("/.config");
    const QString settings = home + QStringLiteral("/.local/share/Sentrel");
    QDir().mkpath(config);
    QDir().mkpath(settings);
    QDir().mkpath(runtime());
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QFileInfo(program).fileName();
    // Protection on, as the user who protects the program saved it: without settings a master password keeps
    // them behind its gate, whose password sheet would take the keys meant for the lock window.
    m_written = writeFile(config + '/' + DataFile::fileName(platform::Services::systemInfo().serialNumber()),
                          DataFile::format({{name, program, name}}, PasswordVerifier::make("bench"))) &&
                writeFile(settings + QStringLiteral("/com.varnok.Sentrel.plist"),
                          SettingsFile::format({true, false, false, false, false, false}));
}

RealSentrel::~RealSentrel() {
    stop();
}

bool RealSentrel::start(int settleMs) {
    if (!m_written) {
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home);
    env.insert("XDG_CONFIG_HOME", m_home + "/.config");
    env.insert("XDG_DATA_HOME", m_home + "/.local/share");
    env.insert("XDG_RUNTIME_DIR", runtime());
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime() + "/no-bus");
    std::vector<std::string> texts;
    for (const QString& entry : env.toStringList()) {
        texts.push_back(entry.toStdString());
    }
    std::vector<char*> envp;
    for (std::string& text : texts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(SENTREL_EXECUTABLE), nullptr};
    if (posix_spawn(&m_pid, SENTREL_EXECUTABLE, nullptr, nullptr, argv, envp.data()) != 0) {
        m_pid = -1;
        return false;
    }
    for (int i = 0; i < 1000 && !QFile::exists(instanceSocket()); ++i) {
        usleep(10000);
    }
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    if (waitpid(m_pid, nullptr, WNOHANG) != 0) {
        m_pid = -1; // ended already, and reaped now
        return false;
    }
    return true;
}

void RealSentrel::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

QString RealSentrel::instanceSocket() const {
    return runtime() + QStringLiteral("/sentrel/instance");
}

QString RealSentrel::runtime() const {
    return m_home + QStringLiteral("/run");
}
