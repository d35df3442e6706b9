// The leak suppressions for third-party code (cmake/SanitizerDefaults.cpp) hold for the GStreamer device
// providers the machine has, and never hide a leak that Sentrel's own code allocated.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString errors;
};

ProbeRun runLeakProbe(const QStringList& arguments) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(LEAK_PROBE_PATH), arguments);
    if (!probe.waitForFinished(120000)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromLocal8Bit(probe.readAllStandardError())};
}

} // namespace

TEST(LeakSuppressions, HideTheDeviceProvidersLeaksButNeverOurOwn) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "needs a build with AddressSanitizer";
#endif
    const ProbeRun clean = runLeakProbe({});
    EXPECT_EQ(clean.exitCode, 0) << clean.errors.toStdString();
    EXPECT_FALSE(clean.errors.contains(QLatin1String("LeakSanitizer"))) << clean.errors.toStdString();

    const ProbeRun leaking = runLeakProbe({QStringLiteral("--leak")});
    EXPECT_NE(leaking.exitCode, 0);
    EXPECT_TRUE(leaking.errors.contains(QLatin1String("LeakSanitizer: detected memory leaks")))
        << leaking.errors.toStdString();
    EXPECT_TRUE(leaking.errors.contains(QLatin1String("leakOnPurpose"))) << leaking.errors.toStdString();
}
