#include "core/ShownApplication.h"

#include "core/ProtectedList.h"
#include "platform/ApplicationEntries.h"

#include <QFileInfo>

#include <algorithm>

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
    const ProtectedList& list = ProtectedList::shared();
    const QList<ProtectedList::Entry>& entries = list.entries();
    const auto exact = std::find_if(entries.begin(), entries.end(), [&](const ProtectedList::Entry& entry) {
        return entry.processName == processName && entry.program == program;
    });
    if (exact != entries.end()) {
        return of(exact->stored());
    }
    const qsizetype byName = list.indexOfProcessName(processName);
    return byName < 0 ? ShownApplication{processName, {}, program} : of(entries.at(byName).stored());
}
