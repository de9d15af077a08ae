// Database passwords are never stored: only a salted PBKDF2-HMAC-SHA256
// hash of them. Relies on libcrypto. The database file itself is not
// encrypted; the password only guards opening it through this program.
#pragma once

#include <string>
#include <vector>

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of a password with a
// fresh random salt; empty on failure.
std::string HashDatabasePassword(const std::string& password);
// True when the password matches a stored hash text; false for any
// malformed text.
bool CheckDatabasePassword(const std::string& password, const std::string& stored);

// Lower-case hexadecimal text of bytes, and back (false for any other text).
std::string HexText(const unsigned char* bytes, size_t size);
bool HexBytes(const std::string& text, std::vector<unsigned char>* bytes);
