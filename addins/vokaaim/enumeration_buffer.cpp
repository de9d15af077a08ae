#include "addins/vokaaim/enumeration_buffer.h"

#include <cstring>

#include "platform/profile.h"

namespace vokaaim {

void EnumerationBuffer::Start(int newKind, const char* list) {
  keys.clear();
  position = 0;
  kind = newKind;
  for (const char* p = list; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) keys.emplace_back(p);
}

std::string EnumerationBuffer::Next(int expectedKind) {
  if (kind != expectedKind || position >= keys.size()) return std::string();
  return keys[position++];
}

void ReadSectionKeys(const char* section, const char* profile, char (&keys)[kEnumerationBufferSize]) {
  DWORD n = GetPrivateProfileString(section, nullptr, "", keys, sizeof keys, profile);
  // A list that does not fit comes back cut at size - 2 bytes, its last
  // key unterminated before the final two NULs.
  if (n == sizeof keys - 2 && keys[n - 1] != '\0') {
    DWORD start = n - 1;
    while (start > 0 && keys[start - 1] != '\0') --start;
    keys[start] = '\0';
  }
}

}  // namespace vokaaim
