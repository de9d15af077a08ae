// A stored structure is found again when the same structure comes drawn
// otherwise (another atom order, drawn hydrogens), and not when it is a
// different one.
#include "ds_fixture.h"

#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"

#include <cstdio>
#include <string>

namespace {

// A molfile of the atoms (symbol, x, y) and bonds (first, second, order).
Sketch* Molecule(const std::vector<std::tuple<const char*, double, double>>& atoms,
                 const std::vector<std::tuple<int, int, int>>& bonds) {
  char line[128];
  // The format has fixed columns, so the widths matter: three atoms and two bonds start the line
  // with "  3  2".
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(), bonds.size());
  // Three header lines, the last one empty here, must stand before the counts line.
  std::string text = "m\n  test\n\n" + std::string(line);
  for (const auto& [symbol, x, y] : atoms) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", x, y, 0.0,
                  symbol);
    text += line;
  }
  for (const auto& [a, b, order] : bonds) {
    std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", a, b, order);
    text += line;
  }
  text += "M  END\n";
  // The stream reads the string's own buffer, so it is closed before text goes out of scope. A
  // failed open gives null, which the test checks for; a returned sketch is the caller's to
  // dispose of.
  FILE* f = fmemopen(text.data(), text.size(), "r");
  Sketch* s = f ? ReadMolfileStream(f, 0) : nullptr;
  if (f) std::fclose(f);
  return s;
}

using DuplicateStructure = DsTest;

TEST_F(DuplicateStructure, SameStructureDrawnOtherwiseIsFoundOthersAreNot) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  int32_t id = 1;
  ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  Sketch* ethanol = Molecule({{"C", 0, 0}, {"C", 1.3, 0.75}, {"O", 2.6, 0}}, {{1, 2, 1}, {2, 3, 1}});
  ASSERT_NE(ethanol, nullptr);
  ASSERT_EQ(DSPutField(4, ethanol, -1), 1);
  // Saves the entry first, so that the searches below run against a stored structure.
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);

  struct Case {
    const char* name;
    Sketch* structure;
    int32_t found;
  };
  // The reordered drawing numbers the chain O1, C2, C3 and lists its bonds the other way round,
  // but is still ethanol. Ether shares the formula C2H6O, so comparing formulas would not tell it
  // apart; propanol contains ethanol's whole C-C-O chain, so a substructure match would not do
  // either.
  const Case cases[] = {
      {"the same drawing", Molecule({{"C", 0, 0}, {"C", 1.3, 0.75}, {"O", 2.6, 0}}, {{1, 2, 1}, {2, 3, 1}}), 1},
      {"another atom order and place",
       Molecule({{"O", 5, 5}, {"C", 6.3, 5.75}, {"C", 7.6, 5}}, {{2, 3, 1}, {1, 2, 1}}), 1},
      {"with its hydroxyl hydrogen drawn",
       Molecule({{"C", 0, 0}, {"C", 1.3, 0.75}, {"O", 2.6, 0}, {"H", 3.6, 0.5}}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}),
       1},
      {"dimethyl ether (same formula)", Molecule({{"C", 0, 0}, {"O", 1.3, 0.75}, {"C", 2.6, 0}}, {{1, 2, 1}, {2, 3, 1}}),
       0},
      {"propanol", Molecule({{"C", 0, 0}, {"C", 1.3, 0.75}, {"C", 2.6, 0}, {"O", 3.9, 0.75}},
                            {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}),
       0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.structure, nullptr) << c.name;
    EXPECT_EQ(DSDupStruct(4, c.structure), c.found) << c.name;
    // The search leaves the sketch with the test, which disposes of each one after its check.
    DisposeSketch(c.structure);
  }
  // Storing the structure did not hand over the sketch either, so it is disposed of here.
  DisposeSketch(ethanol);
}

}  // namespace
