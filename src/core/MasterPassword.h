#pragma once

#include <QString>

// The master password in the running program: its verifier lives in core/Settings, and every part sets, tests
// and checks it only here.
namespace core {

// Makes a verifier with a fresh salt and puts it into the settings; an empty password clears it (no master
// password). Does not save. False, with the verifier unchanged, when no secure random salt could be had.
bool setMasterPassword(const QString& password);

// True when the settings hold a verifier, well formed or damaged, or when one may exist: the data file that
// holds it could not be read.
bool hasMasterPassword();

// True while the data file that holds the master password stands unread: a master password may be set, and
// none is known that could open anything.
bool masterPasswordUnread();

// True when `entry` is the master password; with none set, true only for an empty entry; while the master
// password stands unread, never.
bool verifyMasterPassword(const QString& entry);

// Makes `password` the master password and saves the data file. When either fails, the earlier master
// password stays in force, in memory and on disk, and `problem` says what the user can do. Used where a
// new password is chosen, so it is never in force unsaved.
bool replaceMasterPassword(const QString& password, QString* problem);

} // namespace core
