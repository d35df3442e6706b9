// The camera backend on a machine without a camera, and the access that device files give.
#include "platform/linux/QtCamera.h"

#include <QDir>
#include <QFile>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The status the probe reports for `folder`, asked as an ordinary user: root opens every file.
int statusAsOrdinaryUser(const QString& probe, const QString& folder) {
    QProcess process;
    if (::getuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty()) {
            return -2;
        }
        process.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), probe, folder});
    } else {
        process.start(probe, {folder});
    }
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return -1;
    }
    return process.readAllStandardOutput().trimmed().toInt();
}

} // namespace

TEST(QtCamera, NoCameraIsReportedCleanly) {
    QTemporaryDir devices;
    platform::QtCamera camera(devices.path());
    EXPECT_EQ(camera.authorizationStatus(), platform::Camera::NotDetermined);

    QSignalSpy answered(&camera, &platform::Camera::accessAnswered);
    camera.requestAccess();
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_FALSE(answered.first().first().toBool());

    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    const auto capture = camera.newCapture();
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->open());
    capture->stopRunning(); // harmless on a capture that never opened
    EXPECT_FALSE(capture->hasVideoConnection());
}

TEST(QtCamera, StatusFollowsWhatTheDeviceFilesAllow) {
    struct Case {
        const char* what;
        bool device;
        QFile::Permissions permissions;
        int expected;
    };
    const Case cases[] = {
        {"no device", false, {}, platform::Camera::NotDetermined},
        {"device the user may not open", true, {}, platform::Camera::Denied},
        {"device the user may open", true,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
             QFile::WriteOther,
         platform::Camera::Authorized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder and the probe must be reachable by the other user.
        QTemporaryDir root;
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(root.path(), open);
        const QString probe = root.filePath(QStringLiteral("camera_probe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CAMERA_PROBE_PATH), probe));
        QFile::setPermissions(probe, open);
        const QString devices = root.filePath(QStringLiteral("dev"));
        QDir().mkpath(devices);
        QFile::setPermissions(devices, open);
        if (c.device) {
            QFile device(QDir(devices).filePath(QStringLiteral("video0")));
            ASSERT_TRUE(device.open(QIODevice::WriteOnly));
            device.close();
            device.setPermissions(c.permissions);
        }
        const int status = statusAsOrdinaryUser(probe, devices);
        if (status == -2) {
            GTEST_SKIP() << "running as root without setpriv";
        }
        EXPECT_EQ(status, c.expected);
    }
}
