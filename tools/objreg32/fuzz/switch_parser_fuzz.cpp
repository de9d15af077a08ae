// The registration program's command line from outside: every line parses
// into switches until it is used up, each call shortening it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/objreg32/switch_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  objreg::IsSilentCommandLine(rest);
  for (size_t guard = 0; guard <= size + 1; ++guard) {
    size_t before = rest.size();
    objreg::CommandLineSwitch sw = objreg::TakeNextSwitch(rest);
    if (sw.name.empty()) return 0;
    if (rest.size() >= before) std::abort();
  }
  std::abort();
}
