#include "platform/InstanceGuard.h"

#include "support/SilentConnection.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

#include <sys/resource.h>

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

    QProcess& startProbe() {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
        probe->setProcessEnvironment(environment);
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(INSTANCE_PROBE_PATH, {QStringLiteral("sentrel")});
        m_probes.push_back(std::move(probe));
        return *m_probes.back();
    }

    // The probe's next line of output; empty when it ends or stays silent.
    static QByteArray nextLine(QProcess& probe) {
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(10000)) {
                return probe.readAll();
            }
        }
        return probe.readLine().trimmed();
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
