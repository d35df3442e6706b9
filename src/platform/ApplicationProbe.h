#pragma once

#include <QString>

#include <memory>

namespace platform {

// What an application the user chose is, as the launch watcher sees it: the native program it runs, or the
// script an interpreter runs for it (the watcher judges an interpreter's process by its script).
struct ProbedApplication {
    QString executable;  // canonical path of that program or script; empty when none was found
    QString displayName; // the desktop entry's localised Name, else the file name
    QString error;       // why none was found, for the user; empty on success

    bool found() const { return !executable.isEmpty(); }
};

// Learns what an application item (a desktop entry or an executable) is, without running it in the user's
// session. Shells, interpreters and env are never the application: what they run is. A native program or an
// interpreter's script is read from the files alone; only a shell script (a wrapper) is launched, away
// from the user's session, and followed to the program it becomes; when it becomes none, the script itself
// is the application. Every process that launch started is ended afterwards; no other is ever signalled.
class ApplicationProbe {
public:
    virtual ~ApplicationProbe() = default;

    virtual ProbedApplication probe(const QString& itemPath) = 0;
};

// The probe of the registry in Services.h: the Linux backend unless a test installed another.
ApplicationProbe& applicationProbe();
void setApplicationProbe(std::unique_ptr<ApplicationProbe> probe);

} // namespace platform
