#include "platform/Services.h"

#include "platform/fake/FakeProcessControl.h"
#include "platform/fake/FakeSystemInfo.h"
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
