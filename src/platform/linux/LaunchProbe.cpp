#include "LaunchProbe.h"

#include "DesktopEntryFile.h"
#include "PidFd.h"
#include "ProcReader.h"
#include "WatchList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

constexpr int kPollMs = 20;
// How long a native program a script started must keep running to be taken for the application.
constexpr qint64 kSettleMs = 1000;
// A learned program gets this long to end on SIGTERM before it is killed.
constexpr int kEndGraceMs = 3000;

QString quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(text);
}

bool isNativeProgram(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF",
                                                                        4);
}

// The program and argument of a "#!" line; empty when the file does not start with one.
QStringList interpreterLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray line = file.readLine(4096);
    if (!line.startsWith("#!")) {
        return {};
    }
    return QString::fromLocal8Bit(line.mid(2)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString canonicalProgram(const QString& program) {
    if (program.isEmpty()) {
        return {};
    }
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.isFile() || !info.isExecutable()) {
        return {};
    }
    return info.canonicalFilePath();
}

QString localisedName(const QString& desktopFile) {
    const QString locale = QLocale().name(); // e.g. de_DE
    for (const QString& key :
         {QStringLiteral("Name[%1]").arg(locale),
          QStringLiteral("Name[%1]").arg(locale.section(QLatin1Char('_'), 0, 0)), QStringLiteral("Name")}) {
        const QString value = desktopEntryValue(desktopFile, key);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

// The command line a desktop entry runs, without its field codes (no file is handed to it).
QStringList desktopCommand(const QString& exec) {
    QStringList command;
    for (QString word : execWords(exec)) {
        if (word.size() == 2 && word.startsWith(QLatin1Char('%')) && word != QLatin1String("%%")) {
            continue;
        }
        word.replace(QRegularExpression(QStringLiteral("%[fFuUdDnNickvm]")), QString());
        command.append(word.replace(QLatin1String("%%"), QLatin1String("%")));
    }
    return command;
}

// Programs that run other programs; the one a script hands over to is none of these.
bool isShellOrInterpreter(const QString& executable) {
    static const QSet<QString> names = {QStringLiteral("sh"),     QStringLiteral("bash"),   QStringLiteral("dash"),
                                        QStringLiteral("zsh"),    QStringLiteral("ksh"),    QStringLiteral("mksh"),
                                        QStringLiteral("env"),    QStringLiteral("python"), QStringLiteral("perl"),
                                        QStringLiteral("busybox")};
    QString name = QFileInfo(executable).fileName();
    // python3.11 is python.
    name.remove(QRegularExpression(QStringLiteral("[0-9.]+$")));
    return names.contains(name);
}

// Waits with the event loop running, the user's input held back: the window stays painted and the lock
// road keeps working, but no second edit can start inside this one.
void waitWithEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

struct StatLine {
    pid_t parent = 0;
    pid_t session = 0;
};

std::optional<StatLine> readStat(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    // After the name: state, parent, process group, session.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 4) {
        return std::nullopt;
    }
    return StatLine{pid_t(fields[1].toInt()), pid_t(fields[3].toInt())};
}

// One launch of a script and every process it starts, each held by a pidfd from the moment it is seen,
// so that no signal can reach a process that merely got one of their numbers later.
class Launch {
public:
    ~Launch() { end(); }

    bool start(const QStringList& command) {
        if (command.isEmpty()) {
            return false;
        }
        std::vector<QByteArray> words;
        for (const QString& word : command) {
            words.push_back(QFile::encodeName(word));
        }
        std::vector<char*> argv;
        for (QByteArray& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        // A session of its own: what it starts can be told from everything else by its session id.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            return false;
        }
        m_root = pid;
        m_session = pid;
        // Our own unreaped child: its number cannot be reused, so this pidfd is certainly it.
        const int fd = pidfd::open(pid);
        if (fd >= 0) {
            m_held.emplace(pid, fd);
        }
        return true;
    }

    // Takes in the processes that joined the launch since the last look.
    void follow(const ProcReader& reader) {
        reap();
        for (int pass = 0; pass < 2; ++pass) {
            for (const pid_t pid : reader.processIds()) {
                if (m_held.count(pid) != 0) {
                    continue;
                }
                const std::optional<StatLine> stat = readStat(pid);
                if (!stat || !belongs(*stat)) {
                    continue;
                }
                const int fd = pidfd::open(pid);
                // Read again once held: the number could have changed hands in between.
                const std::optional<StatLine> again = readStat(pid);
                if (fd < 0 || !again || !belongs(*again)) {
                    if (fd >= 0) {
                        ::close(fd);
                    }
                    continue;
                }
                m_held.emplace(pid, fd);
            }
        }
    }

    // The executables that the launch's living processes run.
    std::vector<std::string> executables(const ProcReader& reader) const {
        std::vector<std::string> found;
        for (const auto& [pid, fd] : m_held) {
            if (!pidfd::hasEnded(fd)) {
                const std::string executable = reader.executable(pid);
                // Checked after the read: a process that ended meanwhile is not ours any more.
                if (!executable.empty() && !pidfd::hasEnded(fd)) {
                    found.push_back(executable);
                }
            }
        }
        return found;
    }

    bool allEnded() const {
        for (const auto& [pid, fd] : m_held) {
            if (!pidfd::hasEnded(fd)) {
                return false;
            }
        }
        return true;
    }

    // Ends every process of the launch: SIGTERM, then SIGKILL for whatever is left after a grace.
    void end() {
        if (m_held.empty()) {
            return;
        }
        for (const auto& [pid, fd] : m_held) {
            pidfd::sendSignal(fd, SIGTERM);
        }
        QElapsedTimer grace;
        grace.start();
        while (!allEnded() && grace.elapsed() < kEndGraceMs) {
            reap();
            waitWithEvents(kPollMs);
        }
        for (const auto& [pid, fd] : m_held) {
            if (!pidfd::hasEnded(fd)) {
                pidfd::sendSignal(fd, SIGKILL);
            }
        }
        if (m_root > 0) {
            ::waitpid(m_root, nullptr, 0);
            m_root = 0;
        }
        for (const auto& [pid, fd] : m_held) {
            ::close(fd);
        }
        m_held.clear();
    }

private:
    // In the launch's session, or started by one of its processes that still runs (a number that ended
    // may have gone to a stranger since).
    bool belongs(const StatLine& stat) const {
        if (stat.session == m_session) {
            return true;
        }
        const auto parent = m_held.find(stat.parent);
        return parent != m_held.end() && !pidfd::hasEnded(parent->second);
    }

    // Our direct child is reaped as soon as it ends; its pidfd still tells that it has ended.
    void reap() {
        if (m_root > 0 && ::waitpid(m_root, nullptr, WNOHANG) == m_root) {
            m_root = -m_root;
        }
    }

    pid_t m_root = 0; // our child until reaped, then its negated number
    pid_t m_session = 0;
    std::map<pid_t, int> m_held;
};

} // namespace

ProbedApplication LaunchProbe::probe(const QString& itemPath) {
    const QFileInfo item(itemPath);
    ProbedApplication result;
    result.displayName = item.fileName();
    if (!item.isFile()) {
        result.error = QStringLiteral("%1 is not an application.").arg(quoted(result.displayName));
        return result;
    }

    QString program;
    QStringList command;
    if (item.suffix() == QLatin1String("desktop")) {
        if (desktopEntryValue(itemPath, QStringLiteral("Type")) != QLatin1String("Application")) {
            result.error = QStringLiteral("%1 is not an application.").arg(quoted(result.displayName));
            return result;
        }
        const QString name = localisedName(itemPath);
        if (!name.isEmpty()) {
            result.displayName = name;
        }
        const QString exec = desktopEntryValue(itemPath, QStringLiteral("Exec"));
        command = desktopCommand(exec);
        program = watchedExecutable(itemPath);
        if (program.isEmpty()) {
            program = canonicalProgram(desktopEntryValue(itemPath, QStringLiteral("TryExec")));
        }
    } else if (item.isExecutable()) {
        program = item.canonicalFilePath();
        command = {program};
    } else {
        result.error = QStringLiteral("%1 is not an application.").arg(quoted(result.displayName));
        return result;
    }
    if (program.isEmpty()) {
        result.error = QStringLiteral("The program of %1 could not be found.").arg(quoted(result.displayName));
        return result;
    }
    if (isNativeProgram(program)) {
        result.executable = program;
        return result;
    }

    const QStringList interpreter = interpreterLine(program);
    if (interpreter.isEmpty() || command.isEmpty()) {
        result.error =
            QStringLiteral("%1 is neither a program nor a script that starts one.").arg(quoted(result.displayName));
        return result;
    }
    // The script's own interpreter (and the program `env` looks up for it) is not what we look for.
    QSet<QString> skipped = {QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()};
    for (const QString& word : interpreter) {
        if (const QString path = canonicalProgram(word); !path.isEmpty()) {
            skipped.insert(path);
        }
    }

    Launch launch;
    if (!launch.start(command)) {
        result.error = QStringLiteral("%1 could not be started.").arg(quoted(result.displayName));
        return result;
    }
    ProcReader reader;
    QElapsedTimer elapsed;
    elapsed.start();
    // Native programs seen running, with when each was first seen. Scripts run small tools (dirname, grep)
    // on their way, so a program counts once it has kept running for a while; when the launch ends first
    // (the program handed over to a copy already running), the program seen last is the one.
    std::map<std::string, qint64> seenSince;
    QString seenLast;
    while (elapsed.elapsed() < m_followMs) {
        launch.follow(reader);
        std::map<std::string, qint64> running;
        for (const std::string& executable : launch.executables(reader)) {
            const QString path = QFile::decodeName(QByteArray::fromStdString(executable));
            if (skipped.contains(path) || isShellOrInterpreter(path) || !isNativeProgram(path)) {
                continue;
            }
            const auto seen = seenSince.find(executable);
            const qint64 since = seen != seenSince.end() ? seen->second : elapsed.elapsed();
            if (seen == seenSince.end()) {
                seenLast = path;
            }
            running.emplace(executable, since);
            if (elapsed.elapsed() - since >= kSettleMs) {
                result.executable = path;
                return result; // the launch ends with `launch`
            }
        }
        seenSince = std::move(running);
        if (launch.allEnded()) {
            // What the last of them started just before it ended was born after the look above.
            launch.follow(reader);
        }
        if (launch.allEnded()) {
            if (!seenLast.isEmpty()) {
                result.executable = seenLast;
            } else {
                result.error = QStringLiteral("%1 is a script that ended without starting a program.")
                                   .arg(quoted(result.displayName));
            }
            return result;
        }
        waitWithEvents(kPollMs);
    }
    result.error = QStringLiteral("%1 is a script that did not start a program within %2 seconds.")
                       .arg(quoted(result.displayName))
                       .arg(m_followMs / 1000);
    return result;
}

} // namespace platform
