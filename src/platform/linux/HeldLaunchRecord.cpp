#include "HeldLaunchRecord.h"

#include "platform/linux/ProcStat.h"
#include "platform/linux/UniqueFd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The start time of the process (clock ticks after boot); 0 when it has gone.
unsigned long long startTimeOf(pid_t pid) {
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC));
    char text[1024];
    const ssize_t length = file ? ::read(file.get(), text, sizeof text) : -1;
    const ProcStat stat(std::string_view(text, static_cast<size_t>(std::max<ssize_t>(length, 0))));
    const std::optional<long long> start = stat.isValid() ? stat.number(22) : std::nullopt;
    return start ? static_cast<unsigned long long>(*start) : 0;
}

} // namespace

HeldLaunchRecord& HeldLaunchRecord::instance() {
    static HeldLaunchRecord record;
    return record;
}

std::string HeldLaunchRecord::path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isFolder(runtime)) {
        return std::string(runtime) + "/sentrel-held-launches";
    }
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string folder = (data != nullptr && data[0] == '/') ? std::string(data) + "/Sentrel"
                               : home != nullptr                   ? std::string(home) + "/.local/share/Sentrel"
                                                                   : std::string();
    return isFolder(folder) ? folder + "/held-launches" : std::string();
}

void HeldLaunchRecord::add(pid_t launch, const std::vector<pid_t>& members) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_held, [launch](const Process& held) { return held.launch == launch; });
    for (const pid_t pid : members) {
        if (const unsigned long long start = startTimeOf(pid); start != 0) {
            m_held.push_back({pid, start, launch});
        }
    }
    writeFile(path());
}

void HeldLaunchRecord::settle(pid_t launch) {
    const std::lock_guard lock(m_mutex);
    const size_t before = m_held.size();
    std::erase_if(m_held, [launch](const Process& held) { return held.launch == launch; });
    if (m_held.size() != before) {
        writeFile(path());
    }
}

std::vector<HeldLaunchRecord::Process> HeldLaunchRecord::takeUnsettled() {
    const std::lock_guard lock(m_mutex);
    const std::string file = path();
    std::vector<Process> unsettled;
    for (const Process& held : readFile(file)) {
        const bool ours = std::any_of(m_held.begin(), m_held.end(), [&](const Process& own) {
            return own.pid == held.pid && own.startTime == held.startTime;
        });
        if (!ours) {
            unsettled.push_back(held);
        }
    }
    if (!unsettled.empty()) {
        writeFile(file);
    }
    return unsettled;
}

std::vector<HeldLaunchRecord::Process> HeldLaunchRecord::readFile(const std::string& file) const {
    std::vector<Process> held;
    if (file.empty()) {
        return held;
    }
    std::ifstream text(file);
    for (std::string line; std::getline(text, line);) {
        std::istringstream fields(line);
        Process process;
        if (fields >> process.pid >> process.startTime >> process.launch && process.pid > 1) {
            held.push_back(process);
        }
    }
    return held;
}

// Replaced whole, so that a run killed while writing leaves the record as it was; removed when nothing is held.
void HeldLaunchRecord::writeFile(const std::string& file) const {
    if (file.empty()) {
        return;
    }
    if (m_held.empty()) {
        ::unlink(file.c_str());
        return;
    }
    std::string text;
    for (const Process& held : m_held) {
        text +=
            std::to_string(held.pid) + ' ' + std::to_string(held.startTime) + ' ' + std::to_string(held.launch) + '\n';
    }
    const std::string temporary = file + ".new";
    const UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!out || ::write(out.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
    }
}

} // namespace platform
