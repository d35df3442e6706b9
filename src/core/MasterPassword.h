#pragma once

#include <QString>

// The master password exists only as a verifier text, "pbkdf2-sha256$<iterations>$<salt>$<key>" with the
// salt and the derived key in Base64; the password itself is never kept. The verifier lives in the hidden
// field Window1::PrefPassword while the program runs, and in the data file on disk.
namespace GlobalMethodes {

// Makes a verifier with a fresh salt and puts it into PrefPassword; an empty password clears it (no master
// password). Does not save. False, with PrefPassword unchanged, when no secure random salt could be had.
bool setMasterPassword(const QString& password);

// True when PrefPassword holds a verifier, well formed or damaged.
bool hasMasterPassword();

// True when `entry` is the master password; with none set, true only for an empty entry.
bool verifyMasterPassword(const QString& entry);

} // namespace GlobalMethodes

// The verifier itself, apart from where it is kept.
namespace PasswordVerifier {

inline constexpr int kIterations = 600000;

// A new verifier for `password`, or an empty text when the secure random source fails.
QString make(const QString& password);

// Four fields, the scheme, an iteration count from 100000 to 2000000, a 16-byte salt and a 32-byte key.
bool isWellFormed(const QString& verifier);

// True when `entry` derives the key of a well-formed verifier (compared in constant time).
bool matches(const QString& verifier, const QString& entry);

} // namespace PasswordVerifier
