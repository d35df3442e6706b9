#pragma once

#include "core/DataFile.h" // isStorableApplication

#include <QString>

// The protected-application and password file in the running program: the list of protected
// applications in the protected list and the list control, and the master-password verifier.
namespace core {

// Writes the protected list and the master-password verifier to the file. False when the file
// could not be written.
bool Save_Data();

// Reads the file into the protected list, the protected-applications rows and the verifier. Opens
// the first-run window when the file is missing or sets no master password. A file that cannot be
// understood is kept aside, the user is told where, and the program goes on as on a first start; one that
// cannot be opened is told and left as it is, and nothing is protected meanwhile. Always true.
bool Load_Data();

} // namespace core
