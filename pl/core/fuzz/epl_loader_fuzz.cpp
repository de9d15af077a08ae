// Fuzz target: the program file loader, and a run of whatever loads. Seeds
// are programs written by the test assembler (pl_fuzz_seeds writes them).
// The interpreter starts afresh for every input, so buffers and shared
// variables of one input never reach the next.
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pl::ResetPLInterpreterForTest();
  pl::InitPLInterpreter();
  pl::LoadPLProgramFromBytes("fuzz.epl", data, size);
  pl::ResetPLInterpreterForTest();
  return 0;
}
