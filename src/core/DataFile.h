#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The protected-application and password file "music<3 hex digits>.plist": its name, its place and its
// bytes, apart from the windows that show what it holds.
namespace DataFile {

// One protected application: one record of the list text.
struct Application {
    QString processName;
    QString path;
    QString displayName;
};

// What a data file holds once it was understood.
struct Content {
    QString listText; // the decoded list, as the records stand in it
    QList<Application> applications;
    QString verifier; // a well-formed verifier, or empty when the file sets no master password
    // The password itself, from a file of the earlier form that kept it in Base64; the caller turns it
    // into a verifier and wipes it.
    QString earlierPassword;
};

// "music", the last three hex digits (lowercase) of the MD5 of the serial number's first three
// characters with white space trimmed, and ".plist".
QString fileName(const QString& serialNumber);

// The data file of this machine in the preferences folder; empty when no location can be formed.
QString path();

// The file's bytes: the header, an empty "Logdatabase" key, the list text in Base64 and the verifier.
QByteArray format(const QList<Application>& applications, const QString& verifier);

// Reads the list and the password. Nothing when the file cannot be understood: a key or its closing
// "</key" missing (also a key out of order), a list that is not Base64 of UTF-8 text, or a password that
// is neither a usable verifier nor Base64 of UTF-8 text. Such a file must never be taken for an empty one.
std::optional<Content> parse(const QByteArray& bytes);

} // namespace DataFile

namespace core {

// False for an application whose process name, path or display name holds one of the file's separators
// ("%%%" or "***"): it would be read back as other records. The adding code refuses such an application.
bool isStorableApplication(const QString& processName, const QString& path, const QString& displayName);

} // namespace core
