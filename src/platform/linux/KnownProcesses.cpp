#include "KnownProcesses.h"

#include "platform/linux/OpenLookup.h"

#include <algorithm>
#include <ctime>

#include <unistd.h>

namespace platform {
namespace {

// A pid p lies in (from, to] of the cyclic pid space.
bool handedOutBetween(pid_t p, pid_t from, pid_t to) {
    if (from == to) {
        return false;
    }
    return from < to ? (p > from && p <= to) : (p > from || p <= to);
}

} // namespace

KnownProcesses::KnownProcesses(const ProcReader& proc, uid_t uid, Actions actions)
    : m_proc(proc), m_uid(uid), m_actions(std::move(actions)) {
    if (const long ticks = ::sysconf(_SC_CLK_TCK); ticks > 0) {
        m_ticksPerSecond = ticks;
    }
}

void KnownProcesses::clear() {
    m_known.clear();
    m_pending.clear();
    m_lookAgain.clear();
}

const KnownProcesses::Known* KnownProcesses::find(pid_t pid) const {
    const auto it = m_known.find(pid);
    return it == m_known.end() ? nullptr : &it->second;
}

KnownProcesses::Known KnownProcesses::seenNow(FileId id, bool readable) const {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // The kernel rounds start times down to whole ticks the same way.
    const auto ticks = static_cast<unsigned long long>(now.tv_sec) * static_cast<unsigned long long>(m_ticksPerSecond) +
                       static_cast<unsigned long long>(now.tv_nsec) / (1000000000ULL / m_ticksPerSecond);
    Known known;
    known.id = id;
    known.readable = readable;
    known.seenAt = ticks;
    return known;
}

void KnownProcesses::record(pid_t pid, const Known& known) {
    m_known[pid] = known;
    if (known.pendingLooks > 0) {
        m_pending.insert(pid);
    } else {
        m_pending.erase(pid);
    }
}

void KnownProcesses::forgetEnded(pid_t pid) {
    const auto known = m_known.find(pid);
    if (known != m_known.end() && !known->second.launch) {
        m_known.erase(known);
        m_pending.erase(pid);
    }
}

void KnownProcesses::forgetGone(const std::vector<pid_t>& running) {
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->second.launch || std::binary_search(running.begin(), running.end(), it->first)) {
            ++it;
        } else {
            m_pending.erase(it->first);
            it = m_known.erase(it);
        }
    }
}

void KnownProcesses::forgetStale(pid_t from, pid_t to) {
    // Usually a handful of pids: they are looked up one by one, so that a look stays short however many
    // processes are known.
    const pid_t maxPid = m_proc.maxPid();
    const pid_t count = to >= from ? to - from : maxPid - from + to;
    if (count <= OpenLookup::kMaxNewPids) {
        for (pid_t pid = to; pid != from; pid = pid > 1 ? pid - 1 : maxPid - 1) {
            const auto it = m_known.find(pid);
            if (it != m_known.end() && isStale(pid, it->second)) {
                m_pending.erase(pid);
                m_known.erase(it);
            }
        }
        return;
    }
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (handedOutBetween(it->first, from, to) && isStale(it->first, it->second)) {
            m_pending.erase(it->first);
            it = m_known.erase(it);
        } else {
            ++it;
        }
    }
}

// Whether the process now at `pid` is not the one `known` describes: it ended, or a process that started
// after it was seen took over its pid. A launch is forgotten through its pidfd.
bool KnownProcesses::isStale(pid_t pid, const Known& known) const {
    if (known.launch) {
        return false;
    }
    // Another program: not the process known (an exec is looked at as a change, not as a new process).
    // Only the same program, or none readable, needs the dearer start time.
    if (const std::optional<FileId> id = known.readable ? m_proc.identity(pid) : std::nullopt; id && *id != known.id) {
        return true;
    }
    const std::optional<ProcReader::Stat> stat = m_proc.stat(pid);
    return !stat || stat->startTime > known.seenAt;
}

void KnownProcesses::noteUnreadable(pid_t pid) {
    m_known.try_emplace(pid, seenNow()).first->second.denied = true;
    const std::optional<ProcReader::Status> status = m_proc.status(pid);
    if (status && status->tgid == pid && status->realUid == m_uid) {
        m_lookAgain[pid] = LookAgain{kWhileUnreadable};
    }
}

void KnownProcesses::lookAgainWhileYoung(pid_t pid) {
    const auto known = m_known.find(pid);
    if (known != m_known.end() && known->second.readable && !known->second.launch) {
        m_lookAgain.try_emplace(pid, LookAgain{kYoungLooks});
    }
}

bool KnownProcesses::runsParentsProgram(pid_t pid, const FileId& id) const {
    const std::optional<ProcReader::Status> status = m_proc.status(pid);
    return status && m_proc.identity(status->parent) == id;
}

void KnownProcesses::lookAgain(bool sweeping) {
    if (m_lookAgain.empty()) {
        return;
    }
    m_lookAgainOrder.clear();
    for (const auto& [pid, looks] : m_lookAgain) {
        m_lookAgainOrder.push_back(pid);
    }
    for (const pid_t pid : m_lookAgainOrder) {
        const auto entry = m_lookAgain.find(pid);
        const auto known = m_known.find(pid);
        if (entry == m_lookAgain.end()) {
            continue;
        }
        if (known == m_known.end()) {
            m_lookAgain.erase(entry); // ended, or its pid was handed out anew
            continue;
        }
        bool denied = false;
        const std::optional<FileId> id = m_proc.identity(pid, &denied);
        if (!id) {
            if (sweeping && !denied) {
                m_lookAgain.erase(entry); // ended, or a zombie
            } else if (denied && m_actions.unreadable && m_actions.unreadable(pid)) {
                m_lookAgain.erase(pid);
            } else if (sweeping && entry->second.looks != kWhileUnreadable) {
                noteUnreadable(pid); // made itself unreadable since
            }
            continue;
        }
        if (!known->second.readable || known->second.id != *id) {
            const bool wasUnreadable = entry->second.looks == kWhileUnreadable;
            m_actions.examine(pid, *id);
            if (wasUnreadable) {
                m_lookAgain.erase(pid);
            }
            continue;
        }
        if (m_actions.mayRunAnotherScript(pid, *id)) {
            m_actions.examine(pid, *id);
        }
        const auto stillLooked = m_lookAgain.find(pid);
        if (!sweeping || stillLooked == m_lookAgain.end()) {
            continue;
        }
        LookAgain& look = stillLooked->second;
        if (look.looks != kWhileUnreadable && --look.looks > 0) {
            continue;
        }
        if (look.looks == 0 && !look.forked && runsParentsProgram(pid, *id)) {
            look = LookAgain{kForkedLooks, true}; // between its fork and its exec
            continue;
        }
        m_lookAgain.erase(stillLooked);
    }
}

} // namespace platform
