#include "addins/vokaaim/enumeration_buffer.h"

#include <cstring>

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

}  // namespace vokaaim
