#include "support/X11Session.h"

#include <QByteArray>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QByteArray g_display;

// Starts `argv` with its standard output on a pipe and reads its first line (what the server prints once
// it is ready); empty when it could not be started or said nothing within the time.
QByteArray startReading(const QList<QByteArray>& args, pid_t& pid) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const QByteArray& arg : args) {
        argv.push_back(const_cast<char*>(arg.constData()));
    }
    argv.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray line;
    if (spawned != 0) {
        pid = -1;
        ::close(out[0]);
        return {};
    }
    pollfd ready{out[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 15000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') {
        line.append(c);
    }
    ::close(out[0]);
    return line.trimmed();
}

void end(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

} // namespace

X11Session::~X11Session() {
    end(m_bus);
    end(m_xvfb);
}

bool X11Session::start() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        return false;
    }
    const QByteArray number =
        startReading({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"}, m_xvfb);
    if (number.isEmpty()) {
        end(m_xvfb);
        return false;
    }
    g_display = ":" + number;
    qputenv("DISPLAY", g_display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Without a bus of its own, Qt on X11 would launch one that outlives the test.
    const QByteArray bus = startReading({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, m_bus);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.isEmpty() ? QByteArray("unix:path=/nonexistent") : bus);
    return true;
}

QByteArray X11Session::display() {
    return g_display;
}
