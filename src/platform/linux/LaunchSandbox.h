#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace platform {

// Where a learning launch lives instead of the user's session: a temporary folder that stands in for the
// home, the XDG folders and the temporary-files folder, and an environment that points there and names no
// display, session bus or session manager. Whatever the launch writes there goes with the object.
class LaunchSandbox {
public:
    LaunchSandbox();

    bool isValid() const { return m_dir.isValid(); }
    // The folder that holds all of the launch's own folders.
    QString root() const;
    QString home() const;
    // The folder that stands in for the temporary-files folder (TMPDIR).
    QString temporaryFiles() const;
    // NAME=VALUE lines for the launch: the caller's environment with the changes above.
    std::vector<QByteArray> environment() const;

private:
    QTemporaryDir m_dir;
};

} // namespace platform
