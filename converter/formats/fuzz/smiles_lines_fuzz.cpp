// The multi-SMILES line splitter and the SMILES reader behind it, as the
// record loop runs them over a whole text: every line is handed over
// without control characters and shorter than the line limit, and the
// splitter always moves on.
#include <string>

#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/read_step.h"
#include "converter/formats/smiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = HMemInit();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string line;
  for (const char* p = text.c_str();;) {
    const char* before = p;
    int got = fyfmt::NextSmilesLine(&p, &line);
    if (got <= 0) break;
    if (p <= before || line.size() >= fyfmt::kSmilesLineBytes) __builtin_trap();
    for (char c : line) {
      if (static_cast<unsigned char>(c) < 32) __builtin_trap();
    }
    QvxReadSmiles(line.c_str(), 1);
  }
  QvxMemFree(1);
  return 0;
}
