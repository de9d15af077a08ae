// The V2000 writer: atom block codes, atom-value lists, header registry
// numbers and the tables too large for V2000.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rgfile.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/model/item_texts.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_accessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

using molfile_test::ReadText;
using molfile_test::SplitLines;
using molfile_test::WriteText;

std::string AtomLine(const std::string& text, int n) { return SplitLines(text)[static_cast<size_t>(3 + n)]; }

TEST(MolfileWriter, ChargeAndRadicalCodes) {
  struct Case {
    int chg, rad;
    const char* code;  // columns 36-38
    const char* list;  // a line the property block holds, or ""
  } cases[] = {{-1, 0, "  5", "M  CHG  1   1  -1"}, {4, 0, "  0", "M  CHG  1   1   4"},
               {0, 2, "  4", "M  RAD  1   1   2"},  {1, 2, "  0", "M  RAD  1   1   2"},
               {3, 0, "  1", "M  CHG  1   1   3"},  {0, 0, "  0", ""},
               // The ends of the code's range: -3 is the last charge it holds.
               {-3, 0, "  7", "M  CHG  1   1  -3"}, {-4, 0, "  0", "M  CHG  1   1  -4"}};
  for (const auto& c : cases) {
    SketchHolder s(NewSketch(2));
    auto atoms = AddChain(s, 1, 1440, 960);
    AtomRec(s, atoms[0])->chg = static_cast<int8_t>(c.chg);
    AtomRec(s, atoms[0])->rad = static_cast<uint8_t>(c.rad);
    std::string text = WriteText(s);
    SCOPED_TRACE(text);
    EXPECT_EQ(AtomLine(text, 1).substr(36, 3), c.code);
    if (c.list[0]) EXPECT_NE(text.find(c.list), std::string::npos);
    else EXPECT_EQ(text.find("M  CHG"), std::string::npos);
  }
}

// A + B -> C written as one molfile: the component lines name the
// connector before each component along the reaction's chain and the
// place after the last one.
TEST(MolfileWriter, ComponentLinesFollowTheReactionChain) {
  SketchHolder s(NewSketch(8));
  ASSERT_EQ(CreateEmptyReaction(s), 1);
  // The product is drawn left of the reactants: the chain decides.
  const int32_t xs[] = {3000, 3600, 600};
  const int32_t roles[] = {1, 1, 2};
  for (int k = 0; k < 3; ++k) {
    Sketch* c = NewSketch(4);
    AddChain(c, 1, xs[k], 960);
    ASSERT_GE(AddReactionComponent(s, c, roles[k]), 0);
  }
  ASSERT_EQ(s->reactantCount, 2);
  ASSERT_EQ(s->productCount, 1);
  std::string text = WriteText(s);
  SCOPED_TRACE(text);
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_GT(lines.size(), 4u + 3u + 4u);
  const char* kinds[] = {"  0", "  1", "  2", "  0"};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[4 + 3 + k].substr(0, 3), kinds[k]) << k;
}

TEST(MolfileWriter, NineChargedAtomsTakeTwoChargeLines) {
  SketchHolder s(NewSketch(20));
  auto atoms = AddChain(s, 9, 0, 0);
  for (int32_t a : atoms) AtomRec(s, a)->chg = 1;
  std::string text = WriteText(s);
  EXPECT_NE(text.find("M  CHG  8   1   1   2   1   3   1   4   1   5   1   6   1   7   1   8   1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("M  CHG  1   9   1\n"), std::string::npos);
}

TEST(MolfileWriter, TheNominalMassMarkerWritesTheMassInTheIsotopeList) {
  SketchHolder s(NewSketch(2));
  auto atoms = AddChain(s, 1, 0, 0);
  AtomRec(s, atoms[0])->msdif = -19;
  std::string text = WriteText(s);
  EXPECT_EQ(AtomLine(text, 1).substr(34, 2), " 0");
  EXPECT_NE(text.find("M  ISO  1   1  12"), std::string::npos) << text;
}

// The atom block's mass column holds differences of -3 to 4 only; every
// isotope also goes into "M  ISO".
TEST(MolfileWriter, TheMassColumnHoldsSmallDifferencesOnly) {
  struct Case {
    int8_t msdif;
    const char* column;  // columns 34-35
    const char* list;
  } cases[] = {{4, " 4", "M  ISO  1   1  16"}, {5, " 0", "M  ISO  1   1  17"},
               {-3, "-3", "M  ISO  1   1   9"}, {-4, " 0", "M  ISO  1   1   8"}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(2));
    auto atoms = AddChain(s, 1, 0, 0);
    AtomRec(s, atoms[0])->msdif = c.msdif;
    std::string text = WriteText(s);
    EXPECT_EQ(AtomLine(text, 1).substr(34, 2), c.column) << text;
    EXPECT_NE(text.find(c.list), std::string::npos) << text;
  }
}

TEST(MolfileWriter, RegistryNumbersGoToTheHeaderOrToARegistryLine) {
  for (uint32_t reg : {123u, 999999u, 1000000u, 1234567u}) {
    SketchHolder s(NewSketch(2));
    ASSERT_EQ(AddNoStructureObj(s, nullptr, reg, {0, 0}), 0);
    std::string text = WriteText(s);
    auto lines = SplitLines(text);
    if (reg < 1000000) {
      ASSERT_EQ(lines[1].size(), 52u);
      EXPECT_EQ(lines[1].substr(46), FormatLine("%6u", reg));
      EXPECT_EQ(text.find("M  REG"), std::string::npos);
    } else {
      EXPECT_EQ(lines[1].size(), 22u);
      EXPECT_NE(text.find(FormatLine("M  REG %u\n", reg)), std::string::npos) << text;
    }
    Sketch* back = ReadText(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetNoStructureRegistryNumber(back, 0), reg);
    DisposeSketch(back);
  }
}

// The coordinates of a read table go out again with their four decimals,
// each in its ten columns, and every further field of the atom line in its
// own columns.
TEST(MolfileWriter, AtomLinesKeepFourDecimalsAndEveryColumn) {
  const std::string text =
      "decimals\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    1.2345   -0.6789    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    2.6871   -1.0513    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\nM  END\n";
  Sketch* s = ReadText(text);
  ASSERT_NE(s, nullptr);
  std::string out = WriteText(s);
  EXPECT_EQ(AtomLine(out, 1), "    1.2345   -0.6789    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0") << out;
  EXPECT_EQ(AtomLine(out, 2), "    2.6871   -1.0513    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0") << out;
  DisposeSketch(s);
}

// The date and time in the header lines of the three written forms: every
// field two digits wide with its leading zero (the rxnfile's year four),
// so a stamp reads back by columns.
TEST(MolfileWriter, HeaderStampsWriteEveryFieldInItsFullWidth) {
  struct Case {
    int year, month, day, hour, minute;
    const char* molfile;
    const char* rxnfile;
    const char* rgfile;
  } cases[] = {
      {2003, 1, 2, 4, 5, "  -VOKA-  0102030405", "      VOKA     010220030405", "$QEL  REV  1 0102030405"},
      {2100, 10, 11, 12, 13, "  -VOKA-  1011001213", "      VOKA     101121001213", "$QEL  REV  1 1011001213"},
      {1999, 12, 31, 0, 0, "  -VOKA-  1231990000", "      VOKA     123119990000", "$QEL  REV  1 1231990000"},
  };
  for (const Case& c : cases) {
    std::tm at{};
    at.tm_year = c.year - 1900;
    at.tm_mon = c.month - 1;
    at.tm_mday = c.day;
    at.tm_hour = c.hour;
    at.tm_min = c.minute;
    char line[96];
    FormatMolfileProgramLine(line, sizeof line, at);
    EXPECT_STREQ(line, c.molfile);
    FormatRxnfileProgramLine(line, sizeof line, at);
    EXPECT_STREQ(line, c.rxnfile);
    EXPECT_EQ(FormatRGfileHeaderLine(at), c.rgfile);
  }
}

// 1,000 atoms do not fit the V2000 count columns: no V2000 table is
// written, and an rxnfile, whose components must be V2000, is refused
// before its first line.
TEST(MolfileWriter, ThousandAtomsNeverGoOutAsAV2000Table) {
  {
    // 999 atoms still fit the three count columns.
    SketchHolder fits(NewSketch(2100));
    AddChain(fits, 999, 0, 0);
    EXPECT_EQ(NeedsExtendedCtab(fits), 0);
  }
  SketchHolder s(NewSketch(2100));
  AddChain(s, 1000, 0, 0);
  EXPECT_EQ(NeedsExtendedCtab(s), 1);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(WriteCtabV2000(s, f), 0);
  EXPECT_EQ(molfile_test::Slurp(f), "");
  std::fclose(f);

  SketchHolder reaction(NewSketch(4));
  Sketch* big = DuplicateSketch(s);
  int32_t g = AddChildSketchObj(reaction, big);
  ASSERT_GE(g, 0);
  SetObjSelectOrder(reaction, g, 1);
  f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(WriteRxnfileComponents(f, reaction, 1, 0), 0);
  EXPECT_EQ(molfile_test::Slurp(f), "");
  std::fclose(f);
}

TEST(MolfileWriter, ADataValueOf138CharactersTakesOneContinuedAndOneLastLine) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 1, 0, 0);
  s->items[atoms[0]].flags |= kItemSelected;
  std::string value = std::string(69, 'x') + std::string(69, 'y');
  ASSERT_GE(AttachDataSgroup(s, kItemSelected, "field", 3, "", EditTextFromStr(value.c_str()), {0, 0, 100, 120}, 1,
                             nullptr, 0),
            0);
  std::string text = WriteText(s);
  EXPECT_NE(text.find("M  SCD   1 " + std::string(69, 'x') + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("M  SED   1 " + std::string(69, 'y') + "\n"), std::string::npos);
  Sketch* back = ReadText(text);
  ASSERT_NE(back, nullptr);
  int32_t d = -1;
  for (int32_t i = 0; i < back->itemCount; ++i)
    if (back->items[i].type == kObjDataSgroup) d = i;
  ASSERT_GE(d, 0) << text;
  char got[200] = {};
  EditTextToStr(static_cast<EditTextHandle>(SkRec<SkDataSgroup>(back, d)->hdr.typeWords[0]), got, sizeof got);
  EXPECT_EQ(std::string(got), value);
  DisposeSketch(back);
}

// A link node comes in from "M  LIN" and goes out the same way; a line
// naming an atom the table lacks is ignored, and a neighbour not bonded to
// the link atom makes no link node.
TEST(MolfileWriter, LinkNodesTravelAsLinkLines) {
  const std::string head = "link\n  test\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "    3.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "    4.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n";
  auto linkNodes = [](Sketch* s, int32_t* value) {
    int32_t n = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].type != kObjSgroup || SkGetSgroupType(s, i) != kSgroupLinkNode) continue;
      ++n;
      *value = SkGetSgroupLinkValue(s, i);
    }
    return n;
  };
  struct Case {
    const char* name;
    const char* line;
    int32_t nodes;
  };
  const Case cases[] = {
      {"atom 2 between 1 and 3, up to 4 times", "M  LIN  1   2   4   1   3", 1},
      {"an atom the table lacks", "M  LIN  1   9   4   1   3", 0},
      {"a neighbour not bonded to the link atom", "M  LIN  1   2   4   1   4", 0},
      {"a count of 5", "M  LIN  5   2   4   1   3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sketch* s = ReadText(head + c.line + "\nM  END\n");
    ASSERT_NE(s, nullptr);
    int32_t value = 0;
    EXPECT_EQ(linkNodes(s, &value), c.nodes);
    if (c.nodes == 1) {
      EXPECT_EQ(value, 4);
      std::string text = WriteText(s);
      // The neighbours may come in either order.
      bool written = text.find("M  LIN  1   2   4   1   3\n") != std::string::npos ||
                     text.find("M  LIN  1   2   4   3   1\n") != std::string::npos;
      EXPECT_TRUE(written) << text;
      Sketch* back = ReadText(text);
      ASSERT_NE(back, nullptr);
      int32_t again = 0;
      EXPECT_EQ(linkNodes(back, &again), 1);
      EXPECT_EQ(again, 4);
      DisposeSketch(back);
    }
    DisposeSketch(s);
  }
}

// The attachment order of an R-group atom with two attachment points
// travels as its own line, each number in its columns; the order a reader
// needs no flag for is not written.
TEST(MolfileWriter, TheAttachmentOrderOfATwoPointRGroupTravelsAsItsLine) {
  const std::string head = "rgroup\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "    1.5000    0.0000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "    3.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                           "  1  2  1  0\n  2  3  1  0\nM  RGP  1   2   1\n";
  struct Case {
    const char* name;
    const char* line;
    const char* written;  // "" when no line is written
  };
  const Case cases[] = {
      {"attachment 1 on the higher neighbour", "M  AAL   2  2   3   1   1   2", "M  AAL   2  2   3   1   1   2\n"},
      {"the same, its pairs the other way", "M  AAL   2  2   1   2   3   1", "M  AAL   2  2   3   1   1   2\n"},
      {"attachment 1 on the lower neighbour", "M  AAL   2  2   1   1   3   2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sketch* s = ReadText(head + c.line + "\nM  END\n");
    ASSERT_NE(s, nullptr);
    std::string text = WriteText(s);
    if (*c.written)
      EXPECT_NE(text.find(c.written), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("M  AAL"), std::string::npos) << text;
    DisposeSketch(s);
  }
}

// A wedged stereocentre's parity is written in the atom block (columns
// 40-42) and comes out the same after a read; its mirror image has the
// other parity.
TEST(MolfileWriter, StereoParityOfAWedgedCentre) {
  auto molfile = [](int wedge) {
    return "chbrclf\n  test\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "    0.0000    1.5000    0.0000 Br  0  0  0  0  0  0  0  0  0  0  0  0\n"
           "    1.3000   -0.7500    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
           "   -1.3000   -0.7500    0.0000 F   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "    0.5000    0.5000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  " +
           std::to_string(wedge) + "\nM  END\n";
  };
  int parity[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    SketchHolder s(ReadText(molfile(k == 0 ? 1 : 6)));
    ASSERT_NE(s.s, nullptr);
    std::string text = WriteText(s);
    parity[k] = std::stoi(AtomLine(text, 1).substr(39, 3));
    // The wedge's line, every column of the bond block in its place.
    EXPECT_EQ(AtomLine(text, 9), std::string("  1  5  1  ") + (k == 0 ? "1" : "6") + "  0  0  0");
    SketchHolder back(ReadText(text));
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(std::stoi(AtomLine(WriteText(back), 1).substr(39, 3)), parity[k]) << text;
  }
  EXPECT_TRUE((parity[0] == 1 && parity[1] == 2) || (parity[0] == 2 && parity[1] == 1))
      << parity[0] << " " << parity[1];
}

// Blanks at either side of a 69-character cut and at the end of the value
// come back.
TEST(MolfileWriter, BlanksOfADataValueSurviveTheCuts) {
  for (const std::string& value : {std::string(68, 'x') + " " + "y", std::string(69, 'x') + " y ", std::string("a b  ")}) {
    SketchHolder s(NewSketch(4));
    auto atoms = AddChain(s, 1, 0, 0);
    s->items[atoms[0]].flags |= kItemSelected;
    ASSERT_GE(AttachDataSgroup(s, kItemSelected, "field", 3, "", EditTextFromStr(value.c_str()), {0, 0, 100, 120}, 1,
                               nullptr, 0),
              0);
    SketchHolder back(ReadText(WriteText(s)));
    ASSERT_NE(back.s, nullptr);
    int32_t d = -1;
    for (int32_t i = 0; i < back->itemCount; ++i)
      if (back->items[i].type == kObjDataSgroup) d = i;
    ASSERT_GE(d, 0);
    char got[200] = {};
    EditTextToStr(static_cast<EditTextHandle>(SkRec<SkDataSgroup>(back, d)->hdr.typeWords[0]), got, sizeof got);
    EXPECT_EQ(std::string(got), value);
  }
}

// A "contains" value goes out as "like" with the value between percent
// signs and reads back as "contains"; the sketch written keeps its text.
TEST(MolfileWriter, ContainsTravelsAsLike) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 1, 0, 0);
  s->items[atoms[0]].flags |= kItemSelected;
  int32_t d = AttachDataSgroup(s, kItemSelected, "name", 3, "", EditTextFromStr("contains benz"), {0, 0, 100, 120}, 1,
                               nullptr, 0);
  ASSERT_GE(d, 0);
  std::string text = WriteText(s);
  // The operator travels in the field line, after the query type "IQ" at
  // column 63; the value line holds the value alone.
  EXPECT_NE(text.find("M  SED   1 %benz%\n"), std::string::npos) << text;
  size_t sdt = text.find("M  SDT   1 ");
  ASSERT_NE(sdt, std::string::npos) << text;
  EXPECT_EQ(text.substr(sdt + 63, 6), "IQlike") << text;
  auto value = [](Sketch* sk, int32_t item) {
    char got[200] = {};
    EditTextToStr(static_cast<EditTextHandle>(SkRec<SkDataSgroup>(sk, item)->hdr.typeWords[0]), got, sizeof got);
    return std::string(got);
  };
  EXPECT_EQ(value(s, d), "contains benz");
  SketchHolder back(ReadText(text));
  ASSERT_NE(back.s, nullptr);
  int32_t e = -1;
  for (int32_t i = 0; i < back->itemCount; ++i)
    if (back->items[i].type == kObjDataSgroup) e = i;
  ASSERT_GE(e, 0);
  EXPECT_EQ(value(back, e), "contains benz");
}

TEST(MolfileWriter, ARotatedModelIsWrittenAsItIsDrawn) {
  // Three atoms with depth kept as a 3D model (as a sketch file marks
  // one). Turned by 90 degrees in the drawing, it is written turned.
  std::string text =
      "model\n  -VOKA-  3D\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.5000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.5000    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\n  2  3  1  0\nM  END\n";
  Sketch* s = ReadText(text, 1);
  ASSERT_NE(s, nullptr);
  Sketch* model = nullptr;
  for (int32_t i = 0; i < s->itemCount && !model; ++i) model = GetObjChildSketch(s, i);
  ASSERT_NE(model, nullptr);
  model->modelState = kModel;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemScratch8;
  RotateSketchObjsD(s, SkRealPoint{0, 0}, SkRealPoint{1000, 0}, SkRealPoint{0, 1000}, 0);
  ASSERT_EQ(model->modelState, kModelRotated);
  std::string out = WriteText(s);
  DisposeSketch(s);
  std::vector<std::string> lines = SplitLines(out);
  ASSERT_GT(lines.size(), 6u);
  double x[3], y[3];
  for (int k = 0; k < 3; ++k) {
    x[k] = std::stod(lines[static_cast<size_t>(4 + k)].substr(0, 10));
    y[k] = std::stod(lines[static_cast<size_t>(4 + k)].substr(10, 10));
  }
  // The first bond lay along x; turned a quarter it lies along y.
  EXPECT_NEAR(x[1] - x[0], 0.0, 0.05) << out;
  EXPECT_NEAR(std::fabs(y[1] - y[0]), 1.5, 0.05) << out;
}

}  // namespace

namespace {

// A superatom stands as an abbreviation ("G  " entry) when it hangs on one
// bond or on none; one crossed by two bonds is no abbreviation.
TEST(MolfileWriter, AbbreviationEntriesNameTheAtomTheyHangOn) {
  const std::string head =
      "g\n  -VOKA-  0101261200\n\n  5  3  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
      "    2.5981    0.0000    0.0000 O   0  0\n    5.0000    0.0000    0.0000 N   0  0\n"
      "    6.0000    0.0000    0.0000 C   0  0\n  1  2  1  0\n  2  3  1  0\n  4  5  1  0\n";
  struct Case {
    const char* name;
    std::string groups;
    std::vector<std::string> entries;  // each "G  " line and its label
  } cases[] = {
      {"one crossing bond", "M  STY  1   1 SUP\nM  SAL   1  1   3\nM  SBL   1  1   2\nM  SMT   1 OH\n",
       {"G    5  2", "OH"}},  // the group's atom goes last
      {"a whole fragment", "M  STY  1   1 SUP\nM  SAL   1  2   4   5\nM  SMT   1 Me\n", {"G    4  0", "Me"}},
      {"two crossing bonds", "M  STY  1   1 SUP\nM  SAL   1  1   2\nM  SBL   1  2   1   2\nM  SMT   1 X\n", {}},
  };
  for (const Case& c : cases) {
    Sketch* s = ReadText(head + c.groups + "M  END\n");
    ASSERT_NE(s, nullptr) << c.name;
    std::string text = WriteText(s);
    std::vector<std::string> lines = SplitLines(text);
    DisposeSketch(s);
    std::vector<std::string> entries;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      if (lines[k].rfind("G  ", 0) != 0) continue;
      entries.push_back(lines[k]);
      entries.push_back(lines[k + 1]);
    }
    EXPECT_EQ(entries, c.entries) << c.name << "\n" << text;
  }
}

}  // namespace
