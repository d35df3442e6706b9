#pragma once

#include "platform/linux/ProcReader.h"
#include "platform/linux/UniqueFd.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// inotify watches on the watched executables: an exec opens its file, so an IN_OPEN tells that one of them
// may be starting. A file replaced (a package update) is watched again when the watches are next armed.
class ExecutableWatches {
public:
    // What the events read since the last call tell.
    struct Activity {
        bool opened = false;     // a watched file was opened
        bool overflowed = false; // events were lost
        bool changed = false;    // a watched file was changed, replaced or removed
    };

    bool open();
    void close();
    bool isOpen() const { return static_cast<bool>(m_inotify); }
    int fd() const { return m_inotify.get(); }

    // Watches exactly the files named by the keys of `executables`; true when a watch was added or now
    // follows another file.
    bool arm(const std::unordered_map<std::string, size_t>& executables);
    Activity read();

    // Whether every listed file that is there has its watch: false while the system has none to spare (the
    // user's watches are used up, or memory), which a later arm() may find again.
    bool isComplete() const { return m_short == 0; }
    // Whether the file system refused to watch `executable` for a reason of its own, which no later try mends.
    bool refuses(const std::string& executable) const { return m_refused.count(executable) != 0; }

private:
    struct FileWatch {
        int wd = -1;
        FileId id;
    };
    bool watch(const std::string& executable);
    void drop(const std::string& executable);

    UniqueFd m_inotify;
    std::unordered_map<std::string, FileWatch> m_watches;
    // Of the last arm(): the files left without a watch for want of one, and those refused.
    size_t m_short = 0;
    std::unordered_set<std::string> m_refused;
};

} // namespace platform
