#include "support/TestRun.h"

#include "app/Sentrel.h"
#include "core/FileTypes.h"
#include "platform/Services.h"
#include "mock/FakeLoginItems.h"
#include "mock/FakeWorkspace.h"
#include "support/OpenWindowsCheck.h"
#include "support/OpenedUrls.h"
#include "app/SharedState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

void useOffscreenDesktopScreen(const QString& folder) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") {
        return;
    }
    QFile config(QDir(folder).filePath(QStringLiteral("offscreen-screens.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
}

int runTests(int argc, char** argv) {
    Sentrel app(argc, argv);
    FileTypes::_Initialize();
    // Launches are watched for real only by the tests that install the real watcher: a test that starts
    // processes of its own must not meet a lock window it did not expect. These stay the backends whatever
    // a test resets.
    platform::Services::setBackend<platform::Workspace>([] { return std::make_unique<platform::FakeWorkspace>(); });
    // Likewise the login helper: the real one would start the programs built beside the tests.
    platform::Services::setBackend<platform::LoginItems>([] { return std::make_unique<platform::FakeLoginItems>(); });
    OpenedUrls::install();
    ::testing::InitGoogleTest(&argc, argv);
    // The test program is run whole as well as one test at a time: each test cleans up its windows.
    ::testing::UnitTest::GetInstance()->listeners().Append(new OpenWindowsCheck);
    const int result = RUN_ALL_TESTS();
    // The shared state holds Qt objects: let them go while the application object still exists.
    SharedState::resetAll();
    return result;
}
