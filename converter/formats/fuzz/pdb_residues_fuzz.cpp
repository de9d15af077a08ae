// The residue dictionary "pdbres.dat" as a file of the program folder that
// anyone may edit: any text loads or is refused, and a small peptide is
// then read with whatever the dictionary holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/formats/fuzz/fuzz_common.h"
#include "converter/formats/pdb.h"
#include "converter/store/config.h"
#include "converter/store/program_dir.h"

namespace {

const char kPeptide[] =
    "HEADER    PEPTIDE GA\n"
    "ATOM      1  N   GLY A   1       3.792  -0.291   0.000  1.00  0.00           N\n"
    "ATOM      2  CA  GLY A   1       2.683   0.719   0.000  1.00  0.00           C\n"
    "ATOM      3  C   GLY A   1       1.254   0.263   0.000  1.00  0.00           C\n"
    "ATOM      4  O   GLY A   1       0.934  -1.202   0.000  1.00  0.00           O\n"
    "ATOM      5  N   ALA A   2       0.145   1.273   0.000  1.00  0.00           N\n"
    "ATOM      6  CA  ALA A   2      -1.284   0.818   0.000  1.00  0.00           C\n"
    "ATOM      7  C   ALA A   2      -1.604  -0.648   0.000  1.00  0.00           C\n"
    "ATOM      8  O   ALA A   2      -2.764  -1.100   0.000  1.00  0.00           O\n"
    "ATOM      9  CB  ALA A   2      -2.196   2.040   0.000  1.00  0.00           C\n"
    "END\n";

// The dictionary is found through the settings' program folder, as the
// program finds it.
const std::string& ProgramFolder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/pdbres-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string folder(made ? made : "/tmp");
    HMemInit();
    FySetProgramDirForTest(folder);
    FyConfigOpen("FY.CFG");
    return folder;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  const std::string& dir = ProgramFolder();
  FILE* f = std::fopen((dir + "/pdbres.dat").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  QvxFreeResiduesForTest();
  QvxLoadResidues();
  FuzzReader(reinterpret_cast<const uint8_t*>(kPeptide), sizeof kPeptide - 1, [](FileBuffer* b) {
    if (QvxBufferIsPDB(b)) QvxReadPDB(b, 1);
  });
  QvxFreeResiduesForTest();
  return 0;
}
