#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// An installed application's desktop entry: what the user knows the application by.
struct ApplicationEntry {
    QString file; // the desktop entry file
    QString name; // its Name in the current language; empty when it has none
};

// The desktop entries of the installed applications, for finding an application's entry again from what
// was stored of it. Nothing here launches or opens a program: programs are told by their paths alone.
class ApplicationEntries {
public:
    enum class Match {
        ProgramOrName,  // the entry runs the program, or is called by the name; preferably both
        ProgramAndName, // the entry runs the program and is called by the name
    };

    virtual ~ApplicationEntries() = default;

    // The entry whose program is `program` (a canonical path) and whose Name, in any language, is
    // `displayName`; with Match::ProgramOrName, failing that one that runs the program, then one that is
    // called by the name. Nullopt when none is installed.
    virtual std::optional<ApplicationEntry> find(const QString& program, const QString& displayName, Match match) = 0;

    // The canonical programs an item runs, read from the item alone: for a desktop entry the program of its
    // Exec= (through `env`, `sh -c "..."` and the script of a shell or interpreter) and of its TryExec=; for
    // an executable file the file itself. Shells and interpreters alone are no program of their own.
    virtual QStringList programsOf(const QString& item) = 0;

    // True when both paths name one desktop entry: the same file, or entries of one desktop-file ID in the
    // applications folders (one shadows the other). Two paths of one program file count as well.
    virtual bool isSameEntry(const QString& first, const QString& second) = 0;
};

// The installed entries, read on first use and read again when the applications folders change; from the
// registry of Services.h.
ApplicationEntries& applicationEntries();

} // namespace platform
