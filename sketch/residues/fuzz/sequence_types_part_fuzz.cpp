// Fuzz target of the sequence part of the template configuration file:
// the input is read as that part and, when accepted, written back.
#include "sketch/residues/sequence_types.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  if (UnpackSequenceTypesPart(data, size)) PackSequenceTypesPart();
  FreeSequenceTypes();
  return 0;
}
