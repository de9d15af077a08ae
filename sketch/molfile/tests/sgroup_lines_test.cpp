// S-group lines read into the staging table: numbers, types and lists
// outside what the file may name are dropped, never indexed.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/molfile/sgroup_staging.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/residues/residue_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using molfile_test::ReadText;
using molfile_test::SplitLines;
using molfile_test::WriteText;

std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : SplitLines(text))
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

// These tests look at the S-group lines themselves: the superatoms read
// stay S-groups rather than becoming residue atoms.
struct KeepSuperatoms {
  KeepSuperatoms() { SetSuppressRecontraction(1); }
  ~KeepSuperatoms() { SetSuppressRecontraction(0); }
};

int32_t CountAtoms(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += SkAtomItem(s, i) && !(s->items[i].flags & kItemDeleted);
  return n;
}

std::string Chain(const std::string& properties) {
  return "chain\n\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 C   0  0\n"
         "    2.0000    0.0000    0.0000 C   0  0\n    3.0000    0.0000    0.0000 C   0  0\n"
         "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n" +
         properties + "M  END\n";
}

int32_t FirstSgroupType(const std::string& properties) {
  Sketch* s = ReadText(Chain(properties));
  if (!s) return -2;
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  int32_t type = g < 0 ? -1 : SkGetSgroupType(s, g);
  DisposeSketch(s);
  return type;
}

TEST(SgroupLines, TypesAndSubtypes) {
  struct Case {
    const char* lines;
    int32_t type;
  } cases[] = {
      {"M  STY  1   1 COP\nM  SST  1   1 ALT\nM  SAL   1  2   2   3\n", 7},
      {"M  STY  1   1 SRU\nM  SST  1   1 ALT\nM  SAL   1  2   2   3\n", 3},
      {"M  SAL   1  2   2   3\nM  STY  1   1 SRU\n", -1},  // atoms named before the type
      {"M  STY  1   1 sru\nM  SAL   1  2   2   3\n", -1},  // names are exact
      {"M  STY  1   0 SRU\nM  SAL   0  2   2   3\n", -1},  // number 0
      {"M  STY  1   1 MUL\nM  SAL   1  2   2   3\nM  SMT   1 3\n", 16},
      // A type line holds at most eight entries; a count of nine drops it.
      {"M  STY  8   1 SRU   2 SRU   3 SRU   4 SRU   5 SRU   6 SRU   7 SRU   8 SRU\nM  SAL   1  2   2   3\n", 3},
      {"M  STY  9   1 SRU   2 SRU   3 SRU   4 SRU   5 SRU   6 SRU   7 SRU   8 SRU   9 SRU\nM  SAL   1  2   2   3\n", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstSgroupType(c.lines), c.type) << c.lines;
  // Written back, the copolymer keeps its subtype in the same fields.
  Sketch* s = ReadText(Chain(cases[0].lines));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(LinesStarting(WriteText(s), "M  SST"), std::vector<std::string>{"M  SST  1   1 ALT"});
  DisposeSketch(s);
}

// A superatom's crossing bonds come from its atoms: bonds its "M  SBL"
// line names are not taken, whether they cross or not.
TEST(SgroupLines, ASuperatomTakesItsCrossingBondsFromItsAtoms) {
  KeepSuperatoms keep;
  for (const char* sbl : {"", "M  SBL   1  1   1\n", "M  SBL   1  2   1   3\n"}) {
    Sketch* s = ReadText(Chain(std::string("M  STY  1   1 SUP\nM  SAL   1  2   3   4\n") + sbl + "M  SMT   1 Et\n"));
    ASSERT_NE(s, nullptr) << sbl;
    int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
    ASSERT_GE(g, 0) << sbl;
    ASSERT_EQ(SkGetSgroupXBondCount(s, g), 1) << sbl;
    int32_t b = SkGetSgroupEntryBond(s, g, 0);
    ASSERT_GE(b, 0) << sbl;
    // Bond 2-3, the only one leaving atoms 3 and 4.
    auto* r = SkRec<SkBond>(s, b);
    EXPECT_EQ(std::min(r->atom1, r->atom2), 1) << sbl;
    EXPECT_EQ(std::max(r->atom1, r->atom2), 2) << sbl;
    DisposeSketch(s);
  }
}

TEST(SgroupLines, BracketsBeyondTheRecordsRoomAreRefused) {
  std::string lines = "M  STY  1   1 SRU\nM  SAL   1  2   2   3\n";
  for (int k = 0; k < 7; ++k) lines += "M  SDI   1  4    1.0000    1.0000    1.0000    0.0000\n";
  Sketch* s = ReadText(Chain(lines));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupBracketCount(s, g), kStagedBrackets);
  DisposeSketch(s);
}

// An S-group keeps six attachment points; a seventh is not stored, and
// expanded-superatom lines name at most fifteen S-groups.
TEST(SgroupLines, SixAttachmentPointsAndFifteenExpandedNumbers) {
  ResetSgroupStaging();
  int unknown = 0;
  auto sap = [](int32_t first, int32_t count) {
    std::string line = FormatLine("M  SAP %3d%3d", 1, count);
    for (int32_t a = first; a < first + count; ++a) line += FormatLine("%4d%4d %c%c", a, 0, '0' + a, 'l');
    return line;
  };
  ASSERT_EQ(ReadSgroupLine(nullptr, "M  STY  1   1 SUP", 16, 15, &unknown, 0), 1);
  ASSERT_EQ(ReadSgroupLine(nullptr, sap(1, 4).c_str(), 16, 15, &unknown, 0), 1);
  ASSERT_EQ(ReadSgroupLine(nullptr, sap(5, 3).c_str(), 16, 15, &unknown, 0), 1);
  StagedSgroup* r = GetStagedSgroup(1);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->attach.size(), 6u);
  EXPECT_EQ(r->attach.back().atom, 5);  // atom 6, 0-based
  EXPECT_EQ(r->attach.back().side, -1);
  ResetSgroupStaging();

  for (int32_t count : {15, 16}) {
    ASSERT_EQ(ReadSgroupLine(nullptr, "M  STY  1   1 SUP", 16, 15, &unknown, 0), 1);
    std::string sds = FormatLine("M  SDS EXP%3d", count);
    for (int32_t k = 0; k < count; ++k) sds += FormatLine("%4d", 1);
    ASSERT_EQ(ReadSgroupLine(nullptr, sds.c_str(), 16, 15, &unknown, 0), 1);
    r = GetStagedSgroup(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((r->flags & kStagedExpanded) != 0, count == 15) << count;
    ResetSgroupStaging();
  }
}

TEST(SgroupLines, HugeNumbersAndUnknownTypesAreNoted) {
  KeepSuperatoms keep;
  Sketch* s = ReadText(Chain("M  STY  2   1 XYZ9999 SUP\nM  SAL9999  2   1   2\nM  SAL   1  1   1\n"));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupSuperatom);
  DisposeSketch(s);
}

TEST(SgroupLines, KeywordTables) {
  EXPECT_EQ(LookupSgroupKeyword("SUP", 1), 2);
  EXPECT_EQ(LookupSgroupKeyword("DAT", 1), 19);
  EXPECT_EQ(LookupSgroupKeyword("BLO", 2), 3);
  EXPECT_EQ(LookupSgroupKeyword("EU", 5), 2);
  EXPECT_EQ(LookupSgroupKeyword("T", 9), 3);
  EXPECT_EQ(LookupSgroupKeyword("sup", 1), -1);
  EXPECT_STREQ(SgroupTypeName(8), "COP");
  EXPECT_STREQ(SgroupSubtypeName(8), "RAN");
}


// Two inner atoms (2, 3) with four crossing bonds: 1-2, 3-4, 2-5, 3-6.
std::string Ladder(const std::string& properties) {
  return "ladder\n\n\n  6  5  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 C   0  0\n"
         "    2.0000    0.0000    0.0000 C   0  0\n    3.0000    0.0000    0.0000 C   0  0\n"
         "    1.0000    1.0000    0.0000 C   0  0\n    2.0000    1.0000    0.0000 C   0  0\n"
         "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  2  5  1  0\n  3  6  1  0\n" +
         properties + "M  END\n";
}

TEST(SgroupLines, CorrespondenceIsKeptAndWrittenBack) {
  const std::string sru =
      "M  STY  1   1 SRU\nM  SAL   1  2   2   3\nM  SBL   1  4   1   3   4   5\n"
      "M  SDI   1  4    0.5000   -0.5000    0.5000    1.5000\n"
      "M  SDI   1  4    2.5000   -0.5000    2.5000    1.5000\n";
  Sketch* s = ReadText(Ladder(sru + "M  CRS   1  3   1   3   5\n"));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  int32_t b[4];
  ASSERT_EQ(SkGetSgroupCorrespondence(s, g, &b[0], &b[1], &b[2], &b[3]), 1);
  // Bond k is item k + 5 (six atoms); the fourth is the one not named.
  EXPECT_EQ(b[0], 6);
  EXPECT_EQ(b[1], 8);
  EXPECT_EQ(b[2], 10);
  EXPECT_EQ(b[3], 9);
  std::string text = WriteText(s);
  EXPECT_EQ(LinesStarting(text, "M  CRS"), std::vector<std::string>{"M  CRS   1  3   1   3   5"});
  // A repeating unit without a letter of its own is written as "n".
  EXPECT_EQ(LinesStarting(text, "M  SMT"), std::vector<std::string>{"M  SMT   1 n"});
  // Its unique label is its number, in the same four-column fields.
  EXPECT_EQ(LinesStarting(text, "M  SLB"), std::vector<std::string>{"M  SLB  1   1   1"});
  // The brackets go out as they came, each with its second point first.
  EXPECT_EQ(LinesStarting(text, "M  SDI"),
            (std::vector<std::string>{"M  SDI   1  4    0.5000   -0.5000    0.5000    1.5000",
                                      "M  SDI   1  4    2.5000   -0.5000    2.5000    1.5000"}));
  DisposeSketch(s);
  // Bad numbers and a superatom take nothing.
  for (const char* bad : {"M  CRS   1  3   1   3   9\n", "M  CRS   2  3   1   3   5\n"}) {
    Sketch* t = ReadText(Ladder(sru + bad));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SkGetSgroupCorrespondence(t, FindNextObjOfType(t, kObjSgroup, 0), nullptr, nullptr, nullptr, nullptr), 0)
        << bad;
    DisposeSketch(t);
  }
}

TEST(SgroupLines, SuperatomBondVectorsAreWrittenFromTheAtoms) {
  KeepSuperatoms keep;
  // "M  SBV" lines read are only taken; the written ones follow the atoms.
  Sketch* s = ReadText(Chain("M  STY  1   1 SUP\nM  SAL   1  1   4\nM  SMT   1 Me\n"
                             "M  SBV   1   3   99.0000    0.0000\n"));
  ASSERT_NE(s, nullptr);
  std::string text = WriteText(s);
  EXPECT_EQ(LinesStarting(text, "M  SBV"), std::vector<std::string>{"M  SBV   1   3   -1.0000    0.0000"});
  DisposeSketch(s);
}

// A superatom's attachment points are written as the reader takes them:
// the used one with its outer atom, an open one (a lettered member atom,
// no crossing bond) with outer atom 0, so an open end survives the file.
TEST(SgroupLines, OpenAttachmentPointsAreWrittenBesideTheUsedOnes) {
  KeepSuperatoms keep;
  const std::string sap = "M  SAP   1  2   3   2 Al   4   0 Br";
  const std::string scl = "M  SCL   1 AA";  // the residue's class goes out in the same fields too
  Sketch* s = ReadText(Chain("M  STY  1   1 SUP\nM  SAL   1  2   3   4\nM  SMT   1 Res\n" + sap + "\n" + scl + "\n"));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  // The open point is a member entry of the atom, behind the used one.
  ASSERT_EQ(SkGetSgroupEntryCount(s, g), 2);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 1);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 1), 3);
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 1), 1);
  std::string text = WriteText(s);
  EXPECT_EQ(LinesStarting(text, "M  SAP"), std::vector<std::string>{sap});
  EXPECT_EQ(LinesStarting(text, "M  SCL"), std::vector<std::string>{scl});
  DisposeSketch(s);
  Sketch* again = ReadText(text);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(LinesStarting(WriteText(again), "M  SAP"), std::vector<std::string>{sap});
  DisposeSketch(again);
}

TEST(SgroupLines, LeavingAtomsTravelAsTheirOwnLine) {
  KeepSuperatoms keep;
  const std::string pxa = "M  PXA   2    1.0000    1.0000    0.0000 H   OH\n";
  std::string file =
      "amide\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 N   0  0\n"
      "  1  2  1  0\n" +
      pxa + "M  END\n";
  Sketch* s = ReadText(file);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CountAtoms(s), 3);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupSuperatom);
  char label[32] = {};
  SkGetSgroupLabel(s, g, label, sizeof label);
  EXPECT_STREQ(label, "OH");
  int32_t h = SkGetSgroupEntryAtom(s, g, 0);
  ASSERT_NE(SkAtomItem(s, h), nullptr);
  EXPECT_EQ(SkAtomItem(s, h)->element, 1);
  double m[3];
  SkGetAtomMolfileXYZ(m, s, h);
  EXPECT_NEAR(m[0], 1.0, 1e-3);
  EXPECT_NEAR(m[1], 1.0, 1e-3);
  std::string text = WriteText(s);
  EXPECT_EQ(LinesStarting(text, "M  PXA"), std::vector<std::string>{pxa.substr(0, pxa.size() - 1)});
  EXPECT_TRUE(LinesStarting(text, "M  STY").empty());
  DisposeSketch(s);
  // The hydrogen that the atom block also lists is taken again, not
  // doubled, so the file reads back the same.
  Sketch* again = ReadText(text);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CountAtoms(again), 3);
  EXPECT_EQ(LinesStarting(WriteText(again), "M  PXA").size(), 1u);
  DisposeSketch(again);
  // A leaving atom on an atom the table does not have builds nothing.
  std::string bad = file;
  bad.replace(bad.find("M  PXA   2"), 10, "M  PXA   7");
  Sketch* t = ReadText(bad);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(CountAtoms(t), 2);
  DisposeSketch(t);
}

// What the writer says of an S-group comes back when the file is read:
// a component's number, a data S-group that hangs on an S-group (it names
// no atoms, only its parent).
TEST(SgroupLines, ComponentNumbersAndDataOnAnSgroupSurviveARoundTrip) {
  const std::string file = Chain(
      "M  STY  2   1 COM   2 DAT\nM  SPL  1   2   1\nM  SNC  1   1   3\nM  SAL   1  2   1   2\n"
      "M  SDT   2 note\nM  SDD   2     0.0000    0.0000    DA    ALL  1       5\nM  SED   2 on the group\n");
  Sketch* s = ReadText(file);
  ASSERT_NE(s, nullptr);
  for (int round = 0; round < 2; ++round) {
    int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
    ASSERT_GE(g, 0) << round;
    EXPECT_EQ(SkRec<SkSgroup>(s, g)->componentOrder, 3) << round;
    ASSERT_GE(FindNextObjOfType(s, kObjDataSgroup, 0), 0) << round;
    std::string text = WriteText(s);
    EXPECT_EQ(LinesStarting(text, "M  SNC"), std::vector<std::string>{"M  SNC  1   1   3"}) << text;
    EXPECT_EQ(LinesStarting(text, "M  SPL"), std::vector<std::string>{"M  SPL  1   2   1"}) << text;
    // The display line names its S-group in columns 8-10, as the text line does.
    ASSERT_EQ(LinesStarting(text, "M  SDD").size(), 1u) << text;
    EXPECT_EQ(LinesStarting(text, "M  SDD")[0].substr(0, 11), "M  SDD   2 ") << text;
    DisposeSketch(s);
    s = ReadText(text);
    ASSERT_NE(s, nullptr);
  }
  DisposeSketch(s);
}

// "M  SPL" nests a component in its mixture: the component's parent is the
// mixture, and the atoms belong to the innermost group, the component.
TEST(SgroupLines, AComponentNamedByItsParentLineLiesInItsMixture) {
  const std::string v2000 = Chain("M  STY  2   1 MIX   2 COM\nM  SPL  1   2   1\nM  SAL   1  2   1   2\n"
                                  "M  SAL   2  2   1   2\n");
  // The same in the extended form, whose PARENT fills the same staging.
  const std::string v3000 =
      "mixture\n  -VOKA-  0101261200\n\n  0  0  0     0  0            999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 2 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\n"
      "M  V30 2 O 1.5 0 0 0\nM  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\n"
      "M  V30 BEGIN SGROUP\nM  V30 1 MIX 0 ATOMS=(2 1 2)\nM  V30 2 COM 0 ATOMS=(2 1 2) PARENT=1\n"
      "M  V30 END SGROUP\nM  V30 END CTAB\nM  END\n";
  for (const std::string& file : {v2000, v3000}) {
    Sketch* s = ReadText(file);
    ASSERT_NE(s, nullptr) << file;
    int32_t mix = -1, com = -1;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].type != kObjSgroup) continue;
      (SkSgroupTypeOf(SkRec<SkSgroup>(s, i)) == 13 ? com : mix) = i;
    }
    ASSERT_GE(mix, 0) << file;
    ASSERT_GE(com, 0) << file;
    EXPECT_EQ(SkRec<SkSgroup>(s, com)->parentSgroup, mix) << file;
    EXPECT_LT(SkRec<SkSgroup>(s, mix)->parentSgroup, 0) << file;
    EXPECT_EQ(GetObjSgroupLink(s, FindNextObjOfType(s, kObjAtom, 0)), com) << file;
    // Written, the component names its mixture again.
    EXPECT_EQ(LinesStarting(WriteText(s), "M  SPL"), std::vector<std::string>{"M  SPL  1   2   1"}) << file;
    DisposeSketch(s);
  }
}

// A superatom's brackets go out per crossing bond.
TEST(SgroupLines, SuperatomBracketsAreWrittenPerCrossingBond) {
  KeepSuperatoms keep;
  Sketch* s = ReadText(Chain("M  STY  1   1 SUP\nM  SAL   1  1   4\nM  SMT   1 Me\n"));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 1);
  int32_t b = SkAddSgroupBracket(s, g, SkRect{0, 0, 0, 240});
  ASSERT_GE(b, 0);
  SkSetSgroupXBondBracket(s, g, 0, b);
  EXPECT_EQ(LinesStarting(WriteText(s), "M  SDI").size(), 1u);
  DisposeSketch(s);
}

// A data S-group on atoms 1 and 2 of the chain with the given display line
// tail (from column 31).
SkRect DataRectOf(const std::string& sal, const std::string& point, const std::string& tail) {
  Sketch* s = ReadText(Chain("M  STY  1   1 DAT\n" + sal + "M  SDT   1 note\nM  SDD   1 " + point + tail +
                             "\nM  SED   1 hello\n"));
  SkRect r = {-1, -1, -1, -1};
  if (!s) return r;
  int32_t d = FindNextObjOfType(s, kObjDataSgroup, 0);
  if (d >= 0) r = SkRec<SkDataSgroup>(s, d)->displayRect;
  DisposeSketch(s);
  return r;
}

TEST(SgroupLines, DataTextPositionsRelativeAndAttached) {
  const std::string two = "M  SAL   1  2   1   2\n", one = "M  SAL   1  1   1\n";
  const std::string at = "    1.0000    0.0000";
  SkRect absolute = DataRectOf(two, at, "    DA    ALL  1       5");
  SkRect relative = DataRectOf(two, at, "    DR    ALL  1       5");
  // Atoms 1 and 2 lie at x 0 and 1: their centre is half a unit from the
  // origin, so the relative point stands half a unit further right.
  EXPECT_EQ(relative.left - absolute.left, 120);
  EXPECT_EQ(relative.top, absolute.top);
  // With an attach position the point is ignored: the text stands beside
  // its one atom (atom 1 at x 0), wherever the file's point is.
  SkRect far = DataRectOf(one, "   40.0000   40.0000", "    AA    ALL  1       3");
  SkRect near = DataRectOf(one, "    0.0000    0.0000", "    AA    ALL  1       3");
  EXPECT_EQ(far.left, near.left);
  EXPECT_EQ(far.top, near.top);
  SkRect atomRect = DataRectOf(one, "    0.0000    0.0000", "    DA    ALL  1       5");
  EXPECT_LT(std::abs(near.left - atomRect.left), 240);
  EXPECT_LT(std::abs(near.top - atomRect.top), 240);
}

// A data text with an attach position stands beside its anchor: the one
// bond of two atoms, or the parent S-group when it names no atoms; with
// no anchor it stands at the centre of its atoms.
TEST(SgroupLines, AnAttachedDataTextFindsItsAnchor) {
  const std::string attached = "    AA    ALL  1       3";
  const std::string origin = "    0.0000    0.0000";
  const std::string two = "M  SAL   1  2   1   2\n";
  SkRect centred = DataRectOf(two, origin, attached);
  SkRect onBond = DataRectOf(two + "M  SBL   1  1   1\n", origin, attached);
  ASSERT_NE(centred.left, -1);
  ASSERT_NE(onBond.left, -1);
  // Without the bond the text is centred on the two atoms; with it the
  // text stands beside the bond.
  EXPECT_TRUE(centred.left != onBond.left || centred.top != onBond.top)
      << centred.left << "," << centred.top << " " << onBond.left << "," << onBond.top;
  // A data S-group of no atoms under a repeating unit on atoms 3 and 4
  // stands beside that unit.
  auto underUnit = [&](bool parent) {
    std::string lines = "M  STY  2   1 SRU   2 DAT\nM  SAL   1  2   3   4\n"
                        "M  SDI   1  4    1.5000   -0.5000    1.5000    0.5000\n"
                        "M  SDI   1  4    3.5000   -0.5000    3.5000    0.5000\nM  SDT   2 note\nM  SDD   2 " +
                        origin + attached + "\nM  SED   2 hello\n";
    if (parent) lines += "M  SPL  1   2   1\n";
    Sketch* s = ReadText(Chain(lines));
    SkRect r = {-1, -1, -1, -1};
    if (!s) return r;
    int32_t d = FindNextObjOfType(s, kObjDataSgroup, 0);
    if (d >= 0) r = SkRec<SkDataSgroup>(s, d)->displayRect;
    DisposeSketch(s);
    return r;
  };
  SkRect withParent = underUnit(true);
  ASSERT_NE(withParent.left, -1);
  // Beside the unit's brackets (from x 1.5), right of the text centred on
  // atoms 1 and 2; a data S-group of no atoms without a parent is not made.
  EXPECT_GT(withParent.left, centred.right) << withParent.left << " " << centred.right;
  EXPECT_EQ(underUnit(false).left, -1);
  // Under a superatom on atoms 3 and 4 it stands beside the superatom's
  // atoms too, not at the origin.
  {
    KeepSuperatoms keep;
    Sketch* s = ReadText(Chain("M  STY  2   1 SUP   2 DAT\nM  SAL   1  2   3   4\nM  SMT   1 Xx\nM  SDT   2 note\n"
                               "M  SDD   2 " + origin + attached + "\nM  SED   2 hello\nM  SPL  1   2   1\n"));
    ASSERT_NE(s, nullptr);
    int32_t d = FindNextObjOfType(s, kObjDataSgroup, 0);
    ASSERT_GE(d, 0);
    SkRect r = SkRec<SkDataSgroup>(s, d)->displayRect;
    EXPECT_GT(r.left, SkGetAtomXY(s, 2).x) << r.left << " " << SkGetAtomXY(s, 2).x;
    EXPECT_NEAR(r.top, SkGetAtomXY(s, 2).y, 240) << r.top;
    DisposeSketch(s);
  }
}

}  // namespace
