#include "ProcStat.h"

#include <charconv>

namespace platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\t';
}

} // namespace

ProcStat::ProcStat(std::string_view text) noexcept {
    // The command name may hold ')' itself: the fields follow the last one.
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return;
    }
    m_command = text.substr(open + 1, close - open - 1);
    m_fields = text.substr(close + 1);
    m_valid = true;
}

char ProcStat::state() const noexcept {
    const std::string_view letter = field(3);
    return letter.size() == 1 ? letter.front() : 0;
}

std::string_view ProcStat::field(int number) const noexcept {
    if (number < 3) {
        return {};
    }
    size_t at = 0;
    for (int current = 3;; ++current) {
        while (at < m_fields.size() && isBlank(m_fields[at])) {
            ++at;
        }
        size_t end = at;
        while (end < m_fields.size() && !isBlank(m_fields[end])) {
            ++end;
        }
        if (at == end) {
            return {};
        }
        if (current == number) {
            return m_fields.substr(at, end - at);
        }
        at = end;
    }
}

std::optional<long long> ProcStat::number(int field) const noexcept {
    const std::string_view text = this->field(field);
    long long value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace platform
