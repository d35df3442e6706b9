#include "platform/OwnLaunches.h"
#include "platform/linux/Interpreters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using interpreters::Kind;

namespace {

using Words = std::vector<std::string>;

TEST(Interpreters, TellsShellsInterpretersAndEnvFromProgramsByName) {
    const std::vector<std::pair<std::string, Kind>> cases = {
        {"/bin/sh", Kind::Shell},
        {"/usr/bin/dash", Kind::Shell},
        {"bash", Kind::Shell},
        {"/usr/bin/python3.11", Kind::Interpreter},
        {"python3", Kind::Interpreter},
        {"/usr/bin/perl5.36.0", Kind::Interpreter},
        {"gjs-console", Kind::Interpreter},
        {"guile-3.0", Kind::Interpreter},
        {"/usr/bin/env", Kind::Env},
        {"/usr/bin/java", Kind::Interpreter},
        {"mono", Kind::Interpreter},
        {"cli", Kind::Interpreter}, // Debian's name for the CLI runtime
        {"cli-visualizer", Kind::None},
        {"node-red", Kind::None},
        {"/opt/tools/perl-tidy.pl", Kind::None},
        {"python3-tool.py", Kind::None},
        {"/usr/lib/chromium/chromium", Kind::None},
        {"xclock", Kind::None},
        {"shotwell", Kind::None},
        {"pythonista", Kind::None},
        {"soffice.bin", Kind::None},
    };
    for (const auto& [program, kind] : cases) {
        EXPECT_EQ(interpreters::kindOf(program), kind) << program;
    }
}

TEST(Interpreters, FindsTheScriptOfACommandLine) {
    const std::vector<std::pair<Words, std::optional<std::string>>> cases = {
        // How the kernel runs a "#!" script, with and without an argument on the line.
        {{"/usr/bin/python3", "/usr/bin/meld"}, "/usr/bin/meld"},
        {{"/usr/bin/python3", "-s", "/usr/bin/meld", "--diff"}, "/usr/bin/meld"},
        {{"python3", "-W", "ignore", "app.py"}, "app.py"},
        {{"python3", "-Wignore", "-Xfrozen_modules=off", "app.py"}, "app.py"},
        {{"/bin/sh", "-e", "/usr/bin/chromium"}, "/usr/bin/chromium"},
        {{"bash", "-o", "pipefail", "run.sh", "x"}, "run.sh"},
        {{"perl", "-Ilib", "-w", "tool.pl"}, "tool.pl"},
        {{"perl", "-x", "tool.pl"}, "tool.pl"},
        {{"bash", "-euo", "pipefail", "run.sh"}, "run.sh"},
        {{"python3", "-sW", "ignore", "app.py"}, "app.py"},
        {{"bash", "-eo", "pipefail", "run.sh"}, "run.sh"},
        {{"busybox", "sh", "script"}, "script"},
        {{"python3", "--", "-odd-name"}, "-odd-name"},
        {{"java", "-Xmx1g", "-jar", "app.jar"}, "app.jar"},
        // Java's options are whole words, some with a value in the next word; -m runs a module, not a file.
        {{"java", "-Xss8M", "--add-opens", "java.desktop/sun.awt=ALL-UNNAMED", "-Dx=y", "-jar", "/usr/share/a/l.jar"},
         "/usr/share/a/l.jar"},
        {{"java", "-classpath", "/opt/lib.jar", "-splash:s.png", "App.java"}, "App.java"},
        {{"java", "-cp", "x.jar", "-m", "mod/org.Main", "arg"}, std::nullopt},
        {{"java", "-version"}, std::nullopt},
        {{"cli", "--debug", "/usr/lib/keepass2/KeePass.exe"}, "/usr/lib/keepass2/KeePass.exe"},
        {{"mono", "--config", "app.config", "App.exe"}, "App.exe"},
        // Code on the command line, standard input, or no script at all.
        {{"sh", "-c", "xclock"}, std::nullopt},
        {{"sh", "-ec", "xclock"}, std::nullopt},
        {{"python3", "-c", "print(1)"}, std::nullopt},
        {{"python3", "-Bc", "print(1)"}, std::nullopt},
        {{"python3", "-m", "http.server"}, std::nullopt},
        {{"perl", "-le", "print 1"}, std::nullopt},
        {{"python3", "-"}, std::nullopt},
        {{"bash"}, std::nullopt},
        {{"xclock", "script"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [argv, script] : cases) {
        EXPECT_EQ(interpreters::scriptArgument(argv), script) << ::testing::PrintToString(argv);
    }
}

TEST(Interpreters, FindsTheProgramEnvRuns) {
    const std::vector<std::pair<Words, std::optional<size_t>>> cases = {
        {{"env", "VAR=x", "xclock"}, 2}, {{"/usr/bin/env", "-i", "-u", "HOME", "A=1", "B=2", "mousepad", "file"}, 6},
        {{"env", "--", "prog"}, 2},      {{"env", "-S", "python3 -s"}, std::nullopt},
        {{"env", "A=1"}, std::nullopt},  {{"sh", "prog"}, std::nullopt},
    };
    for (const auto& [argv, index] : cases) {
        EXPECT_EQ(interpreters::envProgramIndex(argv), index) << ::testing::PrintToString(argv);
    }
}

TEST(OwnLaunches, KnowsASessionFromItsAddUntilItsRemoval) {
    EXPECT_FALSE(OwnLaunches::contains(4242));
    OwnLaunches::add(4242);
    OwnLaunches::add(4242); // two probes cannot share a session, but a double add must not outlive one remove
    EXPECT_TRUE(OwnLaunches::contains(4242));
    OwnLaunches::remove(4242);
    EXPECT_TRUE(OwnLaunches::contains(4242));
    OwnLaunches::remove(4242);
    EXPECT_FALSE(OwnLaunches::contains(4242));
    OwnLaunches::add(0);
    EXPECT_FALSE(OwnLaunches::contains(0));
}

} // namespace
