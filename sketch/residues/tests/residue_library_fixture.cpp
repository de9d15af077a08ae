/*
 * Writes a small residue library and its map into a scratch directory and sets up the program to
 * use them. The map refers to library entries by name, so the names in the map text and those
 * written into "aa.skc" must agree. SequenceCodes turns a finished chain into text that tests can
 * compare.
 */
#include "sketch/residues/tests/residue_library_fixture.h"

#include "core/files/directories.h"
#include "platform/test_agent.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_factory.h"
#include "sketch/residues/residue_library_writer.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_steps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A residue with a side atom below its inner atom (so that a flipped one
// shows) and a left and a right marker.
void AddResidueEntry(Sketch* s, int32_t x, int32_t y, const char* name) {
  LibraryResidue r{name, {{6, 0, 0}, {6, 0, 200}}, {{0, 1}}, {{0, 'l', -1, M_PI}, {0, 'r', 1, 0}}};
  AddLibraryResidue(s, {x, y}, r);
}

// A cap is one oxygen with a single attachment that has neither a letter nor a direction.
void AddCapEntry(Sketch* s, int32_t x, int32_t y, const char* name) {
  LibraryResidue r{name, {{8, 0, 0}}, {}, {{0, 0, 0, 0}}};
  AddLibraryResidue(s, {x, y}, r);
}

}  // namespace

std::string WriteFixtureResidueLibrary(const std::string& extraText) {
  // An array and not a string constant, because mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/residue_lib_XXXXXX";
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  QELSetDirStr(dir.c_str(), kQELDirTemplate);
  Sketch* s = NewSketch(64);
  const char* names[] = {"Ala", "Cys", "Asp", "Glu", "Gly", "Lys", "Ser", "Unk"};
  int32_t y = 1000;
  for (const char* name : names) {
    AddResidueEntry(s, 1000, y, name);
    y += 600;
  }
  // The caps stand in a column of their own at x = 3000; the eight residues run from y = 1000 to
  // 5200 at x = 1000.
  AddCapEntry(s, 3000, 1000, "H");
  AddCapEntry(s, 3000, 1600, "OH");
  SaveSketchFile(s, (dir + "aa.skc").c_str());
  DisposeSketch(s);
  // Several codes may share an entry, as A and Ala do. extraText follows the leaving groups, so
  // text for another section has to start with its own keyword.
  std::string map =
      "ResidueClassID: AA\n"
      "Residues:\n"
      "A Alanine aa.skc(Ala)\n"
      "C Cysteine aa.skc(Cys)\n"
      "D Aspartate aa.skc(Asp)\n"
      "E Glutamate aa.skc(Glu)\n"
      "G Glycine aa.skc(Gly)\n"
      "K Lysine aa.skc(Lys)\n"
      "Ala Alanine aa.skc(Ala)\n"
      "Gly Glycine aa.skc(Gly)\n"
      "Ser Serine aa.skc(Ser)\n"
      "? Unknown aa.skc(Unk)\n"
      "\n"
      "LeavingGroups:\n"
      "l H aa.skc(H)\n"
      "r OH aa.skc(OH)\n" +
      extraText;
  FILE* f = std::fopen((dir + "aa.map").c_str(), "wb");
  std::fwrite(map.data(), 1, map.size(), f);
  std::fclose(f);
  return dir;
}

namespace {
std::string CodeOf(Sketch* s, int32_t r) {
  char code[kResidueCodeSize] = "";
  GetResidueLabel(s, r, code, sizeof code);
  return code;
}
}  // namespace

std::string SequenceCodes(Sketch* s, int32_t first) {
  std::string out;
  int32_t lg = PrevSequenceNeighbor(s, first);
  if (lg >= 0 && IsLeavingGroup(s, lg)) out += "[" + CodeOf(s, lg) + "]";
  int32_t last = first;
  // The limit of 1000 steps ends the walk on a ring, where a next residue is always found.
  for (int32_t r = first, steps = 0; r >= 0 && steps < 1000; r = NextSequenceResidue(s, r), ++steps) {
    out += (r == first ? "" : ",") + CodeOf(s, r);
    last = r;
  }
  lg = NextSequenceNeighbor(s, last);
  if (lg >= 0 && IsLeavingGroup(s, lg)) out += "[" + CodeOf(s, lg) + "]";
  return out;
}

// The delimiter is set both for reading codes through the map and for display.
void UseFixtureMap(int32_t codeLength) {
  SetCurrentResidueMap("aa.map", codeLength, '-');
  SetSequenceShowField(kSeqDelimiter, '-');
}

std::string PrepareFixtureTyping(int32_t codeLength) {
  VokaTestAgentEnable(true);
  VokaAgentReset();
  AgentMessages().clear();
  std::string dir = WriteFixtureResidueLibrary();
  QELSetDirStr(dir.c_str(), kQELDirDocument);
  // Drops what an earlier test loaded before the map is chosen. The default format is loaded
  // before UseFixtureMap, which then sets the delimiter on top of it.
  FreeResidueLibrary();
  LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
  UseFixtureMap(codeLength);
  return dir;
}
