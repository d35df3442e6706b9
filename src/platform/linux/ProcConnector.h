#pragma once

#include "platform/linux/UniqueFd.h"

#include <functional>
#include <memory>
#include <sys/types.h>

namespace platform {

// The kernel's process connector: a netlink socket that receives an event for every exec and exit on the
// machine. Subscribing needs CAP_NET_ADMIN on most kernels, so it is probed when opened.
class ProcConnector {
public:
    struct Event {
        enum class Kind { Exec, Exit };
        Kind kind;
        pid_t pid;  // the thread
        pid_t tgid; // its process
    };

    // The subscribed connector, or null when this process may not subscribe (or the kernel lacks it).
    static std::unique_ptr<ProcConnector> open();
    ~ProcConnector();
    ProcConnector(const ProcConnector&) = delete;
    ProcConnector& operator=(const ProcConnector&) = delete;

    int fd() const { return m_socket.get(); }

    // Hands every queued event to `handler`. False when the kernel dropped events because the socket's
    // buffer was full: the caller must then look for what it missed.
    bool read(const std::function<void(const Event&)>& handler);

private:
    explicit ProcConnector(UniqueFd socket) : m_socket(std::move(socket)) {}
    bool subscribe(bool listen);

    UniqueFd m_socket;
};

} // namespace platform
