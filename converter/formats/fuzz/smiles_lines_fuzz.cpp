// The multi-SMILES line splitter and the SMILES reader behind it, as the
// record loop runs them over a whole text: every line is handed over
// without control characters but tabs and shorter than the line limit,
// and the splitter always ends.
#include <cstdio>
#include <string>

#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/read_step.h"
#include "converter/formats/smiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = HMemInit();
  (void)ready;
  FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (in == nullptr) return 0;
  std::string line;
  bool too_long = false;
  while (fyfmt::NextSmilesLine(in, &line, &too_long) > 0) {
    if (line.size() >= fyfmt::kSmilesLineBytes) __builtin_trap();
    for (char c : line) {
      if (static_cast<unsigned char>(c) < 32 && c != '\t') __builtin_trap();
    }
    if (!too_long) QvxReadSmiles(line.c_str(), 1);
  }
  std::fclose(in);
  QvxMemFree(1);
  return 0;
}
