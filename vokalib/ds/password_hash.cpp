// Salted password hashes with libcrypto's PBKDF2.
#include "vokalib/ds/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Turns a password into one line of text and later checks a password against it. The text holds
// the scheme name, iteration count, salt and hash, separated by dollar signs, with the last two in
// hex. Checking derives the hash again with the stored count and salt, so raising the iteration
// constant leaves older texts valid. The hash length is not stored, so changing it would make them
// fail.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;


bool Derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char* out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out) == 1;
}

}  // namespace

// An empty result means that the random source or the derivation failed. CheckDatabasePassword
// refuses an empty text for lack of the prefix.
std::string HashDatabasePassword(const std::string& password) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), kSaltBytes) != 1) return std::string();
  unsigned char hash[kHashBytes];
  if (!Derive(password, salt, kIterations, hash)) return std::string();
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + HexText(salt.data(), salt.size()) + "$" +
         HexText(hash, kHashBytes);
}

bool CheckDatabasePassword(const std::string& password, const std::string& stored) {
  const std::string prefix = "pbkdf2-sha256$";
  if (stored.compare(0, prefix.size(), prefix) != 0) return false;
  size_t a = prefix.size();
  size_t b = stored.find('$', a);
  if (b == std::string::npos) return false;
  size_t c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  std::string count = stored.substr(a, b - a);
  // Seven digits give at most 9999999, which fits an int, so atoi cannot overflow.
  if (count.empty() || count.size() > 7) return false;
  int iterations = std::atoi(count.c_str());
  if (iterations < 1) return false;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> expected;
  if (!HexBytes(stored.substr(b + 1, c - b - 1), &salt) || !HexBytes(stored.substr(c + 1), &expected)) return false;
  if (expected.size() != kHashBytes) return false;
  unsigned char hash[kHashBytes];
  if (!Derive(password, salt, iterations, hash)) return false;
  // Compares in constant time, so the duration does not show how many leading bytes matched.
  return CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

std::string HexText(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// Reads only lower-case digits, as HexText writes them: "7f" gives 7 * 16 + 15 = 127. After a bad
// digit, bytes may hold the part already read.
bool HexBytes(const std::string& text, std::vector<unsigned char>* bytes) {
  if (text.size() % 2) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[i + k];
      int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    bytes->push_back(static_cast<unsigned char>(value));
  }
  return true;
}
