// Database passwords are never stored: only a salted PBKDF2-HMAC-SHA256
// hash of them. Relies on libcrypto. The database file itself is not
// encrypted; the password only guards opening it through this program.
#pragma once

#include <string>

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of a password with a
// fresh random salt; empty on failure.
std::string HashDatabasePassword(const std::string& password);
// True when the password matches a stored hash text; false for any
// malformed text.
bool CheckDatabasePassword(const std::string& password, const std::string& stored);
