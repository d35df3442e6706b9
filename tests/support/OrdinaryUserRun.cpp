#include "support/OrdinaryUserRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr uid_t kOrdinaryUser = 65534;
// What setpriv exits with when it cannot execute the program.
constexpr int kCannotExecute = 126;
constexpr int kNotFound = 127;

} // namespace

void runCurrentTestAsOrdinaryUser() {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        GTEST_SKIP() << "setpriv is missing: the cases that close files were not run as an ordinary user";
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + '.' + QString::fromLatin1(test->name());

    // The run's own temporary folder, where the program makes its homes; the caller's may be closed to others.
    QTemporaryDir folder(QStringLiteral("/tmp/sentrel-ordinary-user-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), kOrdinaryUser, kOrdinaryUser), 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    // The run has one test: no sharding to skip it, no report written where only root may write.
    for (const char* variable : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                                 "GTEST_FILTER", "GTEST_REPEAT"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    // The screen this run was given is a file in its own home, which the other user may not read: that run makes its
    // own.
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).startsWith(QStringLiteral("offscreen:"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString id = QString::number(kOrdinaryUser);
    process.start(setpriv, {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                            QStringLiteral("--clear-groups"), QStringLiteral("--"),
                            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + name});
    ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        FAIL() << "as uid " << kOrdinaryUser << " the test did not end:\n" << process.readAll().toStdString();
    }
    const QByteArray output = process.readAll();
    if (process.exitStatus() == QProcess::NormalExit &&
        (process.exitCode() == kCannotExecute || process.exitCode() == kNotFound) && !output.contains("[ RUN      ]")) {
        GTEST_SKIP() << "uid " << kOrdinaryUser << " cannot run the test program, so the cases that close files "
                     << "were not run:\n"
                     << output.toStdString();
    }
    EXPECT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                output.contains("[  PASSED  ] 1 test."))
        << "as uid " << kOrdinaryUser << ":\n"
        << output.toStdString();
}
