#include "ProcConnector.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>

namespace platform {
namespace {

// Room for a burst of exec/exit events while the watcher is busy holding a launch.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;
// The kernel answers a subscription at once; this only bounds a kernel that never answers.
constexpr int kAckTimeoutMs = 1000;

const proc_event* eventIn(const nlmsghdr* header) {
    const auto* message = static_cast<const cn_msg*>(NLMSG_DATA(header));
    if (message->id.idx != CN_IDX_PROC || message->id.val != CN_VAL_PROC) {
        return nullptr;
    }
    return reinterpret_cast<const proc_event*>(message->data);
}

} // namespace

std::unique_ptr<ProcConnector> ProcConnector::open() {
    const int socket = ::socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_CONNECTOR);
    if (socket < 0) {
        return nullptr;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    // An ordinary user is refused here (EPERM) on most kernels.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return nullptr;
    }
    // The forced size needs privilege; the ordinary one is capped by the system's limit.
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBuffer, sizeof kReceiveBuffer) != 0) {
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    }
    std::unique_ptr<ProcConnector> connector(new ProcConnector(socket));
    if (!connector->subscribe(true)) {
        return nullptr;
    }
    return connector;
}

ProcConnector::~ProcConnector() {
    // Listeners are counted by the kernel, which keeps reporting while any remains.
    subscribe(false);
    ::close(m_socket);
}

bool ProcConnector::subscribe(bool listen) {
    // netlink header, connector header, then the operation.
    alignas(nlmsghdr) char request[NLMSG_SPACE(sizeof(cn_msg) + sizeof(proc_cn_mcast_op))] = {};
    auto* header = reinterpret_cast<nlmsghdr*>(request);
    header->nlmsg_len = NLMSG_LENGTH(sizeof(cn_msg) + sizeof(proc_cn_mcast_op));
    header->nlmsg_type = NLMSG_DONE;
    auto* message = static_cast<cn_msg*>(NLMSG_DATA(header));
    message->id.idx = CN_IDX_PROC;
    message->id.val = CN_VAL_PROC;
    message->len = sizeof(proc_cn_mcast_op);
    const proc_cn_mcast_op op = listen ? PROC_CN_MCAST_LISTEN : PROC_CN_MCAST_IGNORE;
    std::memcpy(message->data, &op, sizeof op);
    if (::send(m_socket, request, header->nlmsg_len, 0) != static_cast<ssize_t>(header->nlmsg_len) || !listen) {
        return !listen;
    }
    // The answer is an event of kind "none" carrying the error of the subscription (EPERM without privilege).
    alignas(nlmsghdr) char buffer[4096];
    for (;;) {
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, kAckTimeoutMs) <= 0) {
            return false;
        }
        const ssize_t length = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ENOBUFS) {
                continue;
            }
            return false;
        }
        auto* header = reinterpret_cast<nlmsghdr*>(buffer);
        for (int left = static_cast<int>(length); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
            const proc_event* event = eventIn(header);
            if (event && event->what == proc_event::PROC_EVENT_NONE) {
                return event->event_data.ack.err == 0;
            }
        }
    }
}

bool ProcConnector::read(const std::function<void(const Event&)>& handler) {
    alignas(nlmsghdr) char buffer[8192];
    bool complete = true;
    for (;;) {
        const ssize_t length = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (length < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == ENOBUFS) {
                complete = false;
                continue;
            }
            return complete;
        }
        auto* header = reinterpret_cast<nlmsghdr*>(buffer);
        for (int left = static_cast<int>(length); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
            const proc_event* event = eventIn(header);
            if (!event) {
                continue;
            }
            if (event->what == proc_event::PROC_EVENT_EXEC) {
                handler({Event::Kind::Exec, event->event_data.exec.process_pid, event->event_data.exec.process_tgid});
            } else if (event->what == proc_event::PROC_EVENT_EXIT) {
                handler({Event::Kind::Exit, event->event_data.exit.process_pid, event->event_data.exit.process_tgid});
            }
        }
    }
}

} // namespace platform
