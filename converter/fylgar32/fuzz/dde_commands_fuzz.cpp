// The EXECUTE command parser over any bytes a DDE client may send.
#include <string>
#include <vector>

#include "converter/fylgar32/dde_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<FyDdeCommand> list;
  int n = FyDdeParseCommands(text.c_str(), &list);
  if (n < 0 || n > kFyDdeMaxCommands || static_cast<size_t>(n) != list.size()) __builtin_trap();
  for (const FyDdeCommand& c : list) {
    if (c.name.size() > 19) __builtin_trap();
  }
  return 0;
}
