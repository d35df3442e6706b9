#include "platform/linux/OpenLookup.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sched.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <optional>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

using Clock = OpenLookup::Clock;

// A look-up on a clock of the test's own, which only the looks move on: every look takes `lookTakes`, and the
// one numbered `holdAtLook` (from 1, counted per begin()) holds a launch.
class FakeClockLookup : public ::testing::Test {
protected:
    OpenLookup lookup{{
        .look = [this] { look(); },
        .lookAtEveryProcess = [this] { ++everyProcessLooks; },
        .now = [this] { return now; },
    }};
    Clock::time_point now = Clock::time_point(1h);
    Clock::duration lookTakes = 1ms;
    std::optional<int> holdAtLook;
    int looks = 0;
    int everyProcessLooks = 0;

    // The looks begin() took.
    int begin() {
        looks = 0;
        lookup.begin();
        return looks;
    }
    // Lets the timer expire at the step due; the looks it took.
    int fire() {
        const int before = looks;
        now = std::max(now, lookup.due());
        lookup.expired();
        return looks - before;
    }

private:
    void look() {
        ++looks;
        now += lookTakes;
        if (holdAtLook == looks) {
            lookup.noteLaunch();
        }
    }
};

struct StepCase {
    const char* name;
    Clock::duration lookTakes;
    std::optional<int> holdAtLook;
    int looksAtBegin;
    Clock::duration firstDue; // after the look-up began
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class OpenLookupSteps : public FakeClockLookup, public ::testing::WithParamInterface<StepCase> {};

// The spin goes on until a launch is held or its time is up, the first step is the first the spin has not
// passed, and the look-up ends after the last step, with a look at every process only when nothing was held.
TEST_P(OpenLookupSteps, SpinsThenStepsFromTheFirstStepNotPassed) {
    const StepCase& step = GetParam();
    lookTakes = step.lookTakes;
    holdAtLook = step.holdAtLook;
    const Clock::time_point start = now;

    EXPECT_EQ(begin(), step.looksAtBegin);
    ASSERT_TRUE(lookup.isRunning());
    EXPECT_EQ(lookup.due() - start, step.firstDue);

    int stepsLeft = 0;
    for (const auto due : OpenLookup::kSteps) {
        stepsLeft += due > step.firstDue ? 1 : 0;
    }
    for (int i = 0; i < stepsLeft; ++i) {
        EXPECT_EQ(fire(), 1) << "step " << i;
        EXPECT_EQ(everyProcessLooks, 0);
    }
    EXPECT_EQ(fire(), 0);
    EXPECT_FALSE(lookup.isRunning());
    EXPECT_EQ(everyProcessLooks, step.holdAtLook ? 0 : 1);
    EXPECT_EQ(fire(), 0); // an expiry left over from the look-up that ended
    EXPECT_EQ(everyProcessLooks, step.holdAtLook ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenLookupSteps,
                         ::testing::Values(StepCase{"HeldAtOnce", 0us, 1, 1, 50us},
                                           StepCase{"HeldAtOnceOnAStep", 50us, 1, 1, 100us},
                                           StepCase{"HeldWhileSpinning", 1ms, 3, 3, 3200us},
                                           StepCase{"NothingHeld", 1ms, std::nullopt, 8, 12800us},
                                           StepCase{"HeldOnlyAfterTheSpin", 1ms, 9, 8, 12800us},
                                           StepCase{"SlowLooksPassEveryStep", 60ms, std::nullopt, 1, 51200us}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct PauseCase {
    const char* name;
    std::vector<Clock::duration> gaps; // between one begin() and the next
    std::vector<std::optional<int>> holdAtLook;
    std::vector<bool> spins;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << c.name;
}

class OpenLookupPause : public FakeClockLookup, public ::testing::WithParamInterface<PauseCase> {};

// Opens that keep finding nothing pause the spin for a while; opens far apart, or one that held a launch
// while spinning, do not count towards the pause.
TEST_P(OpenLookupPause, PausesTheSpinAfterFruitlessOpensInARow) {
    const PauseCase& pause = GetParam();
    for (size_t i = 0; i < pause.gaps.size(); ++i) {
        now += pause.gaps[i];
        holdAtLook = pause.holdAtLook.empty() ? std::nullopt : pause.holdAtLook[i];
        EXPECT_EQ(begin() > 1, pause.spins[i]) << "open " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenLookupPause,
    ::testing::Values(PauseCase{"ThreeFruitlessPauseUntilAfterTheLast",
                                {0ms, 100ms, 100ms, 100ms, 800ms, 200ms, 100ms},
                                {},
                                {true, true, true, false, false, true, true}},
                      PauseCase{"FarApartNeverPause", {0ms, 1100ms, 1100ms, 1100ms}, {}, {true, true, true, true}},
                      PauseCase{"HeldWhileSpinningStartsTheCountAgain",
                                {0ms, 100ms, 100ms, 100ms, 100ms, 100ms},
                                {std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                                {true, true, true, true, true, false}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

std::vector<pid_t> pids(pid_t first, pid_t last) {
    std::vector<pid_t> range(static_cast<size_t>(last - first + 1));
    std::iota(range.begin(), range.end(), first);
    return range;
}

std::vector<pid_t> joined(std::vector<pid_t> a, const std::vector<pid_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct HandedOutCase {
    const char* name;
    pid_t after;
    pid_t last;
    pid_t maxPid;
    std::vector<pid_t> taken;
};

void PrintTo(const HandedOutCase& c, std::ostream* out) {
    *out << c.name;
}

class HandedOut : public ::testing::TestWithParam<HandedOutCase> {};

TEST_P(HandedOut, TakesThePidsHandedOutSinceTheLastTaken) {
    const HandedOutCase& handed = GetParam();
    OpenLookup lookup{{
        .look = [] {},
        .lookAtEveryProcess = [] {},
    }};
    lookup.startAfter(handed.after);
    EXPECT_EQ(lookup.takeHandedOut(handed.last, handed.maxPid), handed.after);
    EXPECT_EQ(lookup.recent(), handed.taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandedOut,
                         ::testing::Values(HandedOutCase{"Some", 100, 105, 32768, pids(101, 105)},
                                           HandedOutCase{"None", 100, 100, 32768, {}},
                                           // Pid 0 and pid_max itself are never handed out.
                                           HandedOutCase{"WrappingAround", 32765, 3, 32768,
                                                         joined(pids(32766, 32767), pids(1, 3))},
                                           HandedOutCase{"TooManyKeepTheNewest", 100, 400, 32768, pids(145, 400)},
                                           HandedOutCase{"NoneTakenBefore", 0, 300, 32768, pids(45, 300)}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The pids of one look-up add up, each once, the newest kMaxRecent of them; its end forgets them, but not the
// last pid taken.
TEST_F(FakeClockLookup, KeepsThePidsHandedOutDuringALookUpUntilItEnds) {
    lookTakes = 0us;
    holdAtLook = 1;
    lookup.startAfter(10);
    begin();
    EXPECT_EQ(lookup.takeHandedOut(20, 30), 10);
    // Handed out again after the pids wrapped: pids 11 to 15 are looked at once.
    EXPECT_EQ(lookup.takeHandedOut(15, 30), 20);
    EXPECT_EQ(lookup.recent(), joined(joined(pids(11, 20), pids(21, 29)), pids(1, 10)));

    lookup.startAfter(0);
    lookup.takeHandedOut(256, 1 << 22);
    lookup.takeHandedOut(512, 1 << 22);
    lookup.takeHandedOut(768, 1 << 22);
    ASSERT_EQ(lookup.recent().size(), OpenLookup::kMaxRecent);
    EXPECT_EQ(lookup.recent().front(), 768 - static_cast<pid_t>(OpenLookup::kMaxRecent) + 1);
    EXPECT_EQ(lookup.recent().back(), 768);

    while (lookup.isRunning()) {
        fire();
    }
    EXPECT_TRUE(lookup.recent().empty());
    EXPECT_EQ(lookup.takeHandedOut(770, 1 << 22), 768);
    EXPECT_EQ(lookup.recent(), pids(769, 770));

    lookup.close();
    EXPECT_TRUE(lookup.recent().empty());
}

// On the real clock and timer: every step is taken once its time has come, the spin leaves the thread the
// CPUs it may use, and after the last step nothing more happens.
TEST(OpenLookup, TakesItsStepsOnItsTimer) {
    std::vector<Clock::time_point> looked;
    int everyProcessLooks = 0;
    OpenLookup lookup{{
        .look = [&] { looked.push_back(Clock::now()); },
        .lookAtEveryProcess = [&] { ++everyProcessLooks; },
    }};
    ASSERT_TRUE(lookup.open());
    cpu_set_t before{};
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    lookup.noteCpus();

    lookup.begin();
    cpu_set_t after{};
    ASSERT_EQ(::sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    ASSERT_FALSE(looked.empty());

    int steps = 0;
    while (lookup.isRunning()) {
        const Clock::time_point due = lookup.due();
        pollfd timer{lookup.timerFd(), POLLIN, 0};
        ASSERT_EQ(::poll(&timer, 1, 60000), 1) << "the timer never expired";
        EXPECT_GE(Clock::now(), due);
        lookup.expired();
        ++steps;
    }
    EXPECT_LE(steps, static_cast<int>(OpenLookup::kSteps.size()));
    EXPECT_EQ(everyProcessLooks, 1);
    lookup.close();
}

} // namespace
