// Feeds arbitrary bytes to the version resource reader as a PE image and
// walks whatever block it finds, as the callers do.
#include "platform/byte_order.h"
#include "platform/version.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using voka::GetLE16;
using voka::PutLE16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0, len = 0;
  if (!VokaFindVersionResource(data, size, &at, &len)) return 0;
  if (at > size || len > size - at) __builtin_trap();
  std::vector<uint8_t> block(data + at, data + at + len);
  if (GetLE16(block.data()) > block.size()) PutLE16(block.data(), static_cast<uint16_t>(block.size()));
  LPVOID p = nullptr;
  UINT n = 0;
  VerQueryValueA(block.data(), "\\", &p, &n);
  VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &n);
  VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &p, &n);
  return 0;
}
