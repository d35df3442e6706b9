// Holds a beating watch fixture as the launch watcher does and continues it from outside, run by the hold
// test as an account that may write no cgroup. Prints how it was held ("frozen" or "guarded"), then
// "held" when it stayed held after the continue, then "ran" when letting go let it run again.
//   hold_probe FIXTURE FOLDER
#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/StopGuard.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const std::string marker = std::string(argv[2]) + "/probe";
    const std::string beat = marker + ".beat";
    const pid_t child = ::fork();
    if (child == 0) {
        char* const args[] = {argv[1], const_cast<char*>(marker.c_str()), const_cast<char*>("beat"), nullptr};
        ::execv(argv[1], args);
        ::_exit(127);
    }
    int result = 1;
    if (eventually([&] { return !readAll(beat).empty(); })) {
        UniqueFd fd(pidfd::open(child));
        pidfd::sendSignal(fd.get(), SIGSTOP);
        PidFdProcess process(child, std::move(fd));
        process.keepHeld();
        std::printf("%s\n", FreezeCgroup::holds(child)            ? "frozen"
                            : StopGuard::instance().guards(child) ? "guarded"
                                                                  : "-");

        ::kill(child, SIGCONT);
        std::this_thread::sleep_for(50ms);
        const std::string heldAt = readAll(beat);
        std::this_thread::sleep_for(300ms);
        if (isHeld(child) && readAll(beat) == heldAt) {
            std::printf("held\n");
        }
        process.send(ProcessControl::Signal::Continue);
        if (eventually([&] { return readAll(beat) != heldAt; })) {
            std::printf("ran\n");
        }
        result = 0;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return result;
}
