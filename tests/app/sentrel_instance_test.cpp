#include "support/ProcFigures.h"
#include "support/SilentConnection.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/resource.h>

#ifndef SENTREL_EXECUTABLE
#error "SENTREL_EXECUTABLE must name the built program"
#endif

namespace {

QProcessEnvironment programEnvironment(const TempHome& home, const QString& runtimeDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.configHome());
    env.insert("XDG_DATA_HOME", home.dataHome());
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

bool waitFor(const std::function<bool()>& condition, int ms = 15000) {
    return QTest::qWaitFor(condition, ms);
}

// The soft limit on open files of a running process.
qint64 openFilesLimit(qint64 pid) {
    return procFigure(pid, "limits", "Max open files");
}

void endProgram(QProcess& program) {
    program.terminate();
    program.waitForFinished(5000);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace

// A second start finds the running program, hands over and leaves, while the first keeps running.
TEST(SentrelProgram, SecondStartHandsOverToTheRunningOne) {
    TempHome home;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment env = programEnvironment(home, runtime.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(SENTREL_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(runtime.path() + "/sentrel/instance"); }))
        << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(SENTREL_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
    if (first.state() != QProcess::NotRunning) {
        first.kill();
        first.waitForFinished();
    }
}

// More silent connections than the 1024 files a desktop session allows by default: the running program raises
// its own limit, keeps only a few of them, and a second start still hands over to it.
TEST(SentrelProgram, SilentConnectionsLeaveTheRunningOneAnswering) {
    constexpr int kConnections = 1100;
    constexpr rlim_t kSessionDefault = 1024;
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max < rlim_t(kConnections) + 200) {
        GTEST_SKIP() << "this test needs " << kConnections + 200 << " open files";
    }
    const rlimit raised{own.rlim_max, own.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);

    TempHome home;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment env = programEnvironment(home, runtime.path());
    const QString socketPath = runtime.path() + "/sentrel/instance";

    QProcess first;
    first.setProcessEnvironment(env);
    const rlim_t hard = std::min<rlim_t>(own.rlim_max, 4 * kSessionDefault);
    first.setChildProcessModifier([hard] {
        const rlimit session{kSessionDefault, hard};
        ::setrlimit(RLIMIT_NOFILE, &session);
    });
    first.start(QStringLiteral(SENTREL_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(socketPath); })) << first.readAllStandardError().toStdString();
    EXPECT_EQ(openFilesLimit(first.processId()), qint64(hard));

    std::vector<std::unique_ptr<SilentConnection>> flood;
    for (int i = 0; i < kConnections; ++i) {
        flood.push_back(std::make_unique<SilentConnection>(socketPath));
        ASSERT_TRUE(flood.back()->connected()) << "connection " << i;
    }

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(SENTREL_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second start became a second instance";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(socketPath));

    endProgram(second);
    endProgram(first);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);
}
