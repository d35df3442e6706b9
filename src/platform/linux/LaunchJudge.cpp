#include "LaunchJudge.h"

#include "Interpreters.h"
#include "JavaArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

using interpreters::Kind;

// The script an interpreter process runs, as a canonical path; empty when it runs none from a file.
QString scriptOf(const QString& executable, std::vector<std::string> arguments, const QString& folder) {
    if (arguments.empty()) {
        return {};
    }
    // Judged by the program that runs, whatever name it was given ("exec -a").
    arguments[0] = QFile::encodeName(executable).toStdString();
    if (interpreters::javaClassLaunch(arguments)) {
        return java::classArchive(arguments, folder);
    }
    const std::optional<std::string> script = interpreters::scriptArgument(arguments);
    if (!script) {
        return {};
    }
    const QFileInfo file(QDir(folder).absoluteFilePath(QFile::decodeName(QByteArray::fromStdString(*script))));
    return file.isFile() ? file.canonicalFilePath() : QString();
}

Kind kindOf(const QString& executable) {
    return interpreters::kindOf(QFile::encodeName(executable).toStdString());
}

} // namespace

void LaunchJudge::started(pid_t pid, pid_t parent, qint64 now) {
    m_startedByProgram[pid] = parent == m_root && !m_program.isEmpty() && !m_rootEnded;
    settle(now);
}

void LaunchJudge::executed(pid_t pid, const QString& executable, const std::vector<std::string>& arguments,
                           const QString& folder, qint64 now) {
    if (m_decision) {
        return;
    }
    m_candidates.erase(pid);
    const Kind kind = kindOf(executable);
    if (pid == m_root) {
        m_program.clear();
        if (kind == Kind::Interpreter) {
            const QString script = scriptOf(executable, arguments, folder);
            decide(script.isEmpty() ? m_script : script);
            return;
        }
        if (kind == Kind::None) {
            m_program = executable;
            m_quietSince = now;
            m_candidates.clear();
        }
        settle(now);
        return;
    }
    QString identity;
    if (m_program.isEmpty()) {
        // Still in the script: whatever it starts as a child may be the application.
        identity = kind == Kind::None          ? executable
                   : kind == Kind::Interpreter ? scriptOf(executable, arguments, folder)
                                               : QString();
    } else if (kind == Kind::None && executable != m_program && m_startedByProgram[pid]) {
        identity = executable; // what a launcher starts
    }
    if (!identity.isEmpty()) {
        m_candidates[pid] = Candidate{identity, now};
    }
    settle(now);
}

void LaunchJudge::ended(pid_t pid, qint64 now) {
    if (m_candidates.erase(pid) != 0 && !m_program.isEmpty()) {
        m_quietSince = now; // a launcher may start its program again
    }
    m_startedByProgram.erase(pid);
    if (pid == m_root) {
        m_rootEnded = true;
    }
    settle(now);
}

void LaunchJudge::tick(qint64 now) {
    settle(now);
}

void LaunchJudge::settle(qint64 now) {
    if (m_decision) {
        return;
    }
    const Candidate* longest = nullptr;
    for (const auto& [pid, candidate] : m_candidates) {
        if (longest == nullptr || candidate.since < longest->since) {
            longest = &candidate;
        }
    }
    if (longest != nullptr && now - longest->since >= kSettleMs) {
        decide(longest->identity);
        return;
    }
    // The root's program is the application once it has ended, or once it has run a while without another
    // program of its own running (a launcher may start its program again, as one does whose first run only
    // sets up the user's profile).
    const bool quiet = now - m_quietSince >= kLauncherMs;
    if (!m_program.isEmpty() && longest == nullptr && (m_rootEnded || quiet)) {
        decide(m_program);
    }
}

QString LaunchJudge::conclusion() const {
    if (m_decision) {
        return *m_decision;
    }
    return m_program.isEmpty() ? m_script : m_program;
}

} // namespace platform
