// Fuzz target of the sequence file reader: the input is a ".seq" file,
// read with one-letter, three-letter and delimited codes of a small map
// and library made at start-up, and written back as text.
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_library_writer.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Writes the library and its map into a new directory and returns the path with a closing slash,
// because file names are appended to it directly. If no directory can be made, /tmp/ serves
// instead.
std::string MakeFixture() {
  char tmpl[] = "/tmp/sequence_file_fuzz_XXXXXX";
  const char* made = mkdtemp(tmpl);
  std::string dir = made ? std::string(made) + "/" : "/tmp/";
  QELSetDirStr(dir.c_str(), kQELDirTemplate);
  QELSetDirStr(dir.c_str(), kQELDirDocument);
  Sketch* s = NewSketch(16);
  const char* names[] = {"Ala", "Cys", "Unk"};
  int32_t y = 600;
  for (const char* name : names) {
    // The codes 'l' and 'r' are the ones the map's LeavingGroups lines pair with H and OH.
    AddLibraryResidue(s, {1000, y}, {name, {{6, 0, 0}}, {}, {{0, 'l', -1, M_PI}, {0, 'r', 1, 0}}});
    y += 600;
  }
  AddLibraryResidue(s, {3000, 600}, {"H", {{1, 0, 0}}, {}, {{0, 0, 0, 0}}});
  AddLibraryResidue(s, {3000, 1200}, {"OH", {{8, 0, 0}}, {}, {{0, 0, 0, M_PI}}});
  SaveSketchFile(s, (dir + "fz.skc").c_str());
  DisposeSketch(s);
  // One-letter and three-letter codes lead to the same templates, so both lengths can find
  // residues.
  const char map[] =
      "ResidueClassID: FZ\nFlipAlternateResidues:\nResidues:\nA Alanine fz.skc(Ala)\nC Cysteine fz.skc(Cys)\n"
      "Ala Alanine fz.skc(Ala)\nCys Cysteine fz.skc(Cys)\n? Unknown fz.skc(Unk)\n"
      "LeavingGroups:\nl H fz.skc(H)\nr OH fz.skc(OH)\n";
  if (FILE* f = std::fopen((dir + "fz.map").c_str(), "wb")) {
    // The terminating zero is not part of the file.
    std::fwrite(map, 1, sizeof map - 1, f);
    std::fclose(f);
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // Built once per process; later inputs replace only fuzz.seq.
  static std::string dir = MakeFixture();
  FILE* f = std::fopen((dir + "fuzz.seq").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (int32_t length : {1, 3, 0}) {
    int32_t first = 0;
    Sketch* s = ReadSequenceFileWithMap("fuzz.seq", "fz.map", length, '-', &first);
    // Null is an ordinary answer for an input that cannot be read, and the remaining lengths are
    // still tried.
    if (!s) continue;
    if (QELGlobalHandle text = BuildSequenceText(s, 0)) qelGlobalFree(text);
    DisposeSketch(s);
  }
  return 0;
}
