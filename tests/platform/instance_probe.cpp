// Claims the instance guard named by its argument and says on standard output what it became:
// "primary" (and then "reopen" for each request), "secondary", or "unguarded". With "--ticks" after the name, the
// primary also says "tick" on a short timer, which shows that its event loop still serves other work.
#include "platform/InstanceGuard.h"

#include <QCoreApplication>
#include <QTimer>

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
    QTimer ticks;
    if (argc > 2 && qstrcmp(argv[2], "--ticks") == 0) {
        QObject::connect(&ticks, &QTimer::timeout, [] { say("tick"); });
        ticks.start(20);
    }
    return app.exec();
}
