// Fuzz target of the compact molecule unpacker: the input is a stream from
// another client of the chemistry core, unpacked with and without the
// rebuild flag (chosen by the first byte); a sketch that comes back is
// packed again. Seeds are in fuzz/corpus.
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/model/sketch.h"

#include "core/memory/small_alloc.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  int rebuild = size > 0 ? data[0] & 1 : 0;
  if (Sketch* s = UnpackCompactMolecule(data, static_cast<int32_t>(size), rebuild)) {
    int32_t length = 0;
    qelfree(PackCompactMolecule(s, &length));
    DisposeSketch(s);
  }
  return 0;
}
