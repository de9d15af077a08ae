// Task memory and the browsing interface's id.
#include "platform/property_browsing.h"

#include <cstdlib>
#include <cstring>

// Defines an interface id and provides task memory from the C heap, including widened string
// copies that the caller releases with CoTaskMemFree.
const IID IID_IPerPropertyBrowsing = {0x376BD3AA, 0x3845, 0x101B, {0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

void* CoTaskMemAlloc(size_t size) { return malloc(size == 0 ? 1 : size); }
void CoTaskMemFree(void* block) { free(block); }

LPOLESTR VokaCoTaskStringA(const char* text) {
  const size_t n = text != nullptr ? strlen(text) : 0;
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
  if (out == nullptr) return nullptr;
  // Going through unsigned char keeps byte 0xE9 as 0x00E9 instead of sign-extending it to 0xFFE9.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
  out[n] = 0;
  return out;
}
