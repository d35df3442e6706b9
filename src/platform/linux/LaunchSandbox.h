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
    QString home() const;
    // The folder that stands in for the temporary-files folder (TMPDIR).
    QString temporaryFiles() const;
    // An empty folder for the launch to mount what takes its writes below /tmp.
    QString layer() const;
    // NAME=VALUE lines for the launch: the caller's environment with the changes above.
    std::vector<QByteArray> environment() const;

private:
    QTemporaryDir m_dir;
};

} // namespace platform
