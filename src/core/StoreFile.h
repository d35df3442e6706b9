#pragma once

#include <QByteArray>
#include <QString>

// Writing and reading the files of the stores. A store holds the user's password verifier and access
// log, so its folders are private to the user (0700) and its files too (0600).
namespace StoreFile {

// The first line of the settings file and of the data file: they look like property lists, though they
// are read as plain text.
inline constexpr char kPlistHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                       "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
                                       "<plist version=\"1.0\"><dict>";

// Replaces the file at `path` by `bytes` in one step: the bytes go to a temporary file beside it that
// is renamed over the old one only when all of them are written, so a crash or a full disk leaves the
// old file whole. Creates a missing parent folder. False when the file could not be replaced.
bool writeAtomically(const QString& path, const QByteArray& bytes);

// Creates `path` and its missing parents with owner-only permissions; true when it exists as a folder.
bool ensureFolder(const QString& path);

// Caps well above any real use: a larger store is damaged, never read whole.
inline constexpr qint64 kSmallStoreCap = qint64(1) << 20;  // settings and data files
inline constexpr qint64 kLargeStoreCap = qint64(64) << 20; // log and schedules

enum class ReadResult {
    Missing,    // nothing stands at the path
    Read,       // `bytes` holds the whole file
    Damaged,    // something stands there that is not a regular file of at most `cap` bytes
    Unreadable, // a regular file stands there that could not be opened or read (no descriptor to spare, no
                // permission, an input/output error), or its folder or one above it cannot be looked into.
                // Its content is unknown, so it is not damage.
};

// Reads a store without trusting it: only a regular file (a symbolic link counts by its target), only up
// to `cap` bytes, and special files (a pipe, a device) are never opened. For an unreadable file `why` gets
// the system's reason, and writeAtomically() refuses to write over it until a later read succeeds: what the
// program holds in its place is not what the file holds.
ReadResult read(const QString& path, qint64 cap, QByteArray& bytes, QString* why = nullptr);

// True while the store at `path` stands unread after read() found it unreadable.
bool isHeldUnread(const QString& path);

// Holds the store at `path` unread as read() does, or lets it go, for a store read in another way.
void setHeldUnread(const QString& path, bool held);

// Moves a damaged store out of the way under a name of its own ("<name>.damaged-<stamp>"), so that its
// bytes survive the next save. Returns the new path, or an empty text when it could not be moved; until a
// later read or move succeeds, writeAtomically() then refuses to write over it.
QString keepAside(const QString& path);

// Moves a store that is whole out of the way under "<name>.<why>-<stamp>", so that a new one can start in its
// place. Returns the new path, or an empty text when it could not be moved.
QString moveAside(const QString& path, const QString& why);

} // namespace StoreFile
