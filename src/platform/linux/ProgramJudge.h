#pragma once

#include "platform/linux/ProcReader.h"
#include "platform/linux/WatchList.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// Decides which program a process runs as the watch list sees it: a shell, interpreter or env by the script
// its command line runs (only while scripts are watched; it is never watched itself), a process of a dynamic
// loader (ld.so PROGRAM, under whatever name) by the program the loader runs, any other by its executable.
class ProgramJudge {
public:
    struct Judged {
        const WatchEntry* entry = nullptr; // the watched entry it runs; null: none
        std::string program;               // the file it runs: executable, program of the loader, or script
        FileId programId;
        bool interpreter = false;
        FileId script;
        int pendingLooks = 0; // > 0: what it runs does not show yet, and it is to be looked at again
    };
    struct Script {
        std::string path; // as the command line names it
        FileId id;
    };

    // Both are used, not copied: the watch list may change between two judgements.
    ProgramJudge(const ProcReader& proc, const WatchList& watch);

    // What the process with executable identity `id` runs; `looksLeft` is how many more looks it gets while
    // that does not show yet.
    Judged judge(pid_t pid, const FileId& id, int looksLeft) const;
    // The script a shell, interpreter or env process runs, as its command line names it. `settled` is false
    // when the command line may still change: an exec switches the program first and sets up the command
    // line after.
    std::optional<Script> runningScript(pid_t pid, const std::string& executable, bool& settled) const;
    // Whether the process, whose executable has identity `id`, runs a dynamic loader, which can run any program
    // it is given (ld.so PROGRAM): the system's own, or any copy of one, told by what the file is (an ELF shared
    // object without an interpreter of its own), never by its name. Each executable is read once.
    bool isDynamicLoader(pid_t pid, const FileId& id) const;
    // The program a process run by a dynamic loader runs: the one named on its command line (ld.so [OPTIONS]
    // PROGRAM ...), or a watched file the loader has mapped executable. `mapped` tells whether the loader has got
    // as far as mapping its program, after which nothing changes any more.
    const WatchEntry* loadedProgram(pid_t pid, std::string& program, FileId& programId, bool& mapped) const;

private:
    const ProcReader& m_proc;
    const WatchList& m_watch;
    std::unordered_set<FileId, FileIdHash> m_loaders;
    // What each executable read so far is: a loader or not.
    mutable std::unordered_map<FileId, bool, FileIdHash> m_readExecutables;
};

} // namespace platform
