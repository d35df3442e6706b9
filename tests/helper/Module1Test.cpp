#include "helper/Module1.h"

#include "ProgramFolder.h"
#include "helper/MyNSKeyValueObserverMBS.h"
#include "platform/Services.h"
#include "mock/FakeProcessTable.h"
#include "support/ShortIntervals.h"
#include "support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrix;

namespace {

class Module1Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::Services::reset();
        Module1::reset();
    }
    void TearDown() override {
        Module1::reset();
        platform::Services::reset();
    }

    Module1::Config quickConfig() const {
        Module1::Config config;
        config.mainProgram = folder.sentrel();
        config.lookUpAttempts = 3;
        return config;
    }

    TempHome home;
    ShortIntervals intervals;
    ProgramFolder folder;
};

} // namespace

TEST_F(Module1Test, WatchesTheRunningMainProgramWithoutLaunchingAnother) {
    const qint64 running = folder.start(folder.sentrel());
    ASSERT_TRUE(waitUntil([&] {
        return folder.running(folder.sentrel()) == QList<qint64>{running} && folder.starts() == QList<qint64>{running};
    }));
    Module1::setConfig(quickConfig());

    Module1::initialiseObserver();
    ASSERT_NE(Module1::n, nullptr);
    EXPECT_EQ(Module1::n->pid(), running);
    EXPECT_EQ(folder.starts(), QList<qint64>{running});
}

TEST_F(Module1Test, WatchesTheProcessItLaunched) {
    Module1::setConfig(quickConfig());

    Module1::initialiseObserver();
    ASSERT_TRUE(waitUntil([&] { return Module1::n != nullptr && folder.starts().size() == 1; }));
    EXPECT_EQ(Module1::n->pid(), folder.starts().first());
}

// A launched main program that is never seen running: looked for again a few times, then given up.
TEST_F(Module1Test, GivesUpAfterTheAllowedLookUps) {
    platform::Services::setProcessTable(std::make_unique<platform::FakeProcessTable>());
    Module1::setConfig(quickConfig());

    Module1::initialiseObserver();
    ASSERT_TRUE(waitUntil([&] { return folder.starts().size() == 4; }));
    QTest::qWait(1000);
    EXPECT_EQ(folder.starts().size(), 4) << "the first launch and one for each of the 3 further look-ups";
    EXPECT_EQ(Module1::n, nullptr);
}

TEST_F(Module1Test, StaysIdleWhenTheMainProgramCannotBeLaunched) {
    Module1::Config config = quickConfig();
    config.mainProgram = folder.path() + "/missing";
    Module1::setConfig(config);

    Module1::initialiseObserver();
    EXPECT_EQ(Module1::n, nullptr);
    EXPECT_TRUE(Module1::runningApp.isEmpty());
    EXPECT_FALSE(Module1::launchMainApp());
}
