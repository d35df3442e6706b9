#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// One launch of a script to learn which program the application is (see LaunchJudge), kept away from the
// user's session: it runs in a LaunchSandbox with its own /tmp where the system allows one, in a session
// of its own that OwnLaunches knows for as long as any of its processes lives, with nothing to read and
// nowhere to write on its standard streams. Every process it started is ended afterwards, and no other.
//
// Its processes are traced (ptrace), so that every exec is seen as it happens and a script interpreter is
// stopped before it runs any of the script; where tracing is refused they are followed by looking at
// /proc every few milliseconds instead.
class LearningLaunch {
public:
    enum class Tracing { WhenAllowed, Never };

    struct Result {
        bool started = false; // false: the launch could not be made
        bool traced = false;
        bool gaveUp = false; // the follow time ran out before the application was certain
        QString application; // canonical path of the application's program or script; empty when none
    };

    // Runs `command` (its first word the program's absolute path) and follows it for at most `followMs`;
    // `script` is the application when no program is found. The event loop runs meanwhile, without user
    // input, so that windows stay painted.
    static Result run(const QStringList& command, const QString& script, int followMs,
                      Tracing tracing = Tracing::WhenAllowed);
};

} // namespace platform
