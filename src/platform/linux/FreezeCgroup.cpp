#include "FreezeCgroup.h"

#include "platform/linux/BaseName.h"
#include "platform/linux/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A hold cgroup is named after the run that made it and the launch it holds, so that a later run can
// tell its own from those an ended run left behind.
constexpr std::string_view kPrefix = "sentrel-hold.";
// Stopped processes count as frozen at once; a process inside a system call freezes when it returns.
constexpr auto kFreezeBound = 200ms;
// A killed process is gone within milliseconds unless it is stuck in the kernel.
constexpr auto kEmptyBound = 1000ms;

std::atomic<bool> s_enabled = true;

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

bool isHoldName(std::string_view name) {
    return name.compare(0, kPrefix.size(), kPrefix) == 0;
}

std::string directory(const std::string& group) {
    return FreezeCgroup::mountPoint() + (group == "/" ? std::string() : group);
}

bool writeText(const std::string& path, const std::string& text) {
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return fd && ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The process's cgroup in the v2 hierarchy.
std::optional<std::string> cgroupOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cgroup");
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, 3, "0::") == 0) {
            return line.substr(3);
        }
    }
    return std::nullopt;
}

bool moveTo(const std::string& group, pid_t pid) {
    return writeText(directory(group) + "/cgroup.procs", std::to_string(pid));
}

std::vector<pid_t> processesIn(const std::string& group) {
    std::vector<pid_t> pids;
    std::istringstream text(readText(directory(group) + "/cgroup.procs"));
    for (pid_t pid = 0; text >> pid;) {
        pids.push_back(pid);
    }
    return pids;
}

// The cgroups beneath the group (made there by whatever it held), deepest first.
std::vector<std::string> nestedIn(const std::string& group) {
    std::vector<std::string> nested;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory(group), error)) {
        if (entry.is_directory(error)) {
            const std::string child = group + '/' + entry.path().filename().string();
            for (std::string& deeper : nestedIn(child)) {
                nested.push_back(std::move(deeper));
            }
            nested.push_back(child);
        }
    }
    return nested;
}

// Removes the cgroup folder with the cgroups made inside it: an empty cgroup cannot be removed while it has any.
bool removeTree(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error)) {
            removeTree(entry.path());
        }
    }
    return ::rmdir(folder.c_str()) == 0;
}

// The mount field's octal escapes (\040 for a blank) decoded.
std::string unescaped(const std::string& field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            text += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::string findMountPoint() {
    std::ifstream file("/proc/self/mountinfo");
    for (std::string line; std::getline(file, line);) {
        const size_t separator = line.find(" - ");
        if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0) {
            continue;
        }
        std::istringstream fields(line.substr(0, separator));
        std::string id, parent, device, root, mountPoint;
        // Only a mount of the hierarchy's root names cgroups by the paths /proc/PID/cgroup shows.
        if (fields >> id >> parent >> device >> root >> mountPoint && root == "/") {
            return unescaped(mountPoint);
        }
    }
    return {};
}

bool hasEnded(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A hold cgroup that no one uses any more: the run that made it, or the launch it held, has ended.
bool isStale(const std::string& name) {
    char* end = nullptr;
    const long creator = std::strtol(name.c_str() + kPrefix.size(), &end, 10);
    const long launch = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return hasEnded(static_cast<pid_t>(creator)) || hasEnded(static_cast<pid_t>(launch));
}

// Removes the stale hold cgroups in the folder (those that still hold a process stay); how many.
int removeStaleIn(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (isHoldName(name) && isStale(name)) {
            removed += removeTree(entry.path()) ? 1 : 0;
        }
    }
    return removed;
}

} // namespace

const std::string& FreezeCgroup::mountPoint() {
    static const std::string mount = findMountPoint();
    return mount;
}

void FreezeCgroup::setEnabled(bool enabled) {
    s_enabled = enabled;
}

bool FreezeCgroup::enabled() {
    return s_enabled && !mountPoint().empty();
}

bool FreezeCgroup::freeze(const std::vector<pid_t>& pids) {
    if (!enabled() || pids.empty()) {
        return false;
    }
    const std::optional<std::string> current = cgroupOf(pids.front());
    if (!current) {
        return false;
    }
    const bool adopted = isHoldName(baseName(*current));
    const std::string origin = adopted ? parentOf(*current) : *current;
    const std::string group = adopted ? *current
                                      : (origin == "/" ? std::string() : origin) + '/' + std::string(kPrefix) +
                                            std::to_string(::getpid()) + '.' + std::to_string(pids.front());
    // Holds of launches killed while no handle of theirs was left go here, not only at the next start.
    removeStaleIn(directory(origin));
    if (!adopted && ::mkdir(directory(group).c_str(), 0755) != 0 && errno != EEXIST) {
        return false;
    }
    // Frozen before anything moves in, so that whatever moves in is frozen as it arrives.
    if (!writeText(directory(group) + "/cgroup.freeze", "1")) {
        remove(group);
        return false;
    }
    for (const pid_t pid : pids) {
        if (cgroupOf(pid) == origin) {
            moveTo(group, pid);
        }
    }
    if (cgroupOf(pids.front()) != group || !waitFor(group, "frozen 1", kFreezeBound)) {
        release(group);
        return false;
    }
    return true;
}

std::string FreezeCgroup::groupOf(pid_t pid) {
    if (mountPoint().empty()) {
        return {};
    }
    const std::optional<std::string> group = cgroupOf(pid);
    return group && isHoldName(baseName(*group)) ? *group : std::string();
}

bool FreezeCgroup::holds(pid_t pid) {
    const std::string group = groupOf(pid);
    return !group.empty() && readText(directory(group) + "/cgroup.freeze").compare(0, 1, "1") == 0;
}

void FreezeCgroup::release(const std::string& group) {
    // Thawed first: a process that cannot be moved back still runs.
    writeText(directory(group) + "/cgroup.freeze", "0");
    const std::string origin = parentOf(group);
    std::vector<std::string> groups = nestedIn(group);
    groups.push_back(group);
    for (const std::string& from : groups) {
        for (const pid_t pid : processesIn(from)) {
            moveTo(origin, pid);
        }
    }
    remove(group);
}

void FreezeCgroup::kill(const std::string& group) {
    // cgroup.kill is newer than the freezer; without it each process gets its SIGKILL.
    if (!writeText(directory(group) + "/cgroup.kill", "1")) {
        for (const pid_t pid : processesIn(group)) {
            ::kill(pid, SIGKILL);
        }
    }
    waitFor(group, "populated 0", kEmptyBound);
    remove(group);
}

void FreezeCgroup::remove(const std::string& group) {
    removeTree(directory(group));
}

int FreezeCgroup::removeLeftovers() {
    if (mountPoint().empty()) {
        return 0;
    }
    std::vector<std::filesystem::path> folders{mountPoint()};
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(mountPoint(), options, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_directory(error)) {
            continue;
        }
        if (isHoldName(it->path().filename().string())) {
            it.disable_recursion_pending();
        } else {
            folders.push_back(it->path());
        }
    }
    int removed = 0;
    for (const std::filesystem::path& folder : folders) {
        removed += removeStaleIn(folder);
    }
    return removed;
}

bool FreezeCgroup::waitFor(const std::string& group, const char* line, std::chrono::milliseconds bound) {
    const UniqueFd events(::open((directory(group) + "/cgroup.events").c_str(), O_RDONLY | O_CLOEXEC));
    if (!events) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool reached = false;
    for (;;) {
        char text[256] = {};
        const ssize_t length = ::pread(events.get(), text, sizeof text - 1, 0);
        if (length < 0) {
            // The group was removed meanwhile: nothing is left in it, and nothing is frozen.
            return std::string_view(line) == "populated 0";
        }
        reached = length > 0 && std::string_view(text, static_cast<size_t>(length)).find(line) != std::string::npos;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (reached || left.count() <= 0) {
            break;
        }
        // The file signals a change of its contents as a priority event.
        pollfd change{events.get(), POLLPRI, 0};
        ::poll(&change, 1, static_cast<int>(std::min<long>(left.count(), 10)));
    }
    return reached;
}

} // namespace platform
