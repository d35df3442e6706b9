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

// The whole content of the file; false when it does not exist or cannot be read.
bool readAll(const QString& path, QByteArray& bytes);

} // namespace StoreFile
