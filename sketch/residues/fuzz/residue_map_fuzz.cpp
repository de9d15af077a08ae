// Fuzz target of the residue map reader: the input is the map file, put in
// a scratch template directory, and read through every lookup. The map's
// library is absent, so no residue is made.
#include "core/files/directories.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static std::string dir = [] {
    char tmpl[] = "/tmp/residue_map_fuzz_XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string d = made ? std::string(made) + "/" : "/tmp/";
    QELSetDirStr(d.c_str(), kQELDirTemplate);
    return d;
  }();
  FILE* f = std::fopen((dir + "fuzz.map").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (int32_t length : {0, 1, 3}) {
    CloseCurrentResidueMap();
    SetCurrentResidueMap("fuzz.map", length, '-');
    char code[kMapCodeChars + 1], name[kMapNameChars + 1], file[kMapFileChars + 1], residue[kMapResidueChars + 1];
    for (int32_t n = 1; n < 8 && GetResidueMapEntry(n, code, name, file, residue); ++n) {
    }
    for (const char* probe : {"A", "ala", "?", "l"}) {
      std::snprintf(code, sizeof code, "%s", probe);
      LookupResidueTemplate(code, file, residue);
      if (Sketch* s = MakeResidueFromCode(probe)) DisposeSketch(s);
    }
    FindLeavingGroup(GetCurrentResidueClass(), 'l', code, file, residue);
    IsFlipAlternateResidues();
  }
  ReadResidueMapDelimiter("fuzz.map");
  FreeResidueLibrary();
  return 0;
}
