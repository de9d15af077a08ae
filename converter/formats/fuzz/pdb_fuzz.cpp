// The residue dictionary is the repository's own "pdbres.dat": without it
// every read stops at the dictionary and the reader is never reached. The
// dictionary is found through the settings' program folder, as the
// program finds it.
#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/pdb.h"
#include "converter/store/config.h"
#include "converter/store/program_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool dictionary = [] {
    HMemInit();
    FySetProgramDirForTest(VOKA_PDBRES_DIR);
    FyConfigOpen("FY.CFG");
    return QvxLoadResidues() > 0;
  }();
  if (!dictionary) __builtin_trap();
  FuzzReader(data, size, [](FileBuffer* b) {
    if (QvxBufferIsPDB(b)) QvxReadPDB(b, 1);
  });
  return 0;
}
