#include "ProcReader.h"

#include "platform/linux/ProcStat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <string_view>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads a small file below /proc into `buffer`; the length read, or -1.
ssize_t readSmallFile(int dir, const char* path, char* buffer, size_t size) {
    const UniqueFd fd(::openat(dir, path, O_RDONLY | O_CLOEXEC));
    return fd ? ::read(fd.get(), buffer, size) : -1;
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

// The kernel lists a task's children one at a time, and when a child ends between two of them the list goes on
// from a count, skipping one that lives: the file is read again until two reads agree.
ssize_t readChildren(int dir, const char* path, char* list, size_t size) {
    constexpr int kReads = 8;
    char again[4096];
    ssize_t length = readSmallFile(dir, path, list, size);
    for (int i = 1; i < kReads && length > 0; ++i) {
        const ssize_t next = readSmallFile(dir, path, again, std::min(size, sizeof again));
        if (next == length && std::memcmp(list, again, static_cast<size_t>(length)) == 0) {
            break;
        }
        length = std::max<ssize_t>(next, 0);
        std::memcpy(list, again, static_cast<size_t>(length));
    }
    return length;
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

std::optional<FileId> identityAt(int dir, const char* path) {
    struct stat file {};
    if (::fstatat(dir, path, &file, 0) != 0) {
        return std::nullopt;
    }
    return FileId{file.st_dev, file.st_ino};
}

} // namespace

std::optional<FileId> fileIdentity(const std::string& path) {
    return identityAt(AT_FDCWD, path.c_str());
}

ProcReader::ProcReader() {
    open();
}

bool ProcReader::open() {
    if (m_proc) {
        return true;
    }
    m_proc.reset(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Without the number, the kernel's highest possible limit: pids only wrap later than that.
    constexpr pid_t kPidMaxLimit = 4 * 1024 * 1024;
    const pid_t limit = m_proc ? readNumber(m_proc.get(), "sys/kernel/pid_max") : 0;
    m_maxPid = limit > 0 ? limit : kPidMaxLimit;
    return static_cast<bool>(m_proc);
}

std::string ProcReader::executable(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/exe", static_cast<int>(pid));
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(m_proc.get(), path, target, sizeof target);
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

std::optional<FileId> ProcReader::identity(pid_t pid, bool* denied) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/exe", static_cast<int>(pid));
    std::optional<FileId> id = identityAt(m_proc.get(), path);
    if (denied) {
        *denied = !id && (errno == EACCES || errno == EPERM);
    }
    return id;
}

std::optional<ProcReader::Stat> ProcReader::stat(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/stat", static_cast<int>(pid));
    char buffer[1024];
    const ssize_t length = readSmallFile(m_proc.get(), path, buffer, sizeof buffer - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    const ProcStat fields(std::string_view(buffer, static_cast<size_t>(length)));
    const std::optional<long long> parent = fields.number(4);
    const std::optional<long long> session = fields.number(6);
    const std::optional<long long> startTime = fields.number(22);
    if (fields.state() == 0 || !parent || !session || !startTime) {
        return std::nullopt;
    }
    return Stat{fields.state(), static_cast<pid_t>(*parent), static_cast<pid_t>(*session),
                static_cast<unsigned long long>(*startTime)};
}

std::vector<pid_t> ProcReader::children(pid_t pid) const {
    std::vector<pid_t> result;
    char path[48];
    std::snprintf(path, sizeof path, "%d/task", static_cast<int>(pid));
    const UniqueFd tasks(::openat(m_proc.get(), path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!tasks) {
        return result;
    }
    alignas(dirent64) char entries[4096];
    long length = 0;
    while ((length = ::syscall(SYS_getdents64, tasks.get(), entries, sizeof entries)) > 0) {
        for (long offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
            offset += entry->d_reclen;
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
                continue;
            }
            char file[300];
            std::snprintf(file, sizeof file, "%s/children", entry->d_name);
            char list[4096];
            const ssize_t read = readChildren(tasks.get(), file, list, sizeof list);
            for (const char *p = list, *end = list + std::max<ssize_t>(read, 0); p < end;) {
                long child = 0;
                const auto parsed = std::from_chars(p, end, child);
                if (parsed.ptr == p) {
                    ++p;
                    continue;
                }
                result.push_back(static_cast<pid_t>(child));
                p = parsed.ptr;
            }
        }
    }
    return result;
}

std::vector<std::pair<FileId, std::string>> ProcReader::mappedFiles(pid_t pid) const {
    std::vector<std::pair<FileId, std::string>> files;
    char path[32];
    std::snprintf(path, sizeof path, "%d/maps", static_cast<int>(pid));
    const UniqueFd fd(::openat(m_proc.get(), path, O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return files;
    }
    std::string text;
    char buffer[8192];
    ssize_t length = 0;
    // A process run by hand with the loader maps a few dozen files; a large map is not read to its end.
    while (text.size() < 256 * 1024 && (length = ::read(fd.get(), buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(length));
    }
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // address perms offset major:minor inode path
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        int pathAt = 0;
        char permissions[8] = {};
        const std::string copy(line);
        if (std::sscanf(copy.c_str(), "%*s %7s %*s %x:%x %llu %n", permissions, &major, &minor, &inode, &pathAt) < 4 ||
            inode == 0 || permissions[2] != 'x' || pathAt <= 0 || static_cast<size_t>(pathAt) >= copy.size() ||
            copy[pathAt] != '/') {
            continue;
        }
        const FileId id{static_cast<dev_t>(makedev(major, minor)), static_cast<ino_t>(inode)};
        if (files.empty() || !(files.back().first == id)) {
            files.emplace_back(id, copy.substr(static_cast<size_t>(pathAt)));
        }
    }
    return files;
}

std::optional<bool> ProcReader::runsWithoutInterpreter(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/exe", static_cast<int>(pid));
    const UniqueFd fd(::openat(m_proc.get(), path, O_RDONLY | O_CLOEXEC));
    Elf64_Ehdr header{};
    if (!fd || ::pread(fd.get(), &header, sizeof header, 0) < static_cast<ssize_t>(EI_NIDENT)) {
        return std::nullopt;
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return false;
    }
    // Both classes share the type's place; the program headers are read as the class lays them out.
    if (header.e_type != ET_DYN) {
        return false;
    }
    const bool wide = header.e_ident[EI_CLASS] == ELFCLASS64;
    uint64_t offset = 0;
    size_t size = 0;
    size_t count = 0;
    if (wide) {
        offset = header.e_phoff;
        size = header.e_phentsize;
        count = header.e_phnum;
    } else {
        Elf32_Ehdr narrow{};
        if (::pread(fd.get(), &narrow, sizeof narrow, 0) != static_cast<ssize_t>(sizeof narrow)) {
            return std::nullopt;
        }
        offset = narrow.e_phoff;
        size = narrow.e_phentsize;
        count = narrow.e_phnum;
    }
    // p_type leads both layouts.
    if (size < sizeof(uint32_t) || count > 256) {
        return std::nullopt;
    }
    std::vector<char> headers(size * count);
    if (::pread(fd.get(), headers.data(), headers.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(headers.size())) {
        return std::nullopt;
    }
    for (size_t at = 0; at < headers.size(); at += size) {
        uint32_t type = 0;
        std::memcpy(&type, headers.data() + at, sizeof type);
        if (type == PT_INTERP) {
            return false;
        }
    }
    return true;
}

std::string ProcReader::command(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/comm", static_cast<int>(pid));
    char buffer[64];
    ssize_t length = readSmallFile(m_proc.get(), path, buffer, sizeof buffer);
    while (length > 0 && buffer[length - 1] == '\n') {
        --length;
    }
    return std::string(buffer, static_cast<size_t>(std::max<ssize_t>(length, 0)));
}

std::vector<std::string> ProcReader::arguments(pid_t pid) const {
    std::vector<std::string> args;
    char path[32];
    std::snprintf(path, sizeof path, "%d/cmdline", static_cast<int>(pid));
    char buffer[4096];
    const ssize_t length = readSmallFile(m_proc.get(), path, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
        const size_t size = ::strnlen(buffer + at, static_cast<size_t>(length - at));
        args.emplace_back(buffer + at, size);
        at += static_cast<ssize_t>(size) + 1;
    }
    return args;
}

std::optional<FileId> ProcReader::identityFor(pid_t pid, const std::string& file) const {
    std::string path = file;
    if (path.empty()) {
        return std::nullopt;
    }
    if (path.front() != '/') {
        path = std::to_string(pid) + "/cwd/" + path;
    }
    return identityAt(m_proc.get(), path.c_str());
}

std::string ProcReader::canonicalPathFor(pid_t pid, const std::string& file) const {
    if (file.empty()) {
        return {};
    }
    const std::string path = file.front() == '/' ? file : "/proc/" + std::to_string(pid) + "/cwd/" + file;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        return {};
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::optional<ProcReader::Status> ProcReader::status(pid_t pid) const {
    char path[32];
    std::snprintf(path, sizeof path, "%d/status", static_cast<int>(pid));
    // The lines needed come first; the rest of the file is not read.
    char buffer[1024];
    const ssize_t length = readSmallFile(m_proc.get(), path, buffer, sizeof buffer);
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
    const UniqueFd dir(::openat(m_proc.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        return pids;
    }
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, dir.get(), buffer, sizeof buffer);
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
    return pids;
}

pid_t ProcReader::lastPid() const {
    return readNumber(m_proc.get(), "sys/kernel/ns_last_pid");
}

} // namespace platform
