#pragma once

#include "platform/LoginItems.h"
#include "platform/ProcessTable.h"

#include <QList>
#include <QString>

namespace platform {

// Login items as XDG autostart entries: $XDG_CONFIG_HOME/autostart/<name>.desktop runs the helper of that
// name, which is installed beside the main program. A switched-off entry stays in place with Hidden=true.
class AutostartLoginItems : public LoginItems {
public:
    // `programFolder`: where the helper programs are; empty means the folder of the running program.
    explicit AutostartLoginItems(QString programFolder = {});

    bool RegisterHelperApp(const QString& name, bool update) override;
    bool LoginItemSetEnabled(const QString& identifier, bool enabled) override;

    // $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).
    static QString autostartFolder();

private:
    QString helperPath(const QString& name) const;
    static QString entryPath(const QString& name);
    // The user's own processes running the executable at `path`.
    static QList<ProcessInfo> runningHelpers(const QString& path);
    static bool startHelper(const QString& path);
    static bool endHelpers(const QString& path);

    QString m_programFolder;
};

} // namespace platform
