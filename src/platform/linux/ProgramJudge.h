#pragma once

#include "platform/linux/ProcReader.h"
#include "platform/linux/WatchList.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace platform {

// Decides which program a process runs as the watch list sees it: a shell, interpreter or env by the script
// its command line runs (only while scripts are watched; it is never watched itself), a process of the dynamic
// loader (ld.so PROGRAM) by the program the loader runs, any other by its executable.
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
    // Whether `id` is one of the dynamic loaders a program can be run with by hand.
    bool isKnownLoader(const FileId& id) const { return m_loaders.count(id) != 0; }
    bool isDynamicLoader(const FileId& id, const std::string& executable) const;
    // The program a process run by the dynamic loader runs: the one named on its command line (ld.so [OPTIONS]
    // PROGRAM ...), or a watched file the loader has mapped. `mapped` tells whether the loader has got as far
    // as mapping its program, after which nothing changes any more.
    const WatchEntry* loadedProgram(pid_t pid, std::string& program, FileId& programId, bool& mapped) const;

private:
    const ProcReader& m_proc;
    const WatchList& m_watch;
    std::unordered_set<FileId, FileIdHash> m_loaders;
};

} // namespace platform
