#include "platform/Services.h"

#include "platform/DesktopServices.h"
#include "mock/FakeDesktop.h"
#include "mock/FakeLoginItems.h"
#include "mock/FakeProcessControl.h"
#include "mock/FakeSystemInfo.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/SignalProcessControl.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Services, InstalledDoublesReplaceTheBackendsUntilReset) {
    Services::reset();
    EXPECT_NE(dynamic_cast<LinuxSystemInfo*>(&Services::systemInfo()), nullptr);
    EXPECT_NE(dynamic_cast<SignalProcessControl*>(&Services::processControl()), nullptr);

    Services::setSystemInfo(std::make_unique<FakeSystemInfo>("SERIAL-1"));
    auto control = std::make_unique<FakeProcessControl>();
    FakeProcessControl* fakeControl = control.get();
    Services::setProcessControl(std::move(control));

    EXPECT_EQ(Services::systemInfo().serialNumber(), "SERIAL-1");
    EXPECT_TRUE(Services::processControl().send(4242, ProcessControl::Signal::Stop));
    EXPECT_FALSE(Services::processControl().send(1, ProcessControl::Signal::Terminate));
    const QList<FakeProcessControl::Call> expected = {{4242, ProcessControl::Signal::Stop},
                                                      {1, ProcessControl::Signal::Terminate}};
    EXPECT_EQ(fakeControl->calls(), expected);

    Services::reset();
    EXPECT_NE(dynamic_cast<LinuxSystemInfo*>(&Services::systemInfo()), nullptr);
    EXPECT_NE(dynamic_cast<SignalProcessControl*>(&Services::processControl()), nullptr);
}

// One reset for every kind of service: the desktop's doubles and factories go with the platform's, while an
// object of the program that attached itself stays until it detaches, and a test program's chosen backend is
// what reset comes back to.
TEST(Services, OneResetForEveryServiceButAttachedObjects) {
    struct Attached {
        int value = 7;
    } object;
    Services::attach<Attached>(&object);
    const auto record = std::make_shared<fake::DesktopRecord>();
    Services::setCamera(std::make_unique<fake::FakeCamera>(record, Camera::Authorized));
    Services::setHotKeyFactory([record] { return std::make_unique<fake::FakeHotKey>(record); });
    Services::setLoginItems(std::make_unique<FakeLoginItems>());
    EXPECT_NE(dynamic_cast<fake::FakeCamera*>(&Services::camera()), nullptr);
    EXPECT_NE(dynamic_cast<fake::FakeHotKey*>(Services::newHotKey().get()), nullptr);

    Services::reset();
    EXPECT_EQ(Services::find<Camera>(), nullptr);
    EXPECT_EQ(Services::find<Services::HotKeyFactory>(), nullptr);
    // The test programs keep the login helper a double whatever a test resets.
    EXPECT_NE(dynamic_cast<FakeLoginItems*>(&Services::loginItems()), nullptr);
    ASSERT_EQ(Services::find<Attached>(), &object);

    Services::detach<Attached>(&object);
    EXPECT_EQ(Services::find<Attached>(), nullptr);
}
