#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The text of /proc/PID/stat, read field by field where it lies: nothing is allocated and nothing is copied, so
// it serves the watcher thread between a launch's exec and its hold, and the stop guard's thread as well.
// Fields are counted as proc(5) counts them: 1 the pid, 2 the command name, 3 the state, 4 the parent...
class ProcStat {
public:
    explicit ProcStat(std::string_view text) noexcept;

    // Whether the text holds a command name in parentheses; nothing else can be read without one.
    bool isValid() const noexcept { return m_valid; }
    // The command name, which may itself hold blanks and parentheses.
    std::string_view command() const noexcept { return m_command; }
    // The state letter; 0 when there is none.
    char state() const noexcept;
    // Field `number` (3 or later) as it is written; empty when the text ends before it.
    std::string_view field(int number) const noexcept;
    // Field `number` (3 or later) when it is a whole number.
    std::optional<long long> number(int field) const noexcept;

private:
    std::string_view m_command;
    std::string_view m_fields; // what follows the command name's closing parenthesis
    bool m_valid = false;
};

} // namespace platform
