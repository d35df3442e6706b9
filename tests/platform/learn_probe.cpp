// Learns the application of the wrapper it is given, as Sentrel's probe does, on a system made first as the
// first argument asks, and prints what it found:
//   --namespaces-refused   no user or mount namespace may be made (as where a distribution switches them off);
//   --mounted-beneath TMP  a fresh mount on the folder TMP below /tmp, made in a user namespace of the probe's
//                          own, so that it is locked to any user namespace made below, as a document portal's
//                          or an AppImage's mount is to a desktop user's.
#include "platform/linux/LaunchProbe.h"
#include "platform/linux/LearningLaunch.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool writeTo(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

// A user namespace in which the probe is who it was, with every capability over what it makes below.
bool ownUserNamespace(int extraFlags) {
    const std::string user = std::to_string(::geteuid());
    const std::string group = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | extraFlags) == 0 && writeTo("/proc/self/setgroups", "deny") &&
           writeTo("/proc/self/uid_map", user + ' ' + user + " 1\n") &&
           writeTo("/proc/self/gid_map", group + ' ' + group + " 1\n");
}

} // namespace

int main(int argc, char** argv) {
    // Before the application object starts any thread: a process with threads may not change namespaces.
    if (argc >= 3 && std::strcmp(argv[1], "--namespaces-refused") == 0) {
        // Where no namespace can be made at all, the system refuses already.
        if (ownUserNamespace(0) && (!writeTo("/proc/sys/user/max_user_namespaces", "0\n") ||
                                    !writeTo("/proc/sys/user/max_mnt_namespaces", "0\n"))) {
            return 3;
        }
    } else if (argc >= 4 && std::strcmp(argv[1], "--mounted-beneath") == 0) {
        if (!ownUserNamespace(CLONE_NEWNS) || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", argv[2], "tmpfs", 0, "mode=0700") != 0) {
            return 4;
        }
    } else {
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString wrapper = QString::fromLocal8Bit(argv[argc - 1]);
    const platform::LearningLaunch::Result result =
        platform::LearningLaunch::run({wrapper}, wrapper, platform::LaunchProbe::kFollowMs);
    std::printf("%s\n", qPrintable(result.application));
    return result.started ? 0 : 1;
}
