// Fuzz target: the reader of the debugger's configuration file.
#include "pl/debug/pl_debug.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  char buffer[51];
  pl::ParsePLDebugConfig(text, buffer, sizeof buffer);
  return 0;
}
