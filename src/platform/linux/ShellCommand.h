#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// Reading what a shell command line runs without running a shell.
namespace platform::shell {

// The code a shell command line runs from the line itself (`sh -c CODE`, `bash -lc CODE`); nullopt when it
// runs a script or standard input instead. argv[0] is the shell.
std::optional<std::string> inlineCode(const std::vector<std::string>& argv);

// The words of the first command of shell code, read with the shell's quoting rules, after its variable
// assignments and an `exec`: the program the shell starts first and its arguments. A "~" or "~/" at the
// start of a word is the user's home. Nullopt when only running the shell could tell: an expansion
// ($, `), a pattern, a compound command, a keyword or builtin, or no command at all.
std::optional<QStringList> firstCommand(const QString& code);

} // namespace platform::shell
