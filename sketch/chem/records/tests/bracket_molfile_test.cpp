// A polymer as another program writes it: an SRU read from a V2000
// molfile (written by RDKit), laid out, measured for drawing and written
// back with the same members and crossing bonds.
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_checks.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/tests/text_target.h"
#include "sketch/model/obj_ops.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// RDKit 2022.09 output for *-C-O-* with an SRU over C and O.
const char kPolymer[] =
    "polymer\n"
    "     RDKit          2D\n"
    "\n"
    "  4  3  0  1  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.0000    0.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n"
    "  2  3  1  0\n"
    "  3  4  1  0\n"
    "V    1 *\n"
    "V    4 *\n"
    "M  STY  1   1 SRU\n"
    "M  SAL   1  2   2   3\n"
    "M  SBL   1  2   1   3\n"
    "M  SDI   1  4    0.5000   -0.5000    0.5000    0.5000\n"
    "M  SDI   1  4    2.5000    0.5000    2.5000   -0.5000\n"
    "M  SMT   1 n\n"
    "M  END\n";

// The numbers after the count on the property lines with the tag.
std::set<int> Numbers(const std::string& text, const std::string& tag) {
  std::set<int> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, tag.size(), tag) != 0) continue;
    std::istringstream fields(line.substr(tag.size()));
    int sgroup = 0, count = 0, v = 0;
    fields >> sgroup >> count;
    for (int k = 0; k < count && fields >> v; ++k) out.insert(v);
  }
  return out;
}

TEST(BracketMolfile, SruReadsLaysOutMeasuresAndWritesBack) {
  TextTarget text;
  FILE* in = fmemopen(const_cast<char*>(kPolymer), sizeof kPolymer - 1, "r");
  ASSERT_NE(in, nullptr);
  Sketch* root = ReadMolfileStream(in, 0);
  std::fclose(in);
  ASSERT_NE(root, nullptr);
  Sketch* s = nullptr;
  int32_t g = FindObjInTree(root, kObjSgroup, 0, &s);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(s, g), 3);
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 2);
  ASSERT_EQ(SkGetSgroupBracketCount(s, g), 2);
  std::vector<SkPoint> atoms;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjAtom) atoms.push_back({SkRec<SkAtom>(s, i)->xInt, SkRec<SkAtom>(s, i)->yInt});
  LayoutBrackets(root, 0, 0, kLayoutDefault);
  // Never drawn, the bonds are measured between their atoms: the brackets
  // stand over the bonds' middles and nothing moves.
  size_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjAtom) {
      ASSERT_LT(n, atoms.size());
      EXPECT_EQ(SkRec<SkAtom>(s, i)->xInt, atoms[n].x);
      ++n;
    }
  // Each crossing bond keeps a bracket across it, facing the S-group.
  for (int32_t k = 0; k < 2; ++k) {
    int32_t bond = SkGetSgroupEntryBond(s, g, k);
    EXPECT_GE(FindCrossingBracket(s, g, s, bond, SkGetSgroupEntryAtom(s, g, k), 0), 0) << k;
  }
  SkRect label;
  int32_t l = -1;
  EXPECT_EQ(GetSgroupLabelRect(s, g, &l, &label), 1);
  CalcSgroupBounds(s, g);
  EXPECT_FALSE(SkRectIsZero(SkHeader(s, g)->bounds));
  EXPECT_EQ(CheckSgroups(root, 0, 0xFFFFFFFFu & ~kCheckRemoteDatabase), 0u);

  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(WriteMolfileStream(root, out, 1), 0);
  std::fclose(out);
  std::string written(buffer, size);
  std::free(buffer);
  EXPECT_EQ(Numbers(written, "M  SAL"), (std::set<int>{2, 3})) << written;
  EXPECT_EQ(Numbers(written, "M  SBL"), (std::set<int>{1, 3})) << written;
  EXPECT_NE(written.find("SRU"), std::string::npos);
  DisposeSketch(root);
  // The header read stays program-wide: later writers start from none.
  SetMolfileName("");
  SetMolfileComment("");
}

}  // namespace
