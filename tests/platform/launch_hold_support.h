// What the hold tests share: a beating launch started under job control by a launcher that then ends, the
// cgroups it runs in, and the launch a workspace reports held.
#pragma once

#include "platform/Workspace.h"
#include "platform/linux/FreezeCgroup.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::holdtest {

constexpr int kArrivalMs = 10000;
// How long a held process is watched for a heartbeat it must not give; it beats every 2 ms when it runs.
constexpr int kQuietMs = 300;

inline bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kArrivalMs);
}

inline std::optional<std::string> cgroupOf(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/cgroup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("0::")) {
            return line.mid(3).toStdString();
        }
    }
    return std::nullopt;
}

inline std::string directoryOf(const std::string& group) {
    return FreezeCgroup::mountPoint() + (group == "/" ? std::string() : group);
}

// Whether this process may make hold cgroups where its children run.
inline bool mayFreeze() {
    if (FreezeCgroup::mountPoint().empty() || ::geteuid() != 0) {
        return false;
    }
    const std::optional<std::string> own = cgroupOf(::getpid());
    return own && ::access((directoryOf(*own) + "/cgroup.procs").c_str(), W_OK) == 0;
}

// The watch fixture in its beating mode, started as `bash -c 'nohup PROG & sleep 0.5'` starts PROG under
// job control: in a process group of its own, whose leader waits until the test lets it end, and so
// orphans the group.
class OrphanedLaunch {
public:
    // How the launcher that starts it goes on: it waits until the test lets it end (a shell that ends later), or
    // it ends as soon as the program has started (gtk-launch, `gio launch`, a menu's `sh -c 'app &'`).
    enum class Launcher { EndsWhenLetGo, EndsAtOnce };

    OrphanedLaunch(const QString& path, const QString& marker, bool ignoreHangUp, const char* mode = "beat",
                   Launcher launcher = Launcher::EndsWhenLetGo)
        : m_marker(marker) {
        const QByteArray program = path.toLocal8Bit();
        const QByteArray argument = marker.toLocal8Bit();
        const bool endsAtOnce = launcher == Launcher::EndsAtOnce;
        int pids[2] = {-1, -1};
        int release[2] = {-1, -1};
        int started[2] = {-1, -1};
        if (::pipe2(pids, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0 || ::pipe2(started, O_CLOEXEC) != 0) {
            return;
        }
        // Only async-signal-safe calls between the fork and the exec.
        m_leader = ::fork();
        if (m_leader == 0) {
            ::setpgid(0, 0);
            const pid_t child = ::fork();
            if (child == 0) {
                if (ignoreHangUp) {
                    ::signal(SIGHUP, SIG_IGN);
                }
                char* const args[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()),
                                      const_cast<char*>(mode), nullptr};
                ::execv(program.constData(), args);
                ::_exit(127);
            }
            ::write(pids[1], &child, sizeof child);
            char byte = 0;
            if (endsAtOnce) {
                // The exec closes the child's copy of the pipe: it has started.
                ::close(started[1]);
                while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
                }
                ::_exit(0);
            }
            ::close(release[1]);
            while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(pids[1]);
        ::close(release[0]);
        ::close(started[0]);
        ::close(started[1]);
        m_release = release[1];
        if (::read(pids[0], &m_pid, sizeof m_pid) != sizeof m_pid) {
            m_pid = 0;
        }
        ::close(pids[0]);
        if (endsAtOnce) {
            orphan();
        }
    }
    ~OrphanedLaunch() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
        }
        orphan();
    }

    pid_t pid() const { return m_pid; }
    // The group leader ends; the kernel hangs up and continues the group if a process of it is stopped.
    void orphan() {
        if (m_release >= 0) {
            ::close(m_release);
            m_release = -1;
            ::waitpid(m_leader, nullptr, 0);
        }
    }
    QByteArray beat() const {
        QFile file(m_marker + ".beat");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool isRunning() const { return !beat().isEmpty(); }
    // Waits for a heartbeat other than `last`.
    bool beatsAfter(const QByteArray& last) const {
        return eventually([&] {
            const QByteArray now = beat();
            return !now.isEmpty() && now != last;
        });
    }
    // No heartbeat for a while.
    bool staysStill() const {
        const QByteArray before = beat();
        QTest::qWait(kQuietMs);
        return beat() == before;
    }
    bool isAlive() const { return ::kill(m_pid, 0) == 0 && stateLetter() != 'Z'; }

private:
    char stateLetter() const {
        QFile file(QStringLiteral("/proc/%1/stat").arg(m_pid));
        if (!file.open(QIODevice::ReadOnly)) {
            return '-';
        }
        const QByteArray line = file.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '-';
    }

    QString m_marker;
    pid_t m_leader = -1;
    pid_t m_pid = 0;
    int m_release = -1;
};

// The handle of the launch of `pid` that a workspace reported held, once it has.
inline ProcessHandlePtr heldLaunch(const QSignalSpy& launches, pid_t pid) {
    ProcessHandlePtr process;
    eventually([&] {
        for (const QList<QVariant>& arguments : launches) {
            const auto launch = arguments.at(0).value<ApplicationLaunch>();
            if (launch.pid == pid && launch.held) {
                process = launch.process;
            }
        }
        return process != nullptr;
    });
    return process;
}

inline QString watchedCopy(const TempHome& home) {
    const QString program = home.path() + "/guarded-app-" + QFileInfo(home.path()).fileName();
    QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

} // namespace platform::holdtest
