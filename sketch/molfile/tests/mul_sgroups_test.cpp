// Multiple groups: read contracted, written expanded, and a contraction
// that takes only the copies.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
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

// A repeat unit holding an alias, an atom list, a value text and a
// superatom, drawn out twice: C1 -[C2(alias) L3(N,O) C4(superatom "Me")]2- O8.
// Atoms 5, 6, 7 copy 2, 3, 4; bond 1 (1-2) and bond 7 (6-8) leave the
// group, bond 4 (3-5) joins the unit to its copy.
std::string DecoratedUnit() {
  return "decorated\n\n\n  8  7  0  0  0  0  0  0  0  0999 V2000\n" + Atom(0, "C") + Atom(1.5, "C") + Atom(3, "L") +
         Atom(1.5, "C") + Atom(4.5, "C") + Atom(6, "L") + Atom(4.5, "C") + Atom(7.5, "O") +
         "  1  2  1  0\n  2  3  1  0\n  2  4  1  0\n  3  5  1  0\n  5  6  1  0\n  5  7  1  0\n  6  8  1  0\n"
         "A    2\nAlk\nA    5\nAlk\nV    2 tagged\nV    5 tagged\n"
         "M  ALS   3  2 F N   O   \nM  ALS   6  2 F N   O   \n"
         "M  STY  3   1 MUL   2 SUP   3 SUP\n"
         "M  SAL   1  6   2   3   4   5   6   7\nM  SBL   1  2   1   7\nM  SPA   1  3   2   3   4\nM  SMT   1 2\n"
         "M  SAL   2  1   4\nM  SBL   2  1   3\nM  SMT   2 Me\nM  SPL  2   2   1   3   1\n"
         "M  SAL   3  1   7\nM  SBL   3  1   6\nM  SMT   3 Me\nM  END\n";
}

struct Decorations {
  int32_t aliases = 0, lists = 0, values = 0, superatoms = 0, sgroups = 0;
};

Decorations Decorated(Sketch* s) {
  Decorations d;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjSgroup) {
      ++d.sgroups;
      d.superatoms += SkGetSgroupType(s, i) == 2;
    }
    if (!SkAtomItem(s, i)) continue;
    char text[80] = {};
    if (SkAtomHasAlias(s, i) && SkGetAtomAlias(s, i, text, sizeof text)) {
      ++d.aliases;
      EXPECT_STREQ(text, "Alk");
    }
    if (SkGetAtomListCount(s, i) == 2) {
      ++d.lists;
      EXPECT_EQ(SkGetAtomListElement(s, i, 1), 7);
      EXPECT_EQ(SkGetAtomListElement(s, i, 2), 8);
    }
    if (SkGetAtomValueText(s, i, text, sizeof text)) {
      ++d.values;
      EXPECT_STREQ(text, "tagged");
    }
  }
  return d;
}

// One alias, atom list, value text and superatom per unit drawn.
void ExpectUnits(Sketch* s, int32_t units, int32_t sgroups) {
  Decorations d = Decorated(s);
  EXPECT_EQ(d.aliases, units);
  EXPECT_EQ(d.lists, units);
  EXPECT_EQ(d.values, units);
  EXPECT_EQ(d.superatoms, units);
  EXPECT_EQ(d.sgroups, sgroups);
}

TEST(MulSgroups, CopiesCarryTheUnitsDecorationsAndGroups) {
  Sketch* s = ReadText(DecoratedUnit());
  ASSERT_NE(s, nullptr);
  // Read contracted: one unit with one of each, and its superatom alone.
  EXPECT_EQ(Count(s).atoms, 5);
  ExpectUnits(s, 1, 2);

  int ok = 0;
  std::string text = WriteText(s, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(SplitLines(text)[3].substr(0, 6), "  8  7");
  EXPECT_EQ(LinesStarting(text, "A  ").size(), 2u);
  EXPECT_EQ(LinesStarting(text, "V  ").size(), 2u);
  EXPECT_EQ(LinesStarting(text, "M  ALS").size(), 2u);
  // The copied superatom is written on the copy's atom, crossing the
  // copy's own bond, inside the multiple group.
  std::vector<std::string> sty = LinesStarting(text, "M  STY");
  ASSERT_EQ(sty.size(), 1u);
  EXPECT_EQ(sty[0].substr(6, 3), "  3");
  EXPECT_EQ(LinesStarting(text, "M  SPL").size(), 1u);
  EXPECT_EQ(LinesStarting(text, "M  SPL")[0].substr(6, 3), "  2");
  std::vector<std::string> sal = LinesStarting(text, "M  SAL");
  ASSERT_EQ(sal.size(), 3u);
  std::vector<std::string> sbl = LinesStarting(text, "M  SBL");
  ASSERT_EQ(sbl.size(), 3u);
  // The sketch written is the sketch read.
  ExpectUnits(s, 1, 2);
  EXPECT_EQ(Count(s).atoms, 5);
  DisposeSketch(s);

  Sketch* again = ReadText(text);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Count(again).atoms, 5);
  ExpectUnits(again, 1, 2);
  EXPECT_EQ(WithoutDate(WriteText(again)), WithoutDate(text));
  DisposeSketch(again);
}

TEST(MulSgroups, EachCopyOwnsItsDecorationsAndContractionLeavesNoOrphans) {
  Sketch* s = ReadText(DecoratedUnit());
  ASSERT_NE(s, nullptr);
  int32_t mul = Mul(s);
  SkRec<SkSgroup>(s, mul)->repeatCount = 4;
  ExpandMulSgroups(s, 0);
  EXPECT_EQ(Count(s).atoms, 2 + 3 * 4);
  ExpectUnits(s, 4, 5);
  // No two atoms share a block: each copy has its own.
  std::vector<HGLOBAL> blocks;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkAtom* a = SkAtomItem(s, i))
      for (HGLOBAL h : {a->alias, a->list, a->value})
        if (h) blocks.push_back(h);
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
  // Each copied superatom lies on one copy atom, crosses a bond of that
  // atom and sits in the multiple group.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted || s->items[i].type != kObjSgroup || SkGetSgroupType(s, i) != 2) continue;
    ASSERT_EQ(SkGetSgroupXBondCount(s, i), 1);
    int32_t member = SkGetSgroupEntryAtom(s, i, 0);
    int32_t bond = SkGetSgroupEntryBond(s, i, 0);
    ASSERT_NE(SkAtomItem(s, member), nullptr);
    EXPECT_TRUE(SkRec<SkBond>(s, bond)->atom1 == member || SkRec<SkBond>(s, bond)->atom2 == member);
    EXPECT_EQ(SkRec<SkSgroup>(s, i)->parentSgroup, Mul(s));
  }
  ContractMulSgroups(s, 0);
  EXPECT_EQ(Count(s).atoms, 5);
  EXPECT_EQ(Count(s).bonds, 4);
  ExpectUnits(s, 1, 2);
  // The unit's superatom still names its own atom and bond.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjSgroup && SkGetSgroupType(s, i) == 2) {
      EXPECT_NE(SkAtomItem(s, SkGetSgroupEntryAtom(s, i, 0)), nullptr);
      EXPECT_EQ(s->items[SkGetSgroupEntryBond(s, i, 0)].type, kObjBond);
    }
  DisposeSketch(s);
}

}  // namespace
