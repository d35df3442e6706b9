#include "platform/linux/ProcReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

// The fields after the command name are counted from its closing parenthesis: a field taken one off would
// give the process group for the parent or the session.
TEST(ProcReaderStat, GivesParentSessionAndStateOfAProcess) {
    const ProcReader proc;
    const std::optional<ProcReader::Stat> stat = proc.stat(::getpid());
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->parent, ::getppid());
    EXPECT_EQ(stat->session, ::getsid(0));
    EXPECT_EQ(stat->state, 'R');
    EXPECT_GT(stat->startTime, 0ULL);
    EXPECT_FALSE(proc.stat(0));
}
