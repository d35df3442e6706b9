#include "helper/Relauncher.h"

#include "ProgramFolder.h"
#include "helper/MainProgramObserver.h"
#include "platform/Services.h"
#include "mock/FakeProcessTable.h"
#include "support/ShortIntervals.h"
#include "support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrix;

namespace {

class RelauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::Services::reset();
        Relauncher::reset();
    }
    void TearDown() override {
        Relauncher::reset();
        platform::Services::reset();
    }

    Relauncher::Config quickConfig() const {
        Relauncher::Config config;
        config.mainProgram = folder.sentrel();
        config.lookUpAttempts = 3;
        return config;
    }

    TempHome home;
    ShortIntervals intervals;
    ProgramFolder folder;
};

} // namespace

TEST_F(RelauncherTest, WatchesTheRunningMainProgramWithoutLaunchingAnother) {
    const qint64 running = folder.start(folder.sentrel());
    ASSERT_TRUE(waitUntil([&] {
        return folder.running(folder.sentrel()) == QList<qint64>{running} && folder.starts() == QList<qint64>{running};
    }));
    Relauncher::setConfig(quickConfig());

    Relauncher::initialiseObserver();
    ASSERT_NE(Relauncher::n, nullptr);
    EXPECT_EQ(Relauncher::n->pid(), running);
    EXPECT_EQ(folder.starts(), QList<qint64>{running});
}

TEST_F(RelauncherTest, WatchesTheProcessItLaunched) {
    Relauncher::setConfig(quickConfig());

    Relauncher::initialiseObserver();
    ASSERT_TRUE(waitUntil([&] { return Relauncher::n != nullptr && folder.starts().size() == 1; }));
    EXPECT_EQ(Relauncher::n->pid(), folder.starts().first());
}

// A launched main program that is never seen running: looked for again a few times, then given up.
TEST_F(RelauncherTest, GivesUpAfterTheAllowedLookUps) {
    platform::Services::setProcessTable(std::make_unique<platform::FakeProcessTable>());
    Relauncher::setConfig(quickConfig());

    Relauncher::initialiseObserver();
    ASSERT_TRUE(waitUntil([&] { return folder.starts().size() == 4; }));
    QTest::qWait(1000);
    EXPECT_EQ(folder.starts().size(), 4) << "the first launch and one for each of the 3 further look-ups";
    EXPECT_EQ(Relauncher::n, nullptr);
}

TEST_F(RelauncherTest, StaysIdleWhenTheMainProgramCannotBeLaunched) {
    Relauncher::Config config = quickConfig();
    config.mainProgram = folder.path() + "/missing";
    Relauncher::setConfig(config);

    Relauncher::initialiseObserver();
    EXPECT_EQ(Relauncher::n, nullptr);
    EXPECT_TRUE(Relauncher::runningApp.isEmpty());
    EXPECT_FALSE(Relauncher::launchMainApp());
}
