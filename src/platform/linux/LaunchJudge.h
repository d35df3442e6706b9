#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Tells, from what the processes of a learning launch of a script do, which program the application is.
//
// The application's program is what the launched script's own process (the root) becomes by exec, through
// any further shells, env and scripts: an interpreter there makes its script the application at once; a
// native program is the application unless it is a launcher, one that starts another native program as
// its child within a moment and that program keeps running (the launcher waits for it or leaves it
// behind). Helpers the program starts (a crash reporter through a process of its own, a short test run,
// its own program again) are not the application. When the script starts the program as a child instead
// of becoming it, a native program that keeps running a while is the one; tools such as dirname or grep
// end before that. When none of this finds a program, the script itself is the application.
//
// Times are milliseconds from the launch's start; processes are thread-group ids.
class LaunchJudge {
public:
    // How long a program started as a child must keep running to be taken for the application.
    static constexpr qint64 kSettleMs = 1000;
    // How long the root's native program is watched for starting the program it launches, and for starting
    // it again once it ended.
    static constexpr qint64 kLauncherMs = 1500;

    LaunchJudge(pid_t root, QString script) : m_root(root), m_script(std::move(script)) {}

    // `pid` was started by `parent`.
    void started(pid_t pid, pid_t parent, qint64 now);
    // `pid` now runs `executable` (canonical) with `arguments`, in the working folder `folder`.
    void executed(pid_t pid, const QString& executable, const std::vector<std::string>& arguments,
                  const QString& folder, qint64 now);
    void ended(pid_t pid, qint64 now);
    // Lets time pass: a program may have kept running long enough.
    void tick(qint64 now);

    // The application, once it is certain.
    const std::optional<QString>& decision() const { return m_decision; }
    // The application as far as it is known when the launch is given up or has ended: the root's native
    // program, else the script; empty when the launch ran no script file either.
    QString conclusion() const;

private:
    struct Candidate {
        QString identity;
        qint64 since = 0;
    };

    void decide(const QString& identity) { m_decision = identity; }
    void settle(qint64 now);

    pid_t m_root;
    QString m_script;
    QString m_program;       // the native program the root became; empty while it runs scripts
    qint64 m_quietSince = 0; // since when m_program has run without a program it started running
    bool m_rootEnded = false;
    // Processes started by the root while it ran m_program: the ones a launcher starts.
    std::map<pid_t, bool> m_startedByProgram;
    std::map<pid_t, Candidate> m_candidates;
    std::optional<QString> m_decision;
};

} // namespace platform
