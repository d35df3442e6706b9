#include "platform/linux/ProcStat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using namespace platform;

namespace {

struct StatCase {
    const char* what;
    std::string_view text;
    bool valid;
    std::string_view command;
    char state;
    std::optional<long long> parent;
    std::optional<long long> startTime;
};

// Whole lines as the kernel writes them, and the damaged or cut-off reads a caller may be handed. A command name
// may hold what looks like the fields after it; a field taken from the wrong place gives the process group for the
// parent, or a running process for a stopped one.
const StatCase kCases[] = {
    {"plain", "42 (sleep) S 7 42 42 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 9876 1 2\n", true, "sleep", 'S', 7, 9876},
    {"a name with blanks and parentheses", "42 (a) T 1 (b) R 7 42 42 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 9876 1\n",
     true, "a) T 1 (b", 'R', 7, 9876},
    {"a name that is a closing parenthesis", "42 ()) t 9 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 1\n", true, ")", 't', 9,
     5},
    {"an empty name", "42 () Z 3 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 6\n", true, "", 'Z', 3, 6},
    {"cut off after the state", "42 (sleep) S", true, "sleep", 'S', std::nullopt, std::nullopt},
    {"cut off before the start time", "42 (sleep) S 7 42 42 0\n", true, "sleep", 'S', 7, std::nullopt},
    {"cut off after the name", "42 (sleep)", true, "sleep", 0, std::nullopt, std::nullopt},
    {"a state of more than a letter", "42 (sleep) SS 7\n", true, "sleep", 0, 7, std::nullopt},
    {"a parent that is no number", "42 (sleep) S 7x 42\n", true, "sleep", 'S', std::nullopt, std::nullopt},
    {"no name", "42 sleep S 7 42\n", false, "", 0, std::nullopt, std::nullopt},
    {"a name never closed", "42 (sleep S 7 42\n", false, "", 0, std::nullopt, std::nullopt},
    {"a closing parenthesis before the opening one", "42 )sleep( S 7\n", false, "", 0, std::nullopt, std::nullopt},
    {"nothing read", "", false, "", 0, std::nullopt, std::nullopt},
};

} // namespace

TEST(ProcStat, ReadsTheFieldsAfterTheLastClosingParenthesis) {
    for (const StatCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const ProcStat stat(c.text);
        EXPECT_EQ(stat.isValid(), c.valid);
        EXPECT_EQ(stat.command(), c.command);
        EXPECT_EQ(stat.state(), c.state);
        EXPECT_EQ(stat.number(4), c.parent);
        EXPECT_EQ(stat.number(22), c.startTime);
    }
}

// Fields before the state are the pid and the name, which number() does not give: the pid is known to every
// caller, and the name is no number.
TEST(ProcStat, GivesNoFieldBeforeTheState) {
    const ProcStat stat("42 (7) S 1\n");
    EXPECT_EQ(stat.field(1), "");
    EXPECT_EQ(stat.field(2), "");
    EXPECT_EQ(stat.number(2), std::nullopt);
    EXPECT_EQ(stat.field(3), "S");
    EXPECT_EQ(stat.field(5), "");
}
