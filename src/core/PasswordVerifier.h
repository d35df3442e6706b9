#pragma once

#include <QString>

// The master password exists only as a verifier text, "pbkdf2-sha256$<iterations>$<salt>$<key>" with the
// salt and the derived key in Base64; the password itself is never kept. This is the verifier itself,
// apart from where it is kept.
namespace PasswordVerifier {

inline constexpr int kIterations = 600000;

// A new verifier for `password`, or an empty text when the secure random source fails.
QString make(const QString& password);

// Four fields, the scheme, an iteration count from 100000 to 2000000, a 16-byte salt and a 32-byte key.
bool isWellFormed(const QString& verifier);

// True when `entry` derives the key of a well-formed verifier (compared in constant time).
bool matches(const QString& verifier, const QString& entry);

} // namespace PasswordVerifier
