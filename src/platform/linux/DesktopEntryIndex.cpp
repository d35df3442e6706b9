#include "DesktopEntryIndex.h"

#include "DesktopEntryFile.h"
#include "Interpreters.h"
#include "ShellCommand.h"
#include "WatchList.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// Far deeper than any real applications folder; it only ends loops of folder links.
constexpr int kMaxFolderDepth = 8;
// Generous for the coarsest time stamps of local file systems.
constexpr qint64 kFolderTimeTickMs = 1000;
// `env sh -c "python3 script"` is three steps; a command line that goes on further leads nowhere.
constexpr int kMaxCommandDepth = 4;

using interpreters::Kind;

std::vector<std::string> argvOf(const QStringList& words) {
    std::vector<std::string> argv;
    argv.reserve(size_t(words.size()));
    for (const QString& word : words) {
        argv.push_back(word.toStdString());
    }
    return argv;
}

// A program an application is: an executable file that is no shell, interpreter or env.
QString applicationProgram(const QString& program) {
    if (interpreters::runsOtherPrograms(program.toStdString())) {
        return {};
    }
    const QString found = canonicalExecutable(program);
    return interpreters::runsOtherPrograms(found.toStdString()) ? QString() : found;
}

QString scriptFile(const std::optional<std::string>& script) {
    if (!script) {
        return {};
    }
    const QFileInfo file(QString::fromStdString(*script));
    // A relative script depends on the folder it is started in, which an entry does not say.
    return file.isAbsolute() && file.isFile() ? file.canonicalFilePath() : QString();
}

bool isAssignment(const QString& word) {
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    return equals > 0 && !word.first(equals).contains(QLatin1Char('/'));
}

// The words of a shell's command text from its program on: `exec` and VAR=value words go first.
QStringList shellCommand(const QString& code) {
    QStringList words = execWords(code);
    while (!words.isEmpty() && (words.first() == QLatin1String("exec") || isAssignment(words.first()))) {
        words.removeFirst();
    }
    return words;
}

// The program a command line runs, read from its words alone.
QString commandProgram(const QStringList& words, int depth) {
    if (words.isEmpty() || depth > kMaxCommandDepth) {
        return {};
    }
    const std::vector<std::string> argv = argvOf(words);
    switch (interpreters::kindOf(argv.front())) {
    case Kind::Env: {
        const std::optional<size_t> at = interpreters::envProgramIndex(argv);
        return at ? commandProgram(words.mid(qsizetype(*at)), depth + 1) : QString();
    }
    case Kind::Shell:
        if (const std::optional<std::string> code = shell::inlineCode(argv)) {
            return commandProgram(shellCommand(QString::fromStdString(*code)), depth + 1);
        }
        return scriptFile(interpreters::scriptArgument(argv));
    case Kind::Interpreter:
        return scriptFile(interpreters::scriptArgument(argv));
    case Kind::None:
        break;
    }
    return applicationProgram(words.front());
}

QStringList entryPrograms(const QHash<QString, QString>& values) {
    QStringList programs;
    for (const QString& program : {commandProgram(execWords(values.value(QStringLiteral("Exec"))), 0),
                                   applicationProgram(values.value(QStringLiteral("TryExec")))}) {
        if (!program.isEmpty() && !programs.contains(program)) {
            programs.append(program);
        }
    }
    return programs;
}

// The Name keys, plain and localised, with their values in one line; empty ones are left out.
QHash<QString, QString> entryNames(const QHash<QString, QString>& values) {
    static const QString plain = QStringLiteral("Name");
    QHash<QString, QString> names;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString& key = it.key();
        QString name = it.value().simplified();
        if (!name.isEmpty() &&
            (key == plain || (key.startsWith(plain + QLatin1Char('[')) && key.endsWith(QLatin1Char(']'))))) {
            names.insert(key, name);
        }
    }
    return names;
}

// The keys the index reads: the names in every language, the programs, and whether the entry counts.
bool isIndexedKey(QByteArrayView key) {
    return key.startsWith("Name") || key == "Exec" || key == "TryExec" || key == "Type" || key == "Hidden";
}

QStringList applicationFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

} // namespace

bool DesktopEntryIndex::Entry::isCalled(const QString& name) const {
    for (const QString& own : names) {
        if (own == name) {
            return true;
        }
    }
    return false;
}

std::optional<ApplicationEntry> DesktopEntryIndex::find(const QString& program, const QString& displayName,
                                                        Match match) {
    refresh();
    const QString name = displayName.simplified();
    const Entry* byProgram = nullptr;
    const Entry* byName = nullptr;
    for (const Entry& entry : m_entries) {
        const bool runs = !program.isEmpty() && entry.programs.contains(program);
        const bool called = !name.isEmpty() && entry.isCalled(name);
        if (runs && called) {
            return ApplicationEntry{entry.file, localisedValue(entry.names, QStringLiteral("Name"))};
        }
        if (runs && byProgram == nullptr) {
            byProgram = &entry;
        }
        if (called && byName == nullptr) {
            byName = &entry;
        }
    }
    // A program is a surer sign than a name: different applications share names ("Text Editor").
    const Entry* found = byProgram != nullptr ? byProgram : byName;
    if (match == Match::ProgramAndName || found == nullptr) {
        return std::nullopt;
    }
    return ApplicationEntry{found->file, localisedValue(found->names, QStringLiteral("Name"))};
}

QStringList DesktopEntryIndex::programsOf(const QString& item) {
    if (item.endsWith(QLatin1String(".desktop"))) {
        return entryPrograms(desktopEntryValues(item));
    }
    const QFileInfo file(item);
    if (!file.isFile() || !file.isExecutable()) {
        return {};
    }
    return {file.canonicalFilePath()};
}

bool DesktopEntryIndex::isSameEntry(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) {
        return false;
    }
    const QString firstFile = QFileInfo(first).canonicalFilePath();
    if (!firstFile.isEmpty() && firstFile == QFileInfo(second).canonicalFilePath()) {
        return true;
    }
    refresh();
    const QString id = desktopFileId(first);
    return !id.isEmpty() && id == desktopFileId(second);
}

void DesktopEntryIndex::refresh() {
    if (isCurrent()) {
        return;
    }
    m_read = true;
    m_readAt = QDateTime::currentDateTime();
    m_roots = applicationFolders();
    m_folders.clear();
    m_entries.clear();
    QSet<QString> ids;
    for (const QString& root : std::as_const(m_roots)) {
        const QString folder = QDir(root).absolutePath();
        readFolder(folder, folder, 0, ids);
    }
}

bool DesktopEntryIndex::isCurrent() const {
    if (!m_read || m_roots != applicationFolders()) {
        return false;
    }
    for (const Folder& folder : m_folders) {
        // A folder's time only moves on with the kernel's clock tick: an entry made within the tick of the
        // reading leaves it unchanged, so a folder changed that close to the reading is read again.
        if (QFileInfo(folder.path).lastModified() != folder.modified ||
            (folder.modified.isValid() && folder.modified.msecsTo(m_readAt) < kFolderTimeTickMs)) {
            return false;
        }
    }
    return true;
}

void DesktopEntryIndex::readFolder(const QString& root, const QString& folder, int depth, QSet<QString>& ids) {
    // A folder that does not exist yet is watched too: the user's own applications folder appears with
    // the first entry made in it.
    m_folders.append({folder, QFileInfo(folder).lastModified()});
    if (depth > kMaxFolderDepth) {
        return;
    }
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.isDir()) {
            readFolder(root, file.absoluteFilePath(), depth + 1, ids);
            continue;
        }
        if (file.suffix() != QLatin1String("desktop")) {
            continue;
        }
        // The first folder's entry of an ID is the one in force, even a hidden one (it removes the ID).
        const QString id = file.absoluteFilePath().mid(root.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-'));
        if (ids.contains(id)) {
            continue;
        }
        ids.insert(id);
        const QHash<QString, QString> values = desktopEntryValues(file.absoluteFilePath(), isIndexedKey);
        if (values.value(QStringLiteral("Type")) != QLatin1String("Application") ||
            values.value(QStringLiteral("Hidden")) == QLatin1String("true")) {
            continue;
        }
        m_entries.push_back({file.absoluteFilePath(), entryNames(values), entryPrograms(values)});
    }
}

QString DesktopEntryIndex::desktopFileId(const QString& path) const {
    if (!path.endsWith(QLatin1String(".desktop"))) {
        return {};
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const QString& root : m_roots) {
        const QString prefix = QDir(root).absolutePath() + QLatin1Char('/');
        if (absolute.startsWith(prefix)) {
            return absolute.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
        }
    }
    return {};
}

} // namespace platform
