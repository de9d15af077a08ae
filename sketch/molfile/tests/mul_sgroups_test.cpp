// Multiple groups: read contracted, written expanded, and a contraction
// that takes only the copies.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/molfile/tests/molfile_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using molfile_test::ReadText;
using molfile_test::SplitLines;
using molfile_test::WriteText;

std::string Atom(double x, const char* symbol) {
  char line[80];
  std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0", x, 0.0, 0.0, symbol);
  return std::string(line) + "\n";
}

// CH3-(CH2)3-OH drawn out: C1 C2 C3 C4 O5, the repeat unit C2 with its
// copies C3 and C4. Bonds 1-2 and 4-5 leave the group.
std::string Butanol(const std::string& extra = "M  SPA   1  1   2\n") {
  return "butanol\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n" + Atom(0, "C") + Atom(1.5, "C") + Atom(3, "C") +
         Atom(4.5, "C") + Atom(6, "O") +
         "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  4  5  1  0\n"
         "M  STY  1   1 MUL\nM  SAL   1  3   2   3   4\nM  SBL   1  2   1   4\n" +
         extra + "M  SMT   1 3\nM  END\n";
}

struct Counts {
  int32_t atoms = 0, bonds = 0, carbons = 0, oxygens = 0;
};

Counts Count(Sketch* s) {
  Counts c;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjBond) ++c.bonds;
    if (SkAtom* a = SkAtomItem(s, i)) {
      ++c.atoms;
      c.carbons += a->element == 6;
      c.oxygens += a->element == 8;
    }
  }
  return c;
}

// The text without header line 2, which holds the date.
std::vector<std::string> WithoutDate(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  if (lines.size() > 1) lines.erase(lines.begin() + 1);
  return lines;
}

int32_t Mul(Sketch* s) { return FindNextObjOfType(s, kObjSgroup, 0); }

std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : SplitLines(text))
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

TEST(MulSgroups, ReadContractedKeepingTheAtomsOutsideTheGroup) {
  Sketch* s = ReadText(Butanol());
  ASSERT_NE(s, nullptr);
  Counts c = Count(s);
  // The copies C3 and C4 and the chain bond between them are gone; the
  // methyl and the oxygen, which a connected marking would reach, stay.
  EXPECT_EQ(c.atoms, 3);
  EXPECT_EQ(c.carbons, 2);
  EXPECT_EQ(c.oxygens, 1);
  EXPECT_EQ(c.bonds, 2);
  int32_t g = Mul(s);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupMultiple);
  EXPECT_EQ(SkRec<SkSgroup>(s, g)->repeatCount, 3);
  EXPECT_EQ(SkIsSgroupExpanded(s, g), 0);
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 2);
  // The far crossing bond now leaves the unit itself, towards the oxygen.
  int32_t unit = SkGetSgroupEntryAtom(s, g, 1);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), unit);
  EXPECT_EQ(SkAtomItem(s, SkGetSgroupEntryOuterAtom(s, g, 1))->element, 8);
  EXPECT_EQ(SkAtomItem(s, SkGetSgroupEntryOuterAtom(s, g, 0))->element, 6);
  DisposeSketch(s);
}

TEST(MulSgroups, WrittenExpandedAndReadBackTheSame) {
  Sketch* s = ReadText(Butanol());
  ASSERT_NE(s, nullptr);
  int ok = 0;
  std::string text = WriteText(s, &ok);
  ASSERT_EQ(ok, 1);
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[3].substr(0, 6), "  5  4");
  ASSERT_EQ(LinesStarting(text, "M  SAL").size(), 1u);
  EXPECT_EQ(LinesStarting(text, "M  SAL")[0].substr(10, 3), "  3");
  ASSERT_EQ(LinesStarting(text, "M  SPA").size(), 1u);
  EXPECT_EQ(LinesStarting(text, "M  SPA")[0].substr(10, 3), "  1");
  ASSERT_EQ(LinesStarting(text, "M  SBL").size(), 1u);
  EXPECT_EQ(LinesStarting(text, "M  SBL")[0].substr(10, 3), "  2");
  EXPECT_EQ(LinesStarting(text, "M  SMT"), std::vector<std::string>{"M  SMT   1 3"});
  // The sketch written keeps its group contracted.
  EXPECT_EQ(Count(s).atoms, 3);
  EXPECT_EQ(SkIsSgroupExpanded(s, Mul(s)), 0);
  DisposeSketch(s);

  // The written file reads back to the same contracted group and writes
  // the same file again.
  Sketch* again = ReadText(text);
  ASSERT_NE(again, nullptr);
  Counts c = Count(again);
  EXPECT_EQ(c.atoms, 3);
  EXPECT_EQ(c.bonds, 2);
  EXPECT_EQ(SkRec<SkSgroup>(again, Mul(again))->repeatCount, 3);
  EXPECT_EQ(WithoutDate(WriteText(again)), WithoutDate(text));
  DisposeSketch(again);
}

TEST(MulSgroups, ExpandingChainsTheCopies) {
  Sketch* s = ReadText(Butanol());
  ASSERT_NE(s, nullptr);
  ExpandMulSgroups(s, 0);
  int32_t g = Mul(s);
  Counts c = Count(s);
  EXPECT_EQ(c.atoms, 5);
  EXPECT_EQ(c.bonds, 4);
  EXPECT_EQ(SkIsSgroupExpanded(s, g), 1);
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 3);
  // Each atom of the chain has at most two bonds and the oxygen one.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkAtom* a = SkAtomItem(s, i)) {
      EXPECT_LE(a->bondCount, a->element == 8 ? 1 : 2);
    }
  EXPECT_EQ(MulUnitAtoms(s, g).size(), 1u);
  // Expanding twice does nothing; contracting gives the sketch back.
  ExpandMulSgroups(s, 0);
  EXPECT_EQ(Count(s).atoms, 5);
  ContractMulSgroups(s, 0);
  EXPECT_EQ(Count(s).atoms, 3);
  EXPECT_EQ(Count(s).bonds, 2);
  ContractMulSgroups(s, 0);
  EXPECT_EQ(Count(s).atoms, 3);
  DisposeSketch(s);
}

TEST(MulSgroups, UnconnectedCopiesAndGroupsWithoutParentAtoms) {
  struct Case {
    const char* name;
    std::string text;
    int32_t atomsRead, atomsWritten;
  } cases[] = {
      // Three waters: the first oxygen is the unit, the others copies.
      {"waters",
       "water\n\n\n  3  0  0  0  0  0  0  0  0  0999 V2000\n" + Atom(0, "O") + Atom(2, "O") + Atom(4, "O") +
           "M  STY  1   1 MUL\nM  SAL   1  3   1   2   3\nM  SPA   1  1   1\nM  SMT   1 3\nM  END\n",
       1, 3},
      // No parent atoms: nothing can be told apart, so nothing is taken.
      {"no parent atoms", Butanol(""), 5, 5},
      // Parent atoms outside the group's atoms name no unit either.
      {"foreign parent atoms", Butanol("M  SPA   1  1   5\n"), 5, 5},
  };
  for (const Case& c : cases) {
    Sketch* s = ReadText(c.text);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(Count(s).atoms, c.atomsRead) << c.name;
    std::string text = WriteText(s);
    EXPECT_EQ(SplitLines(text)[3].substr(0, 3), (c.atomsWritten < 10 ? "  " : " ") + std::to_string(c.atomsWritten))
        << c.name;
    DisposeSketch(s);
  }
}

TEST(MulSgroups, EntryMarksStayInRange) {
  Sketch* s = ReadText(Butanol());
  ASSERT_NE(s, nullptr);
  int32_t g = Mul(s);
  SetSgroupEntryMark(s, g, 0, 7);
  EXPECT_EQ(GetSgroupEntryMark(s, g, 0), 3);
  EXPECT_EQ(GetSgroupEntryMark(s, g, 99), 0);
  SetSgroupEntryMark(s, g, 99, 1);  // out of range: nothing
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 0), 0);
  DisposeSketch(s);
}

}  // namespace
