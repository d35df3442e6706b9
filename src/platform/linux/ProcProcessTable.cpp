#include "ProcProcessTable.h"

#include "platform/linux/ProcStat.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// /proc files are small; this bounds what a single read may hold.
constexpr qint64 kMaxProcFile = 64 * 1024;

std::optional<QByteArray> readProcFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.read(kMaxProcFile);
}

struct StatFields {
    QByteArray comm;
    char state = '?';
    qint64 parentPid = 0;
};

std::optional<StatFields> parseStat(const QByteArray& text) {
    const ProcStat stat(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    const std::optional<long long> parent = stat.number(4);
    if (stat.state() == 0 || !parent) {
        return std::nullopt;
    }
    return StatFields{QByteArray(stat.command().data(), static_cast<qsizetype>(stat.command().size())), stat.state(),
                      *parent};
}

// The real uid: the first number of the "Uid:" line.
qint64 parseRealUid(const QByteArray& status) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            const qint64 uid = line.mid(4).simplified().split(' ').value(0).toLongLong(&ok);
            return ok ? uid : -1;
        }
    }
    return -1;
}

// The executable's path; the kernel marks one that was replaced or removed since start with " (deleted)".
QString readExecutable(const QString& exeLink) {
    char buffer[PATH_MAX];
    const QByteArray link = QFile::encodeName(exeLink);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer)) {
        return {};
    }
    QByteArray target(buffer, length);
    static const QByteArray deleted(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return QFile::decodeName(target);
}

bool isPidName(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        if (!c.isDigit()) {
            return false;
        }
    }
    return true;
}

} // namespace

ProcProcessTable::ProcProcessTable(QString procRoot) : m_procRoot(std::move(procRoot)) {}

QList<ProcessInfo> ProcProcessTable::processes() const {
    QList<ProcessInfo> list;
    const QStringList entries = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!isPidName(entry)) {
            continue;
        }
        // A process may end between the listing and the read; it is then simply left out.
        if (std::optional<ProcessInfo> info = process(entry.toLongLong())) {
            list.append(std::move(*info));
        }
    }
    return list;
}

std::optional<ProcessInfo> ProcProcessTable::process(qint64 pid) const {
    if (pid <= 0) {
        return std::nullopt;
    }
    const QString folder = m_procRoot + '/' + QString::number(pid) + '/';
    const std::optional<QByteArray> statText = readProcFile(folder + QStringLiteral("stat"));
    if (!statText) {
        return std::nullopt;
    }
    const std::optional<StatFields> stat = parseStat(*statText);
    if (!stat) {
        return std::nullopt;
    }

    ProcessInfo info;
    info.pid = pid;
    info.parentPid = stat->parentPid;
    info.state = stat->state;
    info.uid = parseRealUid(readProcFile(folder + QStringLiteral("status")).value_or(QByteArray()));
    info.path = readExecutable(folder + QStringLiteral("exe"));
    if (!info.path.isEmpty()) {
        info.name = info.path.mid(info.path.lastIndexOf('/') + 1);
    } else {
        // Kernel threads and other users' processes hide their executable; their command name is still
        // readable.
        QByteArray comm = readProcFile(folder + QStringLiteral("comm")).value_or(stat->comm);
        if (comm.endsWith('\n')) {
            comm.chop(1);
        }
        info.name = QString::fromUtf8(comm);
    }
    return info;
}

} // namespace platform
