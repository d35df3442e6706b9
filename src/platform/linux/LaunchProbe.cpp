#include "LaunchProbe.h"

#include "DesktopEntryFile.h"
#include "Interpreters.h"
#include "JavaArchive.h"
#include "ShellCommand.h"
#include "WatchList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <string>
#include <vector>

namespace platform {
namespace {

using interpreters::Kind;

// Shells, env and "#!" lines may lead on to one another; a chain longer than this goes nowhere.
constexpr int kMaxSteps = 16;

QString quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(text);
}

bool isNativeProgram(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF",
                                                                        4);
}

// The interpreter and its argument on a "#!" line, as the kernel reads it: everything after the interpreter
// is one argument. Empty when the file does not start with one.
QStringList interpreterLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray line = file.readLine(4096);
    if (!line.startsWith("#!")) {
        return {};
    }
    const QString text = QString::fromLocal8Bit(line.mid(2)).trimmed();
    const qsizetype blank = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (blank < 0) {
        return text.isEmpty() ? QStringList() : QStringList{text};
    }
    return {text.left(blank), text.mid(blank + 1).trimmed()};
}

// Where a command's program word leads: a path (relative ones from `folder`), else a name looked up in PATH.
// The path found, not resolved further (a wrapper may find its files by the name it was started under);
// empty when it is no executable file.
QString findProgram(const QString& word, const QString& folder) {
    if (word.isEmpty()) {
        return {};
    }
    const QString found =
        word.contains(QLatin1Char('/')) ? QDir(folder).absoluteFilePath(word) : QStandardPaths::findExecutable(word);
    const QFileInfo info(found);
    return !found.isEmpty() && info.isFile() && info.isExecutable() ? found : QString();
}

QString canonicalFile(const QString& path, const QString& folder) {
    const QFileInfo info(QDir(folder).absoluteFilePath(path));
    return info.isFile() ? info.canonicalFilePath() : QString();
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

std::vector<std::string> toWords(const QStringList& words) {
    std::vector<std::string> result;
    for (const QString& word : words) {
        result.push_back(QFile::encodeName(word).toStdString());
    }
    return result;
}

// What a command line is, as far as it can be told without running it.
struct Resolution {
    enum class Outcome {
        Found,      // `application` is the program or script it runs
        Launch,     // a shell script or shell code decides: `launch` must be run; `application` is its script
        NotFound,   // a program or script it names is missing
        NoProgram,  // it runs nothing that could be the application
        Unreadable, // `application` may be run but not read: what it is cannot be told, nor its launches held
    };
    Outcome outcome = Outcome::NoProgram;
    QString application;
    QStringList launch;
};

// Follows a command line through env, shells and "#!" lines to the program or script it runs. A shell that
// runs a script, or code whose first command only the shell can tell, is left to a learning launch.
Resolution resolve(const QStringList& command, const QString& folder) {
    using Outcome = Resolution::Outcome;
    const QString launchProgram = command.isEmpty() ? QString() : findProgram(command.first(), folder);
    const auto launch = [&](const QString& script) {
        QStringList words = command;
        words[0] = launchProgram;
        return Resolution{Outcome::Launch, script, words};
    };
    QStringList words = command;
    for (int step = 0; step < kMaxSteps && !words.isEmpty(); ++step) {
        const QString found = findProgram(words.first(), folder);
        if (found.isEmpty()) {
            return {Outcome::NotFound, {}, {}};
        }
        const QString program = QFileInfo(found).canonicalFilePath();
        std::vector<std::string> argv = toWords(words);
        // Judged by the program that runs; busybox by the applet it was named as.
        if (QFileInfo(program).fileName() != QLatin1String("busybox")) {
            argv[0] = QFile::encodeName(program).toStdString();
        }
        switch (interpreters::kindOf(argv[0])) {
        case Kind::Env: {
            const std::optional<size_t> at = interpreters::envProgramIndex(argv);
            if (!at) {
                return launch({});
            }
            words = words.mid(qsizetype(*at));
            continue;
        }
        case Kind::Interpreter: {
            if (interpreters::javaClassLaunch(argv)) {
                const QString archive = java::classArchive(argv, folder);
                return archive.isEmpty() ? Resolution{Outcome::NoProgram, {}, {}}
                                         : Resolution{Outcome::Found, archive, {}};
            }
            const std::optional<std::string> script = interpreters::scriptArgument(argv);
            if (!script) {
                return {Outcome::NoProgram, {}, {}};
            }
            const QString path = canonicalFile(QFile::decodeName(QByteArray::fromStdString(*script)), folder);
            return path.isEmpty() ? Resolution{Outcome::NotFound, {}, {}} : Resolution{Outcome::Found, path, {}};
        }
        case Kind::Shell: {
            if (const std::optional<std::string> script = interpreters::scriptArgument(argv)) {
                const QString path = canonicalFile(QFile::decodeName(QByteArray::fromStdString(*script)), folder);
                return path.isEmpty() ? Resolution{Outcome::NotFound, {}, {}} : launch(path);
            }
            const std::optional<std::string> code = shell::inlineCode(argv);
            if (!code) {
                return {Outcome::NoProgram, {}, {}};
            }
            const std::optional<QStringList> first =
                shell::firstCommand(QString::fromLocal8Bit(QByteArray::fromStdString(*code)));
            if (!first) {
                return launch({});
            }
            words = *first;
            continue;
        }
        case Kind::None:
            break;
        }
        if (isNativeProgram(program)) {
            return {Outcome::Found, program, {}};
        }
        // A script: run as the kernel runs it, by the interpreter on its "#!" line.
        const QStringList interpreter = interpreterLine(program);
        if (interpreter.isEmpty()) {
            return QFile(program).open(QIODevice::ReadOnly) ? Resolution{Outcome::NoProgram, {}, {}}
                                                            : Resolution{Outcome::Unreadable, program, {}};
        }
        words = interpreter + QStringList{found} + words.mid(1);
    }
    return {Outcome::NoProgram, {}, {}};
}

} // namespace

ProbedApplication LaunchProbe::probe(const QString& itemPath) {
    const QFileInfo item(itemPath);
    ProbedApplication result;
    result.displayName = item.fileName();
    const QString notAnApplication = QStringLiteral("%1 is not an application.");
    if (!item.isFile()) {
        result.error = notAnApplication.arg(quoted(result.displayName));
        return result;
    }

    QStringList command;
    QString tryExec;
    QString folder = QDir::homePath();
    if (item.suffix() == QLatin1String("desktop")) {
        // Read once: every key below comes from the same file.
        const QHash<QString, QString> values = desktopEntryValues(itemPath);
        if (values.value(QStringLiteral("Type")) != QLatin1String("Application")) {
            result.error = notAnApplication.arg(quoted(result.displayName));
            return result;
        }
        if (const QString name = localisedValue(values, QStringLiteral("Name")); !name.isEmpty()) {
            result.displayName = name;
        }
        command = desktopCommand(values.value(QStringLiteral("Exec")));
        tryExec = values.value(QStringLiteral("TryExec"));
        if (const QString path = values.value(QStringLiteral("Path")); !path.isEmpty()) {
            folder = path;
        }
    } else if (item.isExecutable()) {
        command = {item.absoluteFilePath()};
    } else {
        result.error = notAnApplication.arg(quoted(result.displayName));
        return result;
    }

    Resolution resolution = resolve(command, folder);
    if (resolution.outcome == Resolution::Outcome::NotFound && !tryExec.isEmpty()) {
        resolution = resolve({tryExec}, folder);
    }
    switch (resolution.outcome) {
    case Resolution::Outcome::Found:
        result.executable = resolution.application;
        return result;
    case Resolution::Outcome::NotFound:
        result.error = QStringLiteral("The program of %1 could not be found.").arg(quoted(result.displayName));
        return result;
    case Resolution::Outcome::NoProgram:
        result.error =
            QStringLiteral("%1 is neither a program nor a script that starts one.").arg(quoted(result.displayName));
        return result;
    case Resolution::Outcome::Unreadable:
        result.error = QStringLiteral("%1 cannot be protected: your account may run %2 but not read it.")
                           .arg(quoted(result.displayName), quoted(resolution.application));
        return result;
    case Resolution::Outcome::Launch:
        break;
    }

    const LearningLaunch::Result learned =
        LearningLaunch::run(resolution.launch, resolution.application, m_followMs, m_tracing);
    if (!learned.started) {
        result.error = QStringLiteral("%1 could not be started.").arg(quoted(result.displayName));
    } else if (!learned.application.isEmpty()) {
        result.executable = learned.application;
    } else if (learned.gaveUp) {
        result.error = QStringLiteral("%1 is a script that did not start a program within %2 seconds.")
                           .arg(quoted(result.displayName))
                           .arg(m_followMs / 1000);
    } else {
        result.error =
            QStringLiteral("%1 is a script that ended without starting a program.").arg(quoted(result.displayName));
    }
    return result;
}

} // namespace platform
