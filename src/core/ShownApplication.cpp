#include "core/ShownApplication.h"

#include "core/GlobalProperties.h"
#include "platform/ApplicationEntries.h"

#include <QFileInfo>

ShownApplication ShownApplication::of(const DataFile::Application& stored) {
    const QString storedName = stored.displayName.simplified();
    ShownApplication shown{storedName.isEmpty() ? stored.processName : storedName, {}, stored.path};
    // A program added as a plain file is stored under its file name. It keeps that name and its file's icon,
    // unless an entry both runs it and is called by that name.
    const bool plainFile =
        storedName.isEmpty() || storedName == QFileInfo(stored.path).fileName() || storedName == stored.processName;
    using Match = platform::ApplicationEntries::Match;
    const std::optional<platform::ApplicationEntry> entry = platform::applicationEntries().find(
        stored.path, storedName, plainFile ? Match::ProgramAndName : Match::ProgramOrName);
    if (entry) {
        shown.entry = entry->file;
        if (!entry->name.isEmpty()) {
            shown.name = entry->name;
        }
    }
    return shown;
}

ShownApplication ShownApplication::ofLaunch(const QString& processName, const QString& program) {
    using GlobalProperties::blockApps;
    qsizetype at = -1;
    for (qsizetype i = 0; i < blockApps.size() && at < 0; ++i) {
        if (blockApps.at(i) == processName && GlobalProperties::blockAppsRealName.value(i) == program) {
            at = i;
        }
    }
    if (at < 0) {
        at = blockApps.indexOf(processName);
    }
    if (at < 0) {
        return {processName, {}, program};
    }
    return of({blockApps.at(at), GlobalProperties::blockAppsRealName.value(at),
               GlobalProperties::blockAppsDisplayName.value(at)});
}
