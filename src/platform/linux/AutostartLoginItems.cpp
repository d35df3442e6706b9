#include "AutostartLoginItems.h"

#include "platform/Paths.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"
#include "platform/linux/AutostartEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>
#include <utility>

namespace platform {
namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// A name becomes part of two paths, so it may only be a plain file name.
bool isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains('/')) {
        return false;
    }
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

void setEnabledKeys(AutostartEntry& entry, bool enabled) {
    entry.setValue(QStringLiteral("Hidden"), enabled ? kFalse : kTrue);
    entry.setValue(QStringLiteral("X-GNOME-Autostart-enabled"), enabled ? kTrue : kFalse);
}

} // namespace

AutostartLoginItems::AutostartLoginItems(QString programFolder) : m_programFolder(std::move(programFolder)) {}

QString AutostartLoginItems::autostartFolder() {
    return Paths::preferencesFolder() + QStringLiteral("/autostart");
}

bool AutostartLoginItems::RegisterHelperApp(const QString& name, bool update) {
    if (!isPlainName(name)) {
        return false;
    }
    const QFileInfo helper(helperPath(name));
    if (!helper.isFile() || !helper.isExecutable()) {
        return false;
    }
    const QString exec = AutostartEntry::execValue(helper.absoluteFilePath());
    if (exec.isEmpty()) {
        return false;
    }
    AutostartEntry entry(entryPath(name));
    const bool known = entry.load();
    if (known && !update && entry.value(QStringLiteral("Exec")) == exec) {
        return true;
    }
    entry.setValue(QStringLiteral("Type"), QStringLiteral("Application"));
    entry.setValue(QStringLiteral("Name"), name);
    entry.setValue(QStringLiteral("Exec"), exec);
    // A helper without windows has no place in the desktop's application list.
    entry.setValue(QStringLiteral("NoDisplay"), kTrue);
    if (!known) {
        setEnabledKeys(entry, false);
    }
    return entry.save();
}

bool AutostartLoginItems::LoginItemSetEnabled(const QString& identifier, bool enabled) {
    if (!isPlainName(identifier)) {
        return false;
    }
    AutostartEntry entry(entryPath(identifier));
    if (!entry.load()) {
        return false;
    }
    setEnabledKeys(entry, enabled);
    if (!entry.save()) {
        return false;
    }
    const QString helper = helperPath(identifier);
    if (!enabled) {
        return endHelpers(helper);
    }
    return !runningHelpers(helper).isEmpty() || startHelper(helper);
}

QString AutostartLoginItems::helperPath(const QString& name) const {
    const QString folder = m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
    return QDir::cleanPath(folder + '/' + name);
}

QString AutostartLoginItems::entryPath(const QString& name) {
    return autostartFolder() + '/' + name + QStringLiteral(".desktop");
}

QList<ProcessInfo> AutostartLoginItems::runningHelpers(const QString& path) {
    const QString executable = QFileInfo(path).canonicalFilePath();
    QList<ProcessInfo> running;
    if (executable.isEmpty()) {
        return running;
    }
    const qint64 uid = ::getuid();
    for (const ProcessInfo& info : Services::processTable().processes()) {
        if (info.path == executable && info.uid == uid && info.state != 'Z') {
            running.append(info);
        }
    }
    return running;
}

bool AutostartLoginItems::startHelper(const QString& path) {
    // Detached, so the helper outlives the program that switched it on; started directly, never by a shell.
    qint64 pid = 0;
    return QProcess::startDetached(path, {}, QDir::rootPath(), &pid) && pid > 0;
}

bool AutostartLoginItems::endHelpers(const QString& path) {
    bool allEnded = true;
    for (const ProcessInfo& info : runningHelpers(path)) {
        allEnded = Services::processControl().send(info.pid, ProcessControl::Signal::Terminate) && allEnded;
    }
    return allEnded;
}

} // namespace platform
