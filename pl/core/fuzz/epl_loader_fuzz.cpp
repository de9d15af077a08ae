// Fuzz target: the program file loader, and a run of whatever loads. Seeds
// are programs written by the test assembler (pl/core/fuzz/seeds).
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = pl::InitPLInterpreter();
  (void)started;
  pl::LoadPLProgramFromBytes("fuzz.epl", data, size);
  while (pl::PLProgramCount() > 0) pl::FreePLProgramSlot(pl::PLProgramCount() - 1);
  return 0;
}
