#include "platform/linux/ShellCommand.h"
#include "support/QStringPrinter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(ShellCommand, FindsTheCodeAShellRunsFromItsCommandLine) {
    using Words = std::vector<std::string>;
    const std::vector<std::pair<Words, std::optional<std::string>>> cases = {
        {{"sh", "-c", "xclock -digital"}, "xclock -digital"},
        {{"/bin/bash", "-lc", "app", "name", "arg"}, "app"},
        {{"sh", "-e", "-c", "app"}, "app"},
        {{"bash", "-o", "pipefail", "-c", "app"}, "app"},
        {{"bash", "-eo", "pipefail", "-c", "app"}, "app"},
        {{"bash", "--norc", "-c", "app"}, "app"},
        {{"busybox", "sh", "-c", "app"}, "app"},
        {{"sh", "-c", "--", "app"}, "app"},
        // A script, standard input, or -c without its code.
        {{"sh", "script", "-c"}, std::nullopt},
        {{"bash", "--rcfile", "-c", "script"}, std::nullopt},
        {{"sh", "-s"}, std::nullopt},
        {{"sh", "-c"}, std::nullopt},
    };
    for (const auto& [argv, code] : cases) {
        EXPECT_EQ(shell::inlineCode(argv), code) << ::testing::PrintToString(argv);
    }
}

TEST(ShellCommand, ReadsTheFirstCommandAsTheShellWould) {
    const QString home = QDir::homePath();
    const std::vector<std::pair<QString, std::optional<QStringList>>> cases = {
        {"xclock -digital", QStringList{"xclock", "-digital"}},
        {"  exec   xclock", QStringList{"xclock"}},
        {"FOO=1 BAR='a b' exec -- app x", QStringList{"app", "x"}},
        {"LANG=C app", QStringList{"app"}},
        {"'/opt/My App/run' \"two words\" a\\ b", QStringList{"/opt/My App/run", "two words", "a b"}},
        {"\"quote \\\" and \\\\ slash\"", QStringList{"quote \" and \\ slash"}},
        {"app 2>/dev/null --flag >> log", QStringList{"app", "--flag"}},
        {"app; other", QStringList{"app"}},
        {"app && other || third | fourth &", QStringList{"app"}},
        {"app # a comment", QStringList{"app"}},
        {"~/bin/app ~", QStringList{home + "/bin/app", home}},
        {"x=~/y app", QStringList{"app"}},
        {"/usr/bin/app a=b", QStringList{"/usr/bin/app", "a=b"}},
        {"app \\\n  --continued", QStringList{"app", "--continued"}},
        // Only the shell can tell.
        {"$HOME/bin/app", std::nullopt},
        {"\"$APP\"", std::nullopt},
        {"`which app`", std::nullopt},
        {"/opt/app-*/run", std::nullopt},
        {"cd /opt/app && ./run", std::nullopt},
        {"if true; then app; fi", std::nullopt},
        {"(app)", std::nullopt},
        {"{ app; }", std::nullopt},
        {"exec -a name app", std::nullopt},
        {"~other/app", std::nullopt},
        {"'unclosed", std::nullopt},
        {"FOO=1", std::nullopt},
        {"app >", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, command] : cases) {
        EXPECT_EQ(shell::firstCommand(code), command) << code.toStdString();
    }
}

} // namespace
