// Claims the instance guard named by its argument and says on standard output what it became:
// "primary" (and then "reopen" for each request), "secondary", or "unguarded".
#include "platform/InstanceGuard.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::InstanceGuard guard(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sentrel"));
    if (!guard.claim()) {
        say("secondary");
        return 0;
    }
    say(guard.isListening() ? "primary" : "unguarded");
    QObject::connect(&guard, &platform::InstanceGuard::reopenRequested, [] { say("reopen"); });
    return app.exec();
}
