// How the real program bears a flood of connections to its instance socket, which any program of the user can
// make: one or more clients connect and close in a loop, as fast as they can, while a protected program is
// started. Measured: the time from that start to the lock window on the screen, quiet and while flooded, and
// the program's resident memory before, at the height of the flood and after it. Needs an X display (the lock
// window is looked for with xdotool).
//
//   instance_flood [--clients N] [--seconds S]
#include "RealSentrel.h"
#include "support/ProcFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <signal.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether the program shows a window: the lock window, as it shows nothing else while protection is on.
bool showsAWindow(pid_t pid) {
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t search =
        spawnProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--pid", std::to_string(pid)}, quiet, quiet);
    if (quiet >= 0) {
        close(quiet);
    }
    int status = 0;
    waitpid(search, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Milliseconds until `pid` shows a window (or stops showing one), -1 when it did not within `limitMs`.
qint64 untilWindow(pid_t pid, bool shown, qint64 limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limitMs) {
        if (showsAWindow(pid) == shown) {
            return timer.elapsed();
        }
        usleep(10000);
    }
    return -1;
}

class Flood {
public:
    Flood(const QString& path, int clients) {
        m_count = static_cast<std::atomic<long>*>(
            mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        new (m_count) std::atomic<long>(0);
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
        for (int i = 0; i < clients; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (;;) {
                    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                        m_count->fetch_add(1);
                    }
                    close(fd);
                }
            }
            m_pids.push_back(pid);
        }
    }
    ~Flood() {
        stop();
        munmap(m_count, sizeof(std::atomic<long>));
    }
    long connections() const { return m_count->load(); }
    void stop() {
        for (const pid_t pid : m_pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        m_pids.clear();
    }

private:
    std::atomic<long>* m_count = nullptr;
    std::vector<pid_t> m_pids;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int clients = 4;
    int seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--clients") == 0) {
            clients = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::max(2, std::atoi(argv[i + 1]));
        }
    }
    if (!qEnvironmentVariableIsSet("DISPLAY") || !QFile::exists(QStringLiteral("/usr/bin/xdotool"))) {
        std::fprintf(stderr, "instance_flood needs an X display and xdotool\n");
        return 1;
    }
    QTemporaryDir folder;
    const QString home = folder.path();
    // A program of a name of its own: the watcher also holds programs by name.
    const QString program = home + "/guarded-" + QFileInfo(home).fileName();
    QFile::copy(QStringLiteral("/usr/bin/sleep"), program);
    RealSentrel sentrel(home, program);
    // The rest of the start-up after the instance is claimed: the data file, then watching.
    if (!sentrel.start(3000)) {
        std::fprintf(stderr, "sentrel did not start\n");
        return 1;
    }
    const std::string guarded = QFile::encodeName(program).toStdString();

    // One protected start: the time to its lock window, then it is ended, which takes its lock window away.
    const auto lockDelay = [&] {
        const pid_t launched = spawnProgram(guarded, {"600"});
        const qint64 ms = untilWindow(sentrel.pid(), true, 120000);
        kill(launched, SIGKILL);
        waitpid(launched, nullptr, 0);
        untilWindow(sentrel.pid(), false, 120000);
        return ms;
    };

    const qint64 before = residentKb(sentrel.pid());
    const qint64 quiet = lockDelay();
    sleep(1);
    qint64 peak = residentKb(sentrel.pid());
    qint64 flooded = -1;
    long connections = 0;
    {
        Flood flood(sentrel.instanceSocket(), clients);
        sleep(1);
        QElapsedTimer timer;
        timer.start();
        flooded = lockDelay();
        while (timer.elapsed() < (seconds - 1) * 1000) {
            peak = std::max(peak, residentKb(sentrel.pid()));
            usleep(100000);
        }
        peak = std::max(peak, residentKb(sentrel.pid()));
        connections = flood.connections();
    }
    const qint64 afterLock = lockDelay();
    sleep(2);
    const qint64 after = residentKb(sentrel.pid());

    std::printf("instance_flood: the real sentrel, %d client(s) connecting and closing for %d s\n\n", clients, seconds);
    std::printf("connections made              %ld\n", connections);
    std::printf("lock window, quiet            %lld ms\n", static_cast<long long>(quiet));
    std::printf("lock window, while flooded    %lld ms\n", static_cast<long long>(flooded));
    std::printf("lock window, after the flood  %lld ms\n", static_cast<long long>(afterLock));
    std::printf("resident memory before        %lld kB\n", static_cast<long long>(before));
    std::printf("resident memory, flood's peak %lld kB\n", static_cast<long long>(peak));
    std::printf("resident memory after         %lld kB\n", static_cast<long long>(after));
    return 0;
}
