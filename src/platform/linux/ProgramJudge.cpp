#include "ProgramJudge.h"

#include "platform/linux/BaseName.h"
#include "platform/linux/Interpreters.h"
#include "platform/linux/JavaArchive.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The dynamic loaders a program can be run with by hand (ld.so PROGRAM), where this system has them: known without
// reading them.
constexpr std::array kLoaderPaths = {
    "/lib64/ld-linux-x86-64.so.2",
    "/lib/ld-linux.so.2",
    "/lib/ld-linux-aarch64.so.1",
    "/lib/ld-linux-armhf.so.3",
    "/lib64/ld64.so.2",
    "/lib/ld-musl-x86_64.so.1",
    "/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2",
    "/lib/aarch64-linux-gnu/ld-linux-aarch64.so.1",
};

// The executables told apart so far are kept up to this many; a system runs a few hundred.
constexpr size_t kMaxReadExecutables = 4096;

} // namespace

ProgramJudge::ProgramJudge(const ProcReader& proc, const WatchList& watch) : m_proc(proc), m_watch(watch) {
    for (const char* loader : kLoaderPaths) {
        if (const std::optional<FileId> id = fileIdentity(loader)) {
            m_loaders.insert(*id);
        }
    }
}

bool ProgramJudge::isDynamicLoader(pid_t pid, const FileId& id) const {
    if (m_loaders.count(id) != 0) {
        return true;
    }
    // A watched program is judged as itself; reading it would look like its start to the open watch.
    if (m_watch.byIdentity.count(id) != 0) {
        return false;
    }
    if (const auto known = m_readExecutables.find(id); known != m_readExecutables.end()) {
        return known->second;
    }
    const std::optional<bool> loader = m_proc.runsWithoutInterpreter(pid);
    if (!loader) {
        return false; // gone, or not readable: looked at again as any other process
    }
    if (m_readExecutables.size() >= kMaxReadExecutables) {
        m_readExecutables.clear();
    }
    m_readExecutables.emplace(id, *loader);
    return *loader;
}

const WatchEntry* ProgramJudge::loadedProgram(pid_t pid, std::string& program, FileId& programId, bool& mapped) const {
    static const std::unordered_set<std::string_view> kOptionsWithValue = {
        "--library-path", "--preload", "--audit", "--argv0", "--glibc-hwcaps-prepend", "--glibc-hwcaps-mask"};
    const std::vector<std::string> args = m_proc.arguments(pid);
    const WatchEntry* entry = nullptr;
    std::optional<FileId> named;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            i += kOptionsWithValue.count(args[i]) != 0 ? 1 : 0;
            continue;
        }
        if ((named = m_proc.identityFor(pid, args[i]))) {
            program = args[i];
            programId = *named;
            entry = m_watch.entryFor(*named, baseName(program));
        }
        break;
    }
    mapped = false;
    for (const auto& [id, path] : m_proc.mappedFiles(pid)) {
        mapped |= named && id == *named;
        if (const auto watched = m_watch.byIdentity.find(id); !entry && watched != m_watch.byIdentity.end()) {
            entry = &m_watch.entries[watched->second];
            program = path;
            programId = id;
        }
    }
    mapped |= entry != nullptr;
    return entry;
}

ProgramJudge::Judged ProgramJudge::judge(pid_t pid, const FileId& id, int looksLeft) const {
    Judged judged;
    judged.program = m_proc.executable(pid);
    judged.programId = id;
    judged.interpreter = interpreters::runsOtherPrograms(judged.program);
    if (judged.interpreter) {
        bool settled = true;
        std::optional<Script> script;
        if (m_watch.hasScripts() && (script = runningScript(pid, judged.program, settled))) {
            judged.script = script->id;
            if ((judged.entry = m_watch.scriptEntryFor(script->id, baseName(script->path)))) {
                judged.program = std::move(script->path);
                judged.programId = script->id;
            }
        }
        if (!judged.entry && !settled) {
            judged.pendingLooks = std::max(looksLeft, 0);
        }
        return judged;
    }
    judged.entry = m_watch.entryFor(id, baseName(judged.program));
    if (!judged.entry && isDynamicLoader(pid, id)) {
        bool mapped = false;
        judged.entry = loadedProgram(pid, judged.program, judged.programId, mapped);
        if (!judged.entry && !mapped) {
            judged.pendingLooks = std::max(looksLeft, 0);
        }
    }
    return judged;
}

std::optional<ProgramJudge::Script> ProgramJudge::runningScript(pid_t pid, const std::string& executable,
                                                                bool& settled) const {
    std::vector<std::string> args = m_proc.arguments(pid);
    settled = !args.empty();
    if (args.empty()) {
        return std::nullopt;
    }
    std::string_view first = args[0];
    if (!first.empty() && first.front() == '-') {
        first.remove_prefix(1); // a login shell
    }
    if (interpreters::kindOf(first) != interpreters::kindOf(executable)) {
        // A name the process gave itself, or the command line of the program it ran before: read as its
        // executable reads it, and looked at again.
        args[0] = executable;
        settled = false;
    } else if (first.size() != args[0].size()) {
        args[0] = std::string(first);
    }
    if (interpreters::kindOf(args[0]) == interpreters::Kind::Env) {
        const std::optional<size_t> program = interpreters::envProgramIndex(args);
        if (!program) {
            return std::nullopt;
        }
        args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(*program));
    }
    // A Java application run by its main class is the archive of it on the class path. Only watched archives
    // are read: any other java command is none of the watcher's business.
    if (const std::optional<interpreters::JavaClassLaunch> java = interpreters::javaClassLaunch(args)) {
        for (const std::string& element : java->classPath) {
            const std::optional<FileId> id = m_proc.identityFor(pid, element);
            const std::string path =
                element.front() == '/' ? element : "/proc/" + std::to_string(pid) + "/cwd/" + element;
            if (id && m_watch.byScript.count(*id) != 0 && java::holdsClass(path, java->classFile)) {
                return Script{element, *id};
            }
        }
        return std::nullopt;
    }
    std::optional<std::string> script = interpreters::scriptArgument(args);
    if (!script) {
        return std::nullopt;
    }
    const std::optional<FileId> id = m_proc.identityFor(pid, *script);
    if (!id) {
        return std::nullopt;
    }
    return Script{std::move(*script), *id};
}

} // namespace platform
