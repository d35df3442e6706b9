#include "platform/InstanceGuard.h"

#include "support/ProcFigures.h"
#include "support/SilentConnection.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr QFile::Permissions kOthersAndGroup =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Sets an environment variable (or unsets it for a null value) for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toLocal8Bit());
        }
    }
    ~ScopedVariable() {
        if (m_wasSet) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// The descriptors a process has open, by number.
QSet<int> openDescriptors(qint64 pid) {
    QSet<int> open;
    const QStringList entries = QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                    .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs);
    for (const QString& entry : entries) {
        open.insert(entry.toInt());
    }
    return open;
}

// The limit on open files that leaves a process exactly `spare` more descriptors.
rlim_t limitLeaving(qint64 pid, int spare) {
    const QSet<int> open = openDescriptors(pid);
    int number = 0;
    for (int free = 0; free < spare; ++number) {
        free += open.contains(number) ? 0 : 1;
    }
    return rlim_t(number);
}

// Child processes that connect to a local socket and close again in a loop, as fast as they can, counting
// their connections where the test sees them. Ended when the object goes.
class ConnectionFlood {
public:
    ConnectionFlood(const QString& path, int clients) {
        m_count = static_cast<std::atomic<long>*>(
            ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        new (m_count) std::atomic<long>(0);
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
        const pid_t parent = ::getpid();
        for (int i = 0; i < clients; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent) {
                    ::_exit(0);
                }
                for (;;) {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                        m_count->fetch_add(1);
                    }
                    ::close(fd);
                }
            }
            if (pid > 0) {
                m_pids.push_back(pid);
            }
        }
    }
    ~ConnectionFlood() {
        stop();
        ::munmap(m_count, sizeof(std::atomic<long>));
    }
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    long connections() const { return m_count->load(); }

    void stop() {
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        m_pids.clear();
    }

private:
    std::atomic<long>* m_count = nullptr;
    std::vector<pid_t> m_pids;
};

// Runs instance_probe programs against one private runtime folder.
class InstanceGuardProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
        ASSERT_TRUE(QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void TearDown() override {
        for (const auto& probe : m_probes) {
            probe->kill();
            probe->waitForFinished();
        }
    }

    QString runtimeFolder() const { return m_home.path() + "/run"; }
    QString socketPath() const { return runtimeFolder() + "/sentrel/instance"; }

    QProcess& startProbe(const QStringList& options = {}) {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
        probe->setProcessEnvironment(environment);
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(INSTANCE_PROBE_PATH, QStringList{QStringLiteral("sentrel")} + options);
        m_probes.push_back(std::move(probe));
        return *m_probes.back();
    }

    // The probe's next line of output other than a tick; empty when it ends or stays silent.
    static QByteArray nextLine(QProcess& probe) {
        for (;;) {
            while (!probe.canReadLine()) {
                if (!probe.waitForReadyRead(10000)) {
                    return probe.readAll();
                }
            }
            const QByteArray line = probe.readLine().trimmed();
            if (line != "tick") {
                return line;
            }
        }
    }

    // Waits for the probe's next tick, passing over other lines; false when none comes within `ms`.
    static bool nextTick(QProcess& probe, int ms) {
        for (;;) {
            while (!probe.canReadLine()) {
                if (!probe.waitForReadyRead(ms)) {
                    return false;
                }
            }
            if (probe.readLine().trimmed() == "tick") {
                return true;
            }
        }
    }

    // Starts a probe that should find the running one, ask it to re-open and leave.
    void expectSecondaryReopens(QProcess& primary) {
        QProcess& secondary = startProbe();
        ASSERT_TRUE(secondary.waitForFinished());
        EXPECT_EQ(secondary.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(secondary.exitCode(), 0);
        EXPECT_EQ(secondary.readAllStandardOutput().trimmed(), "secondary");
        EXPECT_EQ(nextLine(primary), "reopen");
    }

    TempHome m_home;
    std::vector<std::unique_ptr<QProcess>> m_probes;
};

} // namespace

TEST_F(InstanceGuardProcesses, SecondStartAsksTheFirstToReopen) {
    QProcess& primary = startProbe();
    ASSERT_EQ(nextLine(primary), "primary");
    EXPECT_FALSE(QFileInfo(socketPath()).permissions() & kOthersAndGroup);
    EXPECT_FALSE(QFileInfo(runtimeFolder() + "/sentrel").permissions() & kOthersAndGroup);

    expectSecondaryReopens(primary);
    expectSecondaryReopens(primary);
    EXPECT_EQ(primary.state(), QProcess::Running);
}

// Anything running as the user can connect and say nothing. However many do, with the running instance short
// of descriptors or not, its socket stays and a second start still reaches it; a connection that says nothing
// is dropped after a short time.
TEST_F(InstanceGuardProcesses, SilentConnectionsNeitherSilenceNorEndTheRunningInstance) {
    const struct {
        const char* label;
        int spareDescriptors; // beyond those the probe has open once it listens
    } cases[] = {{"descriptors to spare", 200}, {"one descriptor to spare", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QProcess& primary = startProbe();
        ASSERT_EQ(nextLine(primary), "primary");
        const qsizetype listening = openDescriptors(primary.processId()).size();
        const rlim_t leaving = limitLeaving(primary.processId(), c.spareDescriptors);
        const rlimit limit{leaving, leaving};
        ASSERT_EQ(::prlimit(pid_t(primary.processId()), RLIMIT_NOFILE, &limit, nullptr), 0);

        std::vector<std::unique_ptr<SilentConnection>> flood;
        for (int i = 0; i < 300; ++i) {
            flood.push_back(std::make_unique<SilentConnection>(socketPath()));
            ASSERT_TRUE(flood.back()->connected()) << i;
        }
        EXPECT_TRUE(flood.front()->closedByPeer(10000));
        EXPECT_TRUE(QFileInfo::exists(socketPath()));
        expectSecondaryReopens(primary);
        EXPECT_LT(openDescriptors(primary.processId()).size(), listening + 20) << "only a few connections are held";
        const SilentConnection late(socketPath());
        EXPECT_TRUE(late.closedByPeer(10000));

        primary.kill();
        primary.waitForFinished();
    }
}

// A client that connects and closes in a loop neither stalls the running instance nor grows its memory: its
// timers still fire and a second start is still answered while the flood goes on, and it holds no more
// descriptors or memory for it afterwards.
TEST_F(InstanceGuardProcesses, AConnectionFloodStallsNothingAndCostsNoMemory) {
    QProcess& primary = startProbe({QStringLiteral("--ticks")});
    ASSERT_EQ(nextLine(primary), "primary");
    ASSERT_TRUE(nextTick(primary, 10000));
    const qsizetype listening = openDescriptors(primary.processId()).size();
    const qint64 before = residentKb(primary.processId());
    ASSERT_GT(before, 0);

    ConnectionFlood flood(socketPath(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flood.connections() > 5000; }, 30000));
    primary.readAll();
    // Ticks keep coming while the flood makes many thousands of connections.
    const long atFirstTick = flood.connections();
    int ticks = 0;
    while (ticks < 10 || flood.connections() < atFirstTick + 100000) {
        ASSERT_TRUE(nextTick(primary, 5000)) << "the event loop is stalled after " << ticks << " ticks, "
                                             << flood.connections() - atFirstTick << " connections";
        ++ticks;
    }
    expectSecondaryReopens(primary);
    const long flooded = flood.connections();
    flood.stop();

    ASSERT_TRUE(nextTick(primary, 10000));
    EXPECT_LT(openDescriptors(primary.processId()).size(), listening + 20);
    EXPECT_LT(residentKb(primary.processId()), before + 20 * 1024) << flooded << " connections";
}

// The running instance's lock, not its socket, says that it runs: a second start never becomes a second
// instance, also when the socket has gone.
TEST_F(InstanceGuardProcesses, SecondStartNeverBecomesASecondInstance) {
    QProcess& primary = startProbe();
    ASSERT_EQ(nextLine(primary), "primary");
    ASSERT_TRUE(QFile::remove(socketPath()));

    QProcess& secondary = startProbe();
    ASSERT_TRUE(secondary.waitForFinished(30000));
    EXPECT_EQ(secondary.readAllStandardOutput().trimmed(), "secondary");
    EXPECT_EQ(primary.state(), QProcess::Running);
}

TEST_F(InstanceGuardProcesses, TakesOverTheSocketOfAnInstanceThatDied) {
    QProcess& killed = startProbe();
    ASSERT_EQ(nextLine(killed), "primary");
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(socketPath())) << "the killed instance should leave its socket behind";

    QProcess& successor = startProbe();
    ASSERT_EQ(nextLine(successor), "primary");
    expectSecondaryReopens(successor);
}

// Without XDG_RUNTIME_DIR the socket goes to a per-user folder in the shared temporary folder, which must
// be ours alone; anything else found at that path makes the program run unguarded rather than trust it.
TEST(InstanceGuard, UsesOnlyAPrivateFolderInTheTemporaryFolder) {
    struct Case {
        const char* label;
        void (*prepare)(const QString& folder, const QString& spare);
        bool listening;
    };
    const Case cases[] = {
        {"created here", [](const QString&, const QString&) {}, true},
        {"open to others",
         [](const QString& folder, const QString&) {
             QDir().mkpath(folder);
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
         },
         false},
        {"symbolic link",
         [](const QString& folder, const QString& spare) {
             QDir().mkpath(spare);
             QFile::setPermissions(spare, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             QFile::link(spare, folder);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempHome home;
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QString());
        const ScopedVariable temp("TMPDIR", home.path());
        QFile owner(home.path() + "/owner");
        ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
        const QString folder = home.path() + "/sentrel-" + QString::number(QFileInfo(owner).ownerId());
        c.prepare(folder, home.path() + "/spare");

        InstanceGuard guard("sentrel");
        EXPECT_TRUE(guard.claim());
        EXPECT_EQ(guard.isListening(), c.listening);
        EXPECT_EQ(QFileInfo::exists(folder + "/instance"), c.listening);
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/spare/instance"));
        if (c.listening) {
            EXPECT_FALSE(QFileInfo(folder).permissions() & kOthersAndGroup);
        }
    }
}
