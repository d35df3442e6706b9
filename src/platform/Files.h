#pragma once

#include <QString>

namespace platform {
namespace Files {

// Hides a file or folder from the file manager by listing its name in the parent folder's `.hidden`
// file. Returns false when the item does not exist or the list cannot be written.
bool hide(const QString& path);

// True when `.hidden` of the parent folder lists the item.
bool isHidden(const QString& path);

// True when the file open as `descriptor` is the one at `path` (a symbolic link counts by its target), not
// one that has replaced it there since it was opened.
bool isSameFile(int descriptor, const QString& path);

enum class PathState {
    Missing,     // nothing stands at the path
    Present,     // something stands there (a link counts, even one that leads nowhere)
    Unreachable, // the system could not look: no permission on a folder on the way, a loop of links, a file
                 // where a folder should be. Whether something stands there is unknown.
};
// How `path` stands. For an unreachable path `why` gets the system's reason.
PathState pathState(const QString& path, QString* why = nullptr);

} // namespace Files
} // namespace platform
