#include "platform/OwnLaunches.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::OwnLaunches {
namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

std::vector<pid_t>& sessions() {
    static std::vector<pid_t> list;
    return list;
}

} // namespace

void add(pid_t session) {
    if (session <= 0) {
        return;
    }
    const std::lock_guard guard(lock());
    sessions().push_back(session);
}

void remove(pid_t session) {
    const std::lock_guard guard(lock());
    auto& list = sessions();
    if (const auto it = std::find(list.begin(), list.end(), session); it != list.end()) {
        list.erase(it);
    }
}

bool contains(pid_t session) {
    if (session <= 0) {
        return false;
    }
    const std::lock_guard guard(lock());
    const auto& list = sessions();
    return std::find(list.begin(), list.end(), session) != list.end();
}

} // namespace platform::OwnLaunches
