// The termination signals through a pipe: the handler only writes the signal number, which is all a
// signal handler may safely do; the rest happens on the main thread.
#include "platform/TerminationSignals.h"

#include <QPointer>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

class SignalPipe : public TerminationSignals {
public:
    explicit SignalPipe(QObject* parent) : TerminationSignals(parent) {
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            unsigned char byte = 0;
            while (::read(g_pipe[0], &byte, 1) == 1) {
                emit received(byte);
            }
        });
    }
};

QPointer<TerminationSignals> g_instance;

} // namespace

TerminationSignals* TerminationSignals::install(QObject* parent) {
    if (g_instance) {
        return g_instance;
    }
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    g_instance = new SignalPipe(parent);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : std::array{SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
    }
    return g_instance;
}

} // namespace platform
