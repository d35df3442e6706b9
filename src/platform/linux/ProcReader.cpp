#include "ProcReader.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads a small file below /proc into `buffer`; the length read, or -1.
ssize_t readSmallFile(int dir, const char* path, char* buffer, size_t size) {
    const int fd = ::openat(dir, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const ssize_t length = ::read(fd, buffer, size);
    ::close(fd);
    return length;
}

long fieldAfter(std::string_view text, std::string_view label) {
    const size_t at = text.find(label);
    if (at == std::string_view::npos) {
        return -1;
    }
    const char* p = text.data() + at + label.size();
    const char* end = text.data() + text.size();
    while (p < end && (*p == ' ' || *p == '\t')) {
        ++p;
    }
    long value = -1;
    std::from_chars(p, end, value);
    return value;
}

pid_t readNumber(int dir, const char* path) {
    char buffer[32];
    const ssize_t length = readSmallFile(dir, path, buffer, sizeof buffer);
    long value = 0;
    if (length > 0) {
        std::from_chars(buffer, buffer + length, value);
    }
    return static_cast<pid_t>(value);
}

} // namespace

ProcReader::ProcReader() : m_proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    m_maxPid = readNumber(m_proc, "sys/kernel/pid_max");
}

ProcReader::~ProcReader() {
    if (m_proc >= 0) {
        ::close(m_proc);
    }
}

std::string ProcReader::executable(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/exe", static_cast<int>(pid));
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(m_proc, path, target, sizeof target);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) {
        return {};
    }
    std::string_view view(target, static_cast<size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    if (view.size() > deleted.size() && view.substr(view.size() - deleted.size()) == deleted) {
        view.remove_suffix(deleted.size());
    }
    return std::string(view);
}

std::optional<ProcReader::Status> ProcReader::status(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/status", static_cast<int>(pid));
    // The lines needed come first; the rest of the file is not read.
    char buffer[1024];
    const ssize_t length = readSmallFile(m_proc, path, buffer, sizeof buffer);
    if (length <= 0) {
        return std::nullopt;
    }
    const std::string_view text(buffer, static_cast<size_t>(length));
    const long tgid = fieldAfter(text, "\nTgid:");
    const long parent = fieldAfter(text, "\nPPid:");
    const long uid = fieldAfter(text, "\nUid:");
    if (tgid <= 0 || parent < 0 || uid < 0) {
        return std::nullopt;
    }
    return Status{static_cast<pid_t>(tgid), static_cast<pid_t>(parent), static_cast<uid_t>(uid)};
}

std::vector<pid_t> ProcReader::processIds() const {
    std::vector<pid_t> pids;
    const int dir = ::openat(m_proc, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return pids;
    }
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (long offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            const char* name = entry->d_name;
            long pid = 0;
            const char* end = name + std::strlen(name);
            if (std::from_chars(name, end, pid).ptr == end && pid > 0) {
                pids.push_back(static_cast<pid_t>(pid));
            }
            offset += entry->d_reclen;
        }
    }
    ::close(dir);
    return pids;
}

pid_t ProcReader::lastPid() const {
    return readNumber(m_proc, "sys/kernel/ns_last_pid");
}

} // namespace platform
