// Fuzz target of the rxnfile and RG-file readers: the input is read as an
// rxnfile (or, without "$RXN" in its first line, as a reaction kept in one
// molfile) and then as a molfile, which hands "$QEL" files to the RG-file
// reader. Seeds are in fuzz/corpus.
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/rxnfile.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    Sketch* s = pass == 0 ? ReadRxnfileStream(f, 1) : ReadMolfileStream(f, 1);
    if (s) DisposeSketch(s);
    std::fclose(f);
  }
  return 0;
}
