#pragma once

#include <QString>

#include <memory>

namespace platform {

// What an application the user chose runs as: the native program the launch watcher will see.
struct ProbedApplication {
    QString executable;  // canonical path of the native program; empty when none was found
    QString displayName; // the desktop entry's localised Name, else the file name
    QString error;       // why no program was found, for the user; empty on success

    bool found() const { return !executable.isEmpty(); }
};

// Learns the native program behind an application item (a desktop entry or an executable). A native
// program is read without launching anything; a script is launched as our own child in a session of its
// own and followed until one of its processes runs a native program that is not a shell or an
// interpreter. Every process that launch started is ended afterwards; no other process is ever signalled.
class ApplicationProbe {
public:
    virtual ~ApplicationProbe() = default;

    virtual ProbedApplication probe(const QString& itemPath) = 0;
};

// The probe of the registry in Services.h: the Linux backend unless a test installed another.
ApplicationProbe& applicationProbe();
void setApplicationProbe(std::unique_ptr<ApplicationProbe> probe);

} // namespace platform
