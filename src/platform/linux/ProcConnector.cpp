#include "ProcConnector.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <linux/filter.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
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

// The event is copied out: in the message it lies on a 4-byte boundary, and proc_event needs 8.
std::optional<proc_event> eventIn(const nlmsghdr* header) {
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(cn_msg))) {
        return std::nullopt;
    }
    const auto* message = static_cast<const cn_msg*>(NLMSG_DATA(header));
    if (message->id.idx != CN_IDX_PROC || message->id.val != CN_VAL_PROC) {
        return std::nullopt;
    }
    proc_event event{};
    std::memcpy(&event, message->data,
                std::min<size_t>(sizeof event, header->nlmsg_len - NLMSG_LENGTH(sizeof(cn_msg))));
    return event;
}

// Keeps, in the kernel, only what the watcher reads: execs, the ends of processes (not of their threads),
// and the answer to the subscription. Every message that reaches the socket wakes the watcher, and on a
// machine that starts many processes the forks, renames and thread ends would wake it several times more.
bool attachFilter(int socket) {
    constexpr uint32_t data = NLMSG_LENGTH(0) + offsetof(cn_msg, data);
    constexpr uint32_t what = data + offsetof(proc_event, what);
    constexpr uint32_t exitPid = data + offsetof(proc_event, event_data.exit.process_pid);
    constexpr uint32_t exitTgid = data + offsetof(proc_event, event_data.exit.process_tgid);
    // Absolute loads read in network byte order, so the constants are turned the same way.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, what),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, htonl(proc_event::PROC_EVENT_EXEC), 7, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, htonl(proc_event::PROC_EVENT_NONE), 6, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, htonl(proc_event::PROC_EVENT_EXIT), 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, exitPid),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, exitTgid),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_X, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, 0),
        BPF_STMT(BPF_RET | BPF_K, 0xffffffff),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
    return ::setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

} // namespace

std::unique_ptr<ProcConnector> ProcConnector::open() {
    UniqueFd socket(::socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_CONNECTOR));
    if (!socket) {
        return nullptr;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    // An ordinary user is refused here (EPERM) on most kernels.
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return nullptr;
    }
    // Without the filter every message still arrives and is sorted out here, only at a higher cost.
    attachFilter(socket.get());
    // The forced size needs privilege; the ordinary one is capped by the system's limit.
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBuffer, sizeof kReceiveBuffer) != 0) {
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    }
    std::unique_ptr<ProcConnector> connector(new ProcConnector(std::move(socket)));
    if (!connector->subscribe(true)) {
        return nullptr;
    }
    return connector;
}

ProcConnector::~ProcConnector() {
    // Listeners are counted by the kernel, which keeps reporting while any remains.
    subscribe(false);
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
    if (::send(m_socket.get(), request, header->nlmsg_len, 0) != static_cast<ssize_t>(header->nlmsg_len) || !listen) {
        return !listen;
    }
    // The answer is an event of kind "none" carrying the error of the subscription (EPERM without privilege).
    alignas(nlmsghdr) char buffer[4096];
    for (;;) {
        pollfd ready{m_socket.get(), POLLIN, 0};
        if (::poll(&ready, 1, kAckTimeoutMs) <= 0) {
            return false;
        }
        const ssize_t length = ::recv(m_socket.get(), buffer, sizeof buffer, 0);
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ENOBUFS) {
                continue;
            }
            return false;
        }
        auto* reply = reinterpret_cast<nlmsghdr*>(buffer);
        for (int left = static_cast<int>(length); NLMSG_OK(reply, left); reply = NLMSG_NEXT(reply, left)) {
            const std::optional<proc_event> event = eventIn(reply);
            if (event && event->what == proc_event::PROC_EVENT_NONE) {
                return event->event_data.ack.err == 0;
            }
        }
    }
}

bool ProcConnector::read(const std::function<void(const Event&)>& handler) {
    // Many messages per system call: on a machine that starts many processes they come in hundreds.
    constexpr unsigned kMessages = 64;
    constexpr size_t kMessageSize = 256;
    alignas(nlmsghdr) static thread_local char buffers[kMessages][kMessageSize];
    static thread_local iovec vectors[kMessages];
    static thread_local mmsghdr messages[kMessages];
    bool complete = true;
    for (;;) {
        for (unsigned i = 0; i < kMessages; ++i) {
            vectors[i] = {buffers[i], kMessageSize};
            messages[i] = {};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int received = ::recvmmsg(m_socket.get(), messages, kMessages, MSG_DONTWAIT, nullptr);
        if (received < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == ENOBUFS) {
                complete = false;
                continue;
            }
            return complete;
        }
        for (int i = 0; i < received; ++i) {
            auto* header = reinterpret_cast<nlmsghdr*>(buffers[i]);
            for (int left = static_cast<int>(messages[i].msg_len); NLMSG_OK(header, left);
                 header = NLMSG_NEXT(header, left)) {
                const std::optional<proc_event> event = eventIn(header);
                if (!event) {
                    continue;
                }
                if (event->what == proc_event::PROC_EVENT_EXEC) {
                    handler(
                        {Event::Kind::Exec, event->event_data.exec.process_pid, event->event_data.exec.process_tgid});
                } else if (event->what == proc_event::PROC_EVENT_EXIT) {
                    handler(
                        {Event::Kind::Exit, event->event_data.exit.process_pid, event->event_data.exit.process_tgid});
                }
            }
        }
        if (received < static_cast<int>(kMessages)) {
            return complete;
        }
    }
}

} // namespace platform
