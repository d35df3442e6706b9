// The judge of a learning launch against the process timelines real applications show (measured with
// strace): what a wrapper becomes, what a launcher starts, and the helpers that are not the application.
#include "platform/linux/LaunchJudge.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr pid_t kRoot = 100;
constexpr qint64 kNever = -1;

struct Step {
    enum What { Start, Exec, End, Tick };
    qint64 at;
    What what;
    pid_t pid;
    pid_t parent = 0;        // Start
    QString executable = {}; // Exec
    std::vector<std::string> arguments = {};
};

struct Timeline {
    const char* name;
    std::vector<Step> steps;
    qint64 decidedAt; // when the application is certain; kNever: only the conclusion tells
    QString application;
};

Step exec(qint64 at, pid_t pid, const QString& executable, std::vector<std::string> arguments = {}) {
    if (arguments.empty()) {
        arguments = {executable.toStdString()};
    }
    return {at, Step::Exec, pid, 0, executable, std::move(arguments)};
}

Step start(qint64 at, pid_t pid, pid_t parent) {
    return {at, Step::Start, pid, parent};
}

Step end(qint64 at, pid_t pid) {
    return {at, Step::End, pid};
}

Step tick(qint64 at) {
    return {at, Step::Tick, 0};
}

class LaunchJudgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_script = m_dir.filePath("wrapper");
        m_app = m_dir.filePath("app.py");
        for (const QString& path : {m_script, m_app}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    Step shell(qint64 at) const { return exec(at, kRoot, "/usr/bin/dash", {"/bin/sh", m_script.toStdString()}); }

    void play(const Timeline& timeline) {
        SCOPED_TRACE(timeline.name);
        LaunchJudge judge(kRoot, m_script);
        for (const Step& step : timeline.steps) {
            if (step.what == Step::Start) {
                judge.started(step.pid, step.parent, step.at);
            } else if (step.what == Step::Exec) {
                judge.executed(step.pid, step.executable, step.arguments, m_dir.path(), step.at);
            } else if (step.what == Step::End) {
                judge.ended(step.pid, step.at);
            } else {
                judge.tick(step.at);
            }
            if (timeline.decidedAt == kNever || step.at < timeline.decidedAt) {
                ASSERT_FALSE(judge.decision()) << "decided at " << step.at;
            }
        }
        if (timeline.decidedAt == kNever) {
            judge.tick(60000);
            EXPECT_FALSE(judge.decision());
            EXPECT_EQ(judge.conclusion(), timeline.application);
            return;
        }
        judge.tick(timeline.decidedAt - 1);
        if (timeline.steps.back().at < timeline.decidedAt) {
            EXPECT_FALSE(judge.decision());
        }
        judge.tick(timeline.decidedAt);
        ASSERT_TRUE(judge.decision());
        EXPECT_EQ(*judge.decision(), timeline.application);
    }

    QTemporaryDir m_dir;
    QString m_script;
    QString m_app;
};

TEST_F(LaunchJudgeTest, TheWrappersProgramIsWhatItsOwnProcessBecomes) {
    const qint64 window = LaunchJudge::kLauncherMs;
    const std::vector<Timeline> timelines = {
        // A wrapper runs tools in subshells, then executes the program, which runs on.
        {"wrapper",
         {shell(0), start(1, 101, kRoot), exec(2, 101, "/usr/bin/uname"), end(3, 101), start(4, 102, kRoot),
          exec(5, 102, "/usr/bin/grep"), end(9, 102), exec(10, kRoot, "/opt/app/app")},
         10 + window,
         "/opt/app/app"},
        // Through env and a second script.
        {"env and a nested script",
         {shell(0), exec(1, kRoot, "/usr/bin/env", {"env", "A=1", "sh", "/x"}),
          exec(2, kRoot, "/usr/bin/bash", {"bash", "/x"}), exec(3, kRoot, "/opt/app/app")},
         3 + window,
         "/opt/app/app"},
        // The program ends at once, as one does without a display.
        {"program that ends", {shell(0), exec(10, kRoot, "/opt/app/app"), end(300, kRoot)}, 300, "/opt/app/app"},
        // An interpreter: its script, decided at the exec itself, by name or from the working folder.
        {"interpreter",
         {shell(0), exec(10, kRoot, "/usr/bin/python3.11", {"python3", "-s", m_app.toStdString()})},
         10,
         m_app},
        {"interpreter, relative script",
         {shell(0), exec(10, kRoot, "/usr/bin/python3.11", {"python3", "app.py"})},
         10,
         m_app},
        // Renamed by "exec -a": judged by what runs.
        {"interpreter under another name",
         {shell(0), exec(10, kRoot, "/usr/bin/python3.11", {"my-tool", m_app.toStdString()})},
         10,
         m_app},
        {"interpreter without a script",
         {shell(0), exec(10, kRoot, "/usr/bin/python3.11", {"python3", "-c", "pass"})},
         10,
         m_script},
    };
    for (const Timeline& timeline : timelines) {
        play(timeline);
    }
}

TEST_F(LaunchJudgeTest, ALaunchersProgramIsTheOneItStartsAndHelpersAreNot) {
    const qint64 window = LaunchJudge::kLauncherMs;
    const qint64 settle = LaunchJudge::kSettleMs;
    const std::vector<Timeline> timelines = {
        // An office suite: the launcher starts its program, which on the first run only sets up the profile
        // and asks to be started again; the second one runs on, past the launcher's window.
        {"launcher",
         {shell(0), exec(10, kRoot, "/usr/lib/office/oosplash"), start(40, 102, kRoot),
          exec(45, 102, "/usr/lib/office/soffice.bin"), end(800, 102), start(805, 103, kRoot),
          exec(806, 103, "/usr/lib/office/soffice.bin"), tick(10 + window)},
         806 + settle,
         "/usr/lib/office/soffice.bin"},
        // The same on a slow machine: it is started again only after the launcher's window.
        {"slow launcher",
         {shell(0), exec(10, kRoot, "/usr/lib/office/oosplash"), start(40, 102, kRoot),
          exec(45, 102, "/usr/lib/office/soffice.bin"), end(1000, 102), tick(10 + window), start(1700, 103, kRoot),
          exec(1701, 103, "/usr/lib/office/soffice.bin")},
         1701 + settle,
         "/usr/lib/office/soffice.bin"},
        // A launcher that starts its program and ends.
        {"launcher that ends",
         {shell(0), exec(10, kRoot, "/opt/launcher"), start(20, 102, kRoot), exec(21, 102, "/opt/app"), end(30, kRoot)},
         21 + settle,
         "/opt/app"},
        // A browser: a crash reporter started through a process of its own that ends at once, zygotes that
        // run the browser again; the browser ends without a display while the reporter runs on.
        {"browser",
         {shell(0), exec(10, kRoot, "/usr/lib/browser/browser"), start(20, 104, kRoot), start(21, 105, 104),
          exec(22, 105, "/usr/lib/browser/crashpad_handler"), end(23, 104), start(30, 106, kRoot),
          exec(31, 106, "/usr/lib/browser/browser"), end(700, kRoot)},
         700,
         "/usr/lib/browser/browser"},
        {"browser that runs on",
         {shell(0), exec(10, kRoot, "/usr/lib/browser/browser"), start(20, 104, kRoot), start(21, 105, 104),
          exec(22, 105, "/usr/lib/browser/crashpad_handler"), end(23, 104)},
         10 + window,
         "/usr/lib/browser/browser"},
        // A mail program runs a short graphics test as its child, and runs on or ends meanwhile.
        {"short test run",
         {shell(0), exec(10, kRoot, "/usr/lib/mail/mail-bin"), start(20, 107, kRoot),
          exec(21, 107, "/usr/lib/mail/glxtest"), end(150, 107)},
         150 + window,
         "/usr/lib/mail/mail-bin"},
        {"short test run outliving the program",
         {shell(0), exec(10, kRoot, "/usr/lib/mail/mail-bin"), start(20, 107, kRoot),
          exec(21, 107, "/usr/lib/mail/glxtest"), end(100, kRoot), end(150, 107)},
         150,
         "/usr/lib/mail/mail-bin"},
        // What the wrapper started before it became the program does not count as the program's.
        {"started before the exec",
         {shell(0), start(5, 101, kRoot), exec(10, kRoot, "/opt/app"), exec(11, 101, "/opt/other")},
         10 + window,
         "/opt/app"},
    };
    for (const Timeline& timeline : timelines) {
        play(timeline);
    }
}

TEST_F(LaunchJudgeTest, AProgramTheScriptStartsAsItsChildCountsOnceItKeepsRunning) {
    const qint64 settle = LaunchJudge::kSettleMs;
    const std::vector<Timeline> timelines = {
        // The script waits for the program (it cleans up after it).
        {"child",
         {shell(0), start(1, 101, kRoot), exec(2, 101, "/usr/bin/dirname"), end(3, 101), start(4, 102, kRoot),
          exec(5, 102, "/opt/app")},
         5 + settle,
         "/opt/app"},
        // The script leaves the program behind in the background and ends.
        {"left behind",
         {shell(0), start(4, 102, kRoot), exec(5, 102, "/opt/app"), end(6, kRoot)},
         5 + settle,
         "/opt/app"},
        // An interpreter script started as a child.
        {"interpreter child",
         {shell(0), start(4, 102, kRoot), exec(5, 102, "/usr/bin/perl", {"perl", m_app.toStdString()})},
         5 + settle,
         m_app},
        // Only tools, then the end: the script is the application.
        {"no program",
         {shell(0), start(1, 101, kRoot), exec(2, 101, "/usr/bin/dirname"), end(3, 101), end(4, kRoot)},
         kNever,
         m_script},
        // A program it becomes that executes a script again.
        {"back to a script", {shell(0), exec(10, kRoot, "/opt/app"), shell(11), end(12, kRoot)}, kNever, m_script},
    };
    for (const Timeline& timeline : timelines) {
        play(timeline);
    }
}

} // namespace
