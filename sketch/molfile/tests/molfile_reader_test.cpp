// The V2000 reader: every feature of a small file field by field, the
// range checks that make a bad file fail, and the round trip through the
// writer.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/model/item_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using molfile_test::JoinLines;
using molfile_test::ReadText;
using molfile_test::SplitLines;
using molfile_test::WriteText;

// A radical from charge code 4 that an "M  CHG" line keeps, a charge, an
// isotope, an atom list, a superatom and a data S-group.
const char* const kFeatures[] = {
    "features",
    "  -VOKA-  0101261200",
    "a comment",
    "  7  6  1  0  0  0  0  0  0  0999 V2000",
    "    0.0000    0.0000    0.0000 C   0  4  0  0  0  0  0  0  0  0  0  0",
    "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    2.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0",
    "    3.0000    0.0000    0.0000 L   0  0  0  0  0  0  0  0  0  0  0  0",
    "    4.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    5.0000    0.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
    "    5.0000   -0.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
    "  1  2  1  0  0  0  0",
    "  2  3  1  0  0  0  0",
    "  3  4  1  0  0  0  0",
    "  4  5  1  0  0  0  0",
    "  5  6  2  0  0  0  0",
    "  5  7  1  0  0  0  0",
    "  4 F    2   8   7",
    "M  CHG  1   3   1",
    "M  ISO  1   2  13",
    "M  ALS   4  2 F O   N   ",
    "M  STY  2   1 SUP   2 DAT",
    "M  SLB  2   1   1   2   2",
    "M  SAL   1  3   5   6   7",
    "M  SBL   1  1   4",
    "M  SMT   1 COOH",
    "M  SAP   1  1   5   4 1r",
    "M  SAL   2  1   1",
    "M  SDT   2 note                          T",
    "M  SDD   2     0.5000    1.0000    DA    ALL  1       5",
    "M  SED   2 hello",
    "M  SDS EXP  1   1",
    "M  END",
};

std::string Features() { return JoinLines(std::vector<std::string>(std::begin(kFeatures), std::end(kFeatures))); }

struct SketchGuard {
  Sketch* s;
  ~SketchGuard() {
    if (s) DisposeSketch(s);
  }
};

TEST(MolfileReader, EveryFeatureOfTheFileReachesTheSketch) {
  SketchGuard g{ReadText(Features())};
  Sketch* s = g.s;
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(GetMolfileName(), "features");
  EXPECT_STREQ(GetMolfileComment(), "a comment");
  EXPECT_EQ(SkMolFileHadMissingFeatures(~0u), 0);
  auto a = [&](int32_t i) { return SkRec<SkAtom>(s, i); };
  ASSERT_EQ(s->items[6].type, kObjAtom);
  EXPECT_EQ(a(0)->rad, 2);  // code 4; the charge list keeps radicals
  EXPECT_EQ(a(0)->chg, 0);
  EXPECT_EQ(a(1)->msdif, 1);  // 13 on carbon
  EXPECT_EQ(a(2)->chg, 1);
  EXPECT_EQ(a(2)->element, 7);
  EXPECT_EQ(a(3)->element, kElemList);
  ASSERT_EQ(SkGetAtomListCount(s, 3), 2);
  EXPECT_EQ(SkGetAtomListElement(s, 3, 1), 8);
  EXPECT_EQ(SkGetAtomListElement(s, 3, 2), 7);
  double v[3];
  SkGetAtomXYZ(s, 5, v);
  EXPECT_NEAR(v[0], 11 * 240, 1e-6);
  EXPECT_NEAR(v[1], 3.5 * 240, 1e-6);
  EXPECT_EQ(SkBondType(SkRec<SkBond>(s, 11)), 2);

  int32_t sg = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(sg, 0);
  EXPECT_EQ(SkGetSgroupType(s, sg), kSgroupSuperatom);
  char label[32] = {};
  ASSERT_TRUE(SkGetSgroupLabel(s, sg, label, sizeof label));
  EXPECT_STREQ(label, "COOH");
  EXPECT_EQ(SkIsSgroupExpanded(s, sg), 1);
  ASSERT_EQ(SkGetSgroupXBondCount(s, sg), 1);
  EXPECT_EQ(SkGetSgroupEntryBond(s, sg, 0), 7 + 3);  // bond 4
  EXPECT_EQ(SkGetSgroupEntryAtom(s, sg, 0), 4);

  int32_t d = FindNextObjOfType(s, kObjDataSgroup, 0);
  ASSERT_GE(d, 0);
  auto* data = SkRec<SkDataSgroup>(s, d);
  EXPECT_STREQ(data->fieldName, "note");
  EXPECT_EQ(data->fieldType, 3);
  char value[32] = {};
  EditTextToStr(static_cast<EditTextHandle>(data->hdr.typeWords[0]), value, sizeof value);
  EXPECT_STREQ(value, "hello");
  SkRect r;
  SkGetDataSgroupDisplayRect(s, d, &r);
  EXPECT_EQ(r.left, 1560);
  EXPECT_EQ(r.top + (r.bottom - r.top) * 3 / 4, 720);
  ASSERT_EQ(data->memberCount, 1);
}

// The attachment point reaches its crossing bond whether the line names
// the outer atom or leaves it 0.
TEST(MolfileReader, AttachmentPointsFindTheirCrossingBond) {
  for (const char* sap : {"M  SAP   1  1   5   4 1r", "M  SAP   1  1   5   0 1r"}) {
    std::vector<std::string> lines(std::begin(kFeatures), std::end(kFeatures));
    for (std::string& l : lines)
      if (l.rfind("M  SAP", 0) == 0) l = sap;
    SketchGuard g{ReadText(JoinLines(lines))};
    ASSERT_NE(g.s, nullptr) << sap;
    int32_t sg = FindNextObjOfType(g.s, kObjSgroup, 0);
    ASSERT_GE(sg, 0) << sap;
    const SkSgroupSlot& e = SkSgroupSlots(SkRec<SkSgroup>(g.s, sg))[0];
    EXPECT_EQ(e.attachLabel, '1') << sap;
    EXPECT_EQ(e.attachSide, 1) << sap;
  }
}

TEST(MolfileReader, WrittenReadAndWrittenAgainGivesTheSameFile) {
  SketchGuard first{ReadText(Features(), 1)};
  ASSERT_NE(first.s, nullptr);
  int ok = 0;
  std::string a = WriteText(first.s, &ok);
  ASSERT_EQ(ok, 1);
  SketchGuard second{ReadText(a, 1)};
  ASSERT_NE(second.s, nullptr);
  std::string b = WriteText(second.s, &ok);
  ASSERT_EQ(ok, 1);
  auto la = SplitLines(a), lb = SplitLines(b);
  ASSERT_EQ(la.size(), lb.size()) << a << "\n----\n" << b;
  for (size_t k = 0; k < la.size(); ++k)
    if (k != 1) {
      EXPECT_EQ(la[k], lb[k]) << "line " << k + 1;
    }
  // The features are in the written file.
  for (const char* line : {"M  CHG  1   3   1", "M  ISO  1   2  13", "M  RAD  1   1   2", "M  SMT   1 COOH",
                           "M  SED   2 hello", "M  SDS EXP  1   1", "M  SAP   1  1   5   4 1r",
                           "\nM  ALS   4  2 F O   N   \n"})
    EXPECT_NE(a.find(line), std::string::npos) << line << "\n" << a;
  // The atom-list block line, each field in its columns.
  EXPECT_NE(a.find("\n  4 F    2   8   7\n"), std::string::npos) << a;
  EXPECT_EQ(la[1].size(), 22u);
  EXPECT_EQ(la[1].substr(0, 10), "  -VOKA-  ");
}

// Lines replaced in the feature file, and the stage a failed read stops at.
struct BadCase {
  const char* name;
  size_t line;  // 0-based in kFeatures
  const char* text;
  int32_t stage;
};

class BadNumbers : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadNumbers, FailWithTheStageReached) {
  auto lines = std::vector<std::string>(std::begin(kFeatures), std::end(kFeatures));
  lines[GetParam().line] = GetParam().text;
  Sketch* s = ReadText(JoinLines(lines));
  EXPECT_EQ(s, nullptr);
  if (s) DisposeSketch(s);
  int32_t stage = -1;
  GetMolfileReadState(&stage);
  EXPECT_EQ(stage, GetParam().stage);
  EXPECT_STREQ(GetMolfileName(), "");
}

INSTANTIATE_TEST_SUITE_P(
    MolfileReader, BadNumbers,
    ::testing::Values(BadCase{"BondToAtom0", 11, "  0  2  1  0", kStageBonds},
                      BadCase{"BondToAtomAfterTheLast", 11, "  1  8  1  0", kStageBonds},
                      BadCase{"BondTypeAbove10", 11, "  1  2 11  0", kStageBonds},
                      BadCase{"AtomListOfAtom0", 17, "  0 F    2   8   7", kStageAtomLists},
                      BadCase{"AtomListWithoutEntries", 17, "  4 F    0", kStageAtomLists},
                      BadCase{"AliasOfAtom0", 18, "A    0", kStageProperties},
                      BadCase{"AliasOfAtomAfterTheLast", 18, "A    8", kStageProperties},
                      BadCase{"ValueOfAtomAfterTheLast", 18, "V    8 text", kStageProperties},
                      BadCase{"ValueOfAtom0", 18, "V    0 text", kStageProperties},
                      BadCase{"ChargeCountNine", 18, "M  CHG  9   3   1", kStageProperties},
                      BadCase{"ChargeOfAtomAfterTheLast", 18, "M  CHG  1   8   1", kStageProperties},
                      BadCase{"IsotopeFarFromNominal", 19, "M  ISO  1   2  40", kStageProperties},
                      BadCase{"IsotopeThirteenAboveNominal", 19, "M  ISO  1   2  25", kStageProperties},
                      BadCase{"IsotopeTwentyBelowNominal", 19, "M  ISO  1   2  -8", kStageProperties},
                      BadCase{"Intermediates", 3, "  7  6  1  0  0  0  0  0  0  1999 V2000", kStageCountsTaken},
                      BadCase{"OneDigitCounts", 3, "  7     1  0  0  0  0  0  0  0999 V2000", kStageCounts}),
    [](const auto& info) { return std::string(info.param.name); });

// A table read with its chiral flag set gets a chiral-flag item at the
// reader's point (100, 500), linked to the structure's group.
TEST(MolfileReader, AChiralTableGetsItsFlagAtTheReadersPoint) {
  Sketch* s = ReadText(
      "chiral\n  test\n\n  2  1  0  0  1  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\nM  END\n");
  ASSERT_NE(s, nullptr);
  Sketch* level = nullptr;
  int32_t flag = FindObjInTree(s, kObjChiral, 0, &level);
  ASSERT_GE(flag, 0);
  SkRect r{};
  GetObjBounds(level, flag, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 500);
  DisposeSketch(s);
}

TEST(MolfileReader, IgnoredLinesLeaveTheReadAlone) {
  auto lines = std::vector<std::string>(std::begin(kFeatures), std::end(kFeatures));
  lines[20] = "M  ALS   4 17 F O   N   C   S   P   F   ";  // more than a line holds
  lines[23] = "M  SAL   1  3   5   6  99";                 // atom 99 dropped
  SketchGuard g{ReadText(JoinLines(lines))};
  ASSERT_NE(g.s, nullptr);
  EXPECT_EQ(SkGetAtomListCount(g.s, 3), 2);  // from the atom-list block
  int32_t sg = FindNextObjOfType(g.s, kObjSgroup, 0);
  ASSERT_GE(sg, 0);
  // Atoms 5 and 6: bonds 4-5 and 5-7 cross; atom 6 is reached from atom 5,
  // the crossing bonds' inner atom, so it needs no entry of its own.
  EXPECT_EQ(SkGetSgroupXBondCount(g.s, sg), 2);
  EXPECT_EQ(SkGetSgroupEntryCount(g.s, sg), 2);
}

// The atom-list line holds up to 16 members, more than the five of the
// atom-list block: a list of six written in the short form comes back whole.
TEST(MolfileReader, AnAtomListLineTakesWhatItsColumnsHold) {
  struct Case {
    const char* line;
    int32_t members;
    int32_t last;  // atomic number of the last member
  } cases[] = {{"M  ALS   4  6 T O   N   C   S   P   F   ", 6, 9},
               {"M  ALS   4 16 F O   N   C   S   P   F   Cl  Br  I   B   Si  Se  Na  K   Li  Mg  ", 16, 12},
               {"M  ALS   4  0 F O   N   C   S   P   F   ", 2, 7},
               {"M  ALS   9  6 F O   N   C   S   P   F   ", 2, 7}};
  for (const Case& c : cases) {
    auto lines = std::vector<std::string>(std::begin(kFeatures), std::end(kFeatures));
    lines[20] = c.line;
    SketchGuard g{ReadText(JoinLines(lines))};
    ASSERT_NE(g.s, nullptr) << c.line;
    EXPECT_EQ(SkGetAtomListCount(g.s, 3), c.members) << c.line;
    EXPECT_EQ(SkGetAtomListElement(g.s, 3, SkGetAtomListCount(g.s, 3)), c.last) << c.line;
  }
}

TEST(MolfileReader, EmptyTableIsANoStructureWithTheRegistryNumber) {
  std::string header = "empty\n  -VOKA-  01012612002D 0   0.00000     0.00000   123\n\n";
  SketchGuard g{ReadText(header + "  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n")};
  ASSERT_NE(g.s, nullptr);
  ASSERT_EQ(g.s->items[0].type, kObjNoStruct);
  EXPECT_EQ(GetNoStructureRegistryNumber(g.s, 0), 123u);
  SketchGuard h{ReadText(header + "  0  0  0  0  0  0  0  0  0  0999 V2000\nM  REG 1234567\nM  END\n")};
  ASSERT_NE(h.s, nullptr);
  EXPECT_EQ(GetNoStructureRegistryNumber(h.s, 0), 1234567u);
}

std::string OneAtom(const char* atomTail, const char* properties, const char* coords = "    0.0000    0.0000") {
  return std::string("one\n  -VOKA-\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n") + coords + "    0.0000 " +
         atomTail + "\n" + properties + "M  END\n";
}

// A data line longer than the reader takes loses its end; the reader says
// so through the missing-features mask, which the open command reports
// with the line. A long title, or a line that is long only by its
// trailing blanks, loses nothing worth a word. A line the reader does not
// know is named the same way, the first of several.
TEST(MolfileReader, ALongDataLineThatLosesItsEndIsReportedWithItsLine) {
  const std::string tail = "C   0  0  0  0  0  0  0  0  0  0  0  0";
  const struct Case {
    const char* name;
    std::string text;
    bool reported;
    int32_t line;
    int cut;
    const char* starts;
  } cases[] = {
      {"plain", OneAtom(tail.c_str(), ""), false, 0, 0, ""},
      {"long title", std::string(150, 'T') + OneAtom(tail.c_str(), "").substr(3), false, 0, 0, ""},
      {"trailing blanks", OneAtom((tail + std::string(80, ' ')).c_str(), ""), false, 0, 0, ""},
      {"long atom line", OneAtom((tail + std::string(60, ' ') + "extra").c_str(), ""), true, 5, 1, "    0.0000"},
      {"long property line", OneAtom(tail.c_str(), ("M  CHG  1   1   1" + std::string(100, ' ') + "9\n").c_str()),
       true, 6, 1, "M  CHG"},
      {"unknown lines", OneAtom(tail.c_str(), "M  ZZZ  1\nM  YYY  2\n"), true, 6, 0, "M  ZZZ  1"},
      // The V3000 reader keeps no line: the feature is reported without one.
      {"V3000 S-group of unknown type",
       "one\n  -VOKA-\n\n  0  0  0     0  0              0 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 1 0 0\n"
       "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\nM  V30 BEGIN SGROUP\nM  V30 1 XYZ 0 ATOMS=(1 1)\n"
       "M  V30 END SGROUP\nM  V30 END CTAB\nM  END\n",
       true, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchGuard g{ReadText(c.text)};
    ASSERT_NE(g.s, nullptr);
    EXPECT_EQ(SkMolFileHadMissingFeatures(kMissingPropertyLine) != 0, c.reported);
    const MolfileMissingLine& at = GetMolfileMissingLine();
    EXPECT_EQ(at.number, c.line);
    EXPECT_EQ(at.cut, c.cut);
    EXPECT_EQ(std::string(at.text).rfind(c.starts, 0), 0u) << at.text;
  }
}

TEST(MolfileReader, AtomFieldsAndTheirEdgeCases) {
  {
    SketchGuard g{ReadText(OneAtom("C   0  0  0  3  0  0  0  0  0  0  0  0", ""))};
    ASSERT_NE(g.s, nullptr);
    EXPECT_EQ(g.s->atomCount >= 0, true);
    int32_t atoms = 0, hydrogens = 0;
    for (int32_t i = 0; i < g.s->itemCount; ++i)
      if (g.s->items[i].type == kObjAtom) {
        ++atoms;
        hydrogens += SkRec<SkAtom>(g.s, i)->element == 1;
      }
    EXPECT_EQ(atoms, 3);  // h field 3: two explicit hydrogens
    EXPECT_EQ(hydrogens, 2);
  }
  {
    SketchGuard g{ReadText(OneAtom("Zz  0  0", ""))};
    ASSERT_NE(g.s, nullptr);
    EXPECT_TRUE(SkMolFileHadMissingFeatures(kMissingSymbol));
    EXPECT_FALSE(SkMolFileHadMissingFeatures(kMissingStarSymbol));
  }
  {
    SketchGuard g{ReadText(OneAtom("C   0  0", "M  ISO  1   1  12\n"))};
    ASSERT_NE(g.s, nullptr);
    EXPECT_EQ(SkRec<SkAtom>(g.s, 0)->msdif, -19);  // the nominal mass marker
  }
  {
    // Twelve above the nominal mass is the most an isotope may differ.
    SketchGuard g{ReadText(OneAtom("C   0  0", "M  ISO  1   1  24\n"))};
    ASSERT_NE(g.s, nullptr);
    EXPECT_EQ(SkRec<SkAtom>(g.s, 0)->msdif, 12);
  }
  {
    // Outside the sketch range: the whole structure shrinks by 58/70.
    SketchGuard g{ReadText(OneAtom("C   0  0", "", "   70.0000    0.0000"))};
    ASSERT_NE(g.s, nullptr);
    double v[3];
    SkGetAtomXYZ(g.s, 0, v);
    EXPECT_NEAR(v[0], (58.0 + 6) * 240, 1e-6);
  }
  {
    // Stereo-care box read back.
    SketchGuard g{ReadText(OneAtom("C   0  0  0  0  1  0  0  0  0  0  0  0", ""))};
    ASSERT_NE(g.s, nullptr);
    EXPECT_NE(SkRec<SkAtom>(g.s, 0)->flags & kAtomStereoCare, 0u);
  }
}

TEST(MolfileReader, WithoutAVersionFieldOnlyTheCountedPropertyLinesAreRead) {
  std::string text = "plain\n\n\n  1  0  0  0  0  0  0  0  0  0  0\n    0.0000    0.0000    0.0000 N   0  0\n"
                     "M  CHG  1   1   1\nM  END\n";
  SketchGuard g{ReadText(text)};
  ASSERT_NE(g.s, nullptr);
  EXPECT_EQ(SkRec<SkAtom>(g.s, 0)->chg, 0);
}

TEST(MolfileReader, ALongLineIsCutAndTheNextLineStaysALine) {
  auto lines = std::vector<std::string>(std::begin(kFeatures), std::end(kFeatures));
  // 150 characters whose tail would read as "M  END" if it were a line.
  std::string alias = std::string(103, 'a') + "M  END" + std::string(41, 'b');
  lines.insert(lines.begin() + 18, {"A    1", alias});
  SketchGuard g{ReadText(JoinLines(lines))};
  ASSERT_NE(g.s, nullptr);
  char text[128] = {};
  ASSERT_TRUE(SkGetAtomAlias(g.s, 0, text, sizeof text));
  EXPECT_EQ(std::string(text), alias.substr(0, 109));
  EXPECT_GE(FindNextObjOfType(g.s, kObjDataSgroup, 0), 0);  // read on past the alias
  // Written again, the alias line names its atom in columns 4-6.
  int ok = 0;
  std::string written = WriteText(g.s, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_NE(written.find("\nA    1\n" + alias.substr(0, 109) + "\n"), std::string::npos) << written;
}

TEST(MolfileReader, AConnectedMoleculeComesBackInOneGroup) {
  SketchGuard g{ReadText(OneAtom("C   0  0", ""), 1)};
  ASSERT_NE(g.s, nullptr);
  ASSERT_EQ(g.s->itemCount, 1);
  EXPECT_EQ(g.s->items[0].type, kObjMolGroup);
}

}  // namespace
