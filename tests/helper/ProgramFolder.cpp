#include "ProgramFolder.h"

#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#ifndef KESTRIX_EXECUTABLE
#error "KESTRIX_EXECUTABLE must name the built helper"
#endif
#ifndef FAKE_SENTREL_EXECUTABLE
#error "FAKE_SENTREL_EXECUTABLE must name the stand-in main program"
#endif

namespace {

bool copyProgram(const QString& from, const QString& to) {
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

ProgramFolder::ProgramFolder(MainProgram mainProgram) {
    // The stand-in reads these from the environment it inherits through kestrix.
    const QList<std::pair<QByteArray, std::optional<QByteArray>>> settings = {
        {"FAKE_SENTREL_LOG", m_dir.path().toLocal8Bit() + "/starts.log"},
        {"FAKE_SENTREL_EXIT", mainProgram == MainProgram::ExitsAtOnce ? std::optional<QByteArray>("1") : std::nullopt},
    };
    for (const auto& [name, value] : settings) {
        m_savedEnvironment.append(
            {name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    m_log = m_dir.path() + "/starts.log";
    m_folder = m_dir.path() + R"(/bin "x" $y 100%)";
    m_valid = m_dir.isValid() && QDir().mkpath(m_folder) && copyProgram(KESTRIX_EXECUTABLE, kestrix()) &&
              (mainProgram == MainProgram::Missing || copyProgram(FAKE_SENTREL_EXECUTABLE, sentrel()));
}

ProgramFolder::~ProgramFolder() {
    endAll();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
}

qint64 ProgramFolder::start(const QString& program) const {
    qint64 pid = 0;
    return QProcess::startDetached(program, {}, m_folder, &pid) ? pid : 0;
}

QList<qint64> ProgramFolder::running(const QString& program) const {
    const QString executable = QFileInfo(program).canonicalFilePath();
    const platform::ProcProcessTable table;
    const std::optional<platform::ProcessInfo> self = table.process(QCoreApplication::applicationPid());
    QList<qint64> pids;
    for (const platform::ProcessInfo& info : table.processes()) {
        if (!executable.isEmpty() && info.path == executable && self && info.uid == self->uid && info.state != 'Z') {
            pids.append(info.pid);
        }
    }
    return pids;
}

QList<qint64> ProgramFolder::starts() const {
    return logColumn(0);
}

QList<qint64> ProgramFolder::startTimes() const {
    return logColumn(1);
}

QList<qint64> ProgramFolder::logColumn(int column) const {
    QFile file(m_log);
    QList<qint64> values;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > column && !line.isEmpty()) {
                values.append(fields[column].toLongLong());
            }
        }
    }
    return values;
}

void ProgramFolder::endAll() {
    platform::SignalProcessControl control;
    waitUntil(
        [&] {
            const QList<qint64> helpers = running(kestrix());
            const QList<qint64> mains = running(sentrel());
            for (const qint64 pid : helpers + mains) {
                control.send(pid, platform::ProcessControl::Signal::Terminate);
            }
            return helpers.isEmpty() && mains.isEmpty();
        },
        10000);
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}
