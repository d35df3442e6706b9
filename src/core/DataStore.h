#pragma once

#include <QString>

// The protected-application and password file "music<3 hex digits>.plist" in the preferences folder: the
// list of protected applications and the master-password verifier.
namespace GlobalMethodes {

// Writes the three application arrays and the verifier in PrefPassword to the file. False when the file
// could not be written.
bool Save_Data();

// Reads the file into the application arrays, the protected-applications list and PrefPassword. Opens
// the first-run window when the file is missing or sets no master password. Always true.
bool Load_Data();

// False for an application whose process name, path or display name holds one of the file's separators
// ("%%%" or "***"): it would be read back as other records. The adding code refuses such an application.
bool isStorableApplication(const QString& processName, const QString& path, const QString& displayName);

} // namespace GlobalMethodes

namespace DataFile {

// "music", the last three hex digits (lowercase) of the MD5 of the serial number's first three
// characters with white space trimmed, and ".plist".
QString fileName(const QString& serialNumber);

// The data file of this machine in the preferences folder; empty when no location can be formed.
QString path();

} // namespace DataFile
