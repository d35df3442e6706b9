#include "platform/linux/KnownProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A child process that runs this program (between its fork and an exec that never comes) or, given one, another
// program; killed and reaped when it goes.
class Child {
public:
    explicit Child(const char* program = nullptr) : m_pid(::fork()) {
        if (m_pid == 0) {
            if (program) {
                ::execl(program, program, "60", static_cast<char*>(nullptr));
            }
            ::pause();
            ::_exit(0);
        }
    }
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

class KnownProcessesTest : public ::testing::Test {
protected:
    // The identity of what `pid` runs, once it runs something other than this program.
    FileId programOf(pid_t pid, bool other) const {
        const std::optional<FileId> own = proc.identity(::getpid());
        for (int i = 0; i < 500; ++i) {
            const std::optional<FileId> id = proc.identity(pid);
            if (id && (!other || id != own)) {
                return *id;
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "process " << pid << " shows no program";
        return {};
    }

    ProcReader proc;
    std::vector<std::pair<pid_t, FileId>> examined;
    KnownProcesses known{proc,
                         ::getuid(),
                         {
                             .examine = [this](pid_t pid, const FileId& id) { examined.emplace_back(pid, id); },
                             .mayRunAnotherScript = [](pid_t, const FileId&) { return false; },
                             .unreadable = [](pid_t) { return false; },
                         }};
};

} // namespace

// A pid handed out anew may still name the process known by it (the kernel skips live pids): forgetting it
// would have the watcher judge an old process as a new launch. A record of an earlier process of that pid is
// forgotten, with its pending looks, whether the range handed out is short or long.
TEST_F(KnownProcessesTest, ForgetsOnlyWhatBelongsToAnEarlierProcessOfAPid) {
    const Child child;
    const pid_t pid = child.pid();
    const FileId id = programOf(pid, false);
    const std::optional<ProcReader::Stat> stat = proc.stat(pid);
    ASSERT_TRUE(stat);

    const struct {
        const char* what;
        pid_t from;
    } ranges[] = {{"a short range", pid - 1}, {"a range around the whole pid space", pid + 10}};
    for (const auto& [what, from] : ranges) {
        SCOPED_TRACE(what);
        const struct {
            const char* record;
            FileId runs;
            unsigned long long seenAt;
            bool launch;
            bool stale;
        } cases[] = {
            {"the process as it is", id, known.seenNow().seenAt, false, false},
            {"a process seen before this one started", id, stat->startTime - 1, false, true},
            {"a process that ran another program", FileId{id.device, id.inode + 1}, known.seenNow().seenAt, false,
             true},
            {"a launch, forgotten through its pidfd alone", FileId{id.device, id.inode + 1}, 0, true, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.record);
            known.clear();
            KnownProcesses::Known record = known.seenNow(c.runs, true);
            record.seenAt = c.seenAt;
            record.launch = c.launch;
            record.pendingLooks = 3;
            known.record(pid, record);
            ASSERT_EQ(known.pending().count(pid), 1U);
            known.forgetStale(from, pid);
            EXPECT_EQ(known.contains(pid), !c.stale);
            EXPECT_EQ(known.pending().count(pid), c.stale ? 0U : 1U);
        }
    }
}

// A young process is looked at again on a few sweeps only, unless it still runs its parent's program (a fork
// before its exec), which is looked at for longer; the looks of a lookup after an open do not count down.
TEST_F(KnownProcessesTest, LooksAgainAtAYoungProcessForAsLongAsItMayStillChange) {
    const Child forked;
    const Child executed("/bin/sleep");
    for (const Child* child : {&forked, &executed}) {
        known.record(child->pid(), known.seenNow(programOf(child->pid(), child == &executed), true));
        known.lookAgainWhileYoung(child->pid());
    }
    for (int look = 0; look < 5; ++look) {
        known.lookAgain(false);
    }
    EXPECT_TRUE(known.isLookedAgain(executed.pid()));
    for (int sweep = 0; sweep < KnownProcesses::kYoungLooks; ++sweep) {
        known.lookAgain(true);
    }
    EXPECT_FALSE(known.isLookedAgain(executed.pid()));
    EXPECT_TRUE(known.isLookedAgain(forked.pid()));
    for (int sweep = 1; sweep < KnownProcesses::kForkedLooks; ++sweep) {
        known.lookAgain(true);
    }
    EXPECT_TRUE(known.isLookedAgain(forked.pid()));
    known.lookAgain(true);
    EXPECT_FALSE(known.isLookedAgain(forked.pid())) << "its looks are renewed once";
    EXPECT_TRUE(examined.empty());
}

// A process looked at again that runs another program than the one it was known by is judged, at once.
TEST_F(KnownProcessesTest, HasAProcessThatRunsAnotherProgramJudged) {
    const Child executed("/bin/sleep");
    const FileId runs = programOf(executed.pid(), true);
    known.record(executed.pid(), known.seenNow(FileId{runs.device, runs.inode + 1}, true));
    known.lookAgainWhileYoung(executed.pid());
    known.lookAgain(false);
    ASSERT_EQ(examined.size(), 1U);
    EXPECT_EQ(examined[0].first, executed.pid());
    EXPECT_EQ(examined[0].second, runs);
}

// Ends and vanished processes forget what was known, launches apart: a launch is forgotten through its pidfd.
TEST_F(KnownProcessesTest, ForgetsEndedAndVanishedProcessesButNotLaunches) {
    KnownProcesses::Known pending = known.seenNow();
    pending.pendingLooks = 2;
    KnownProcesses::Known launch = known.seenNow();
    launch.launch = true;
    for (auto forget : {+[](KnownProcesses& k) {
                            k.forgetEnded(100);
                            k.forgetEnded(101);
                        },
                        +[](KnownProcesses& k) {
                            k.forgetGone({7, 102});
                        }}) {
        known.clear();
        known.record(100, pending);
        known.record(101, launch);
        known.record(102, known.seenNow());
        forget(known);
        EXPECT_FALSE(known.contains(100));
        EXPECT_EQ(known.pending().count(100), 0U);
        EXPECT_TRUE(known.contains(101));
    }
    EXPECT_TRUE(known.contains(102));
}
