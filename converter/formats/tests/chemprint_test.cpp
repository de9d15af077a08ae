/*
 * Checks the ChemPrint format test, reader and writer, and the messages the conversion driver
 * gives for it. Small files are put together from a fixed head and a drawing, or taken from the
 * ethanol fixture, then read into slot 1. Writer tests change the slot where needed, write it out
 * and search the text for labels and bond codes. The writer also records the bounds of what it
 * wrote, which can be asked for afterwards.
 */
#include "converter/formats/chemprint.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "converter/depiction/depiction.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/read_failure.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/messages.h"
#include "test_env.h"

namespace {

class ChemPrintTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    // With expansion off, a group label such as CO2H stays as text on one atom; a test that needs
    // expansion turns it on itself.
    QvxSetExpandAliases(0);
  }
  int ReadText(const std::string& text) {
    // A result of -1 means the format test refused the text, and 0 means it was accepted but the
    // reader refused the drawing. The tests for damaged files expect 0, so they show the reader at
    // work.
    MemBuffer b(text);
    if (!ChpIsChemPrint(b.get())) return -1;
    return ChpRead(b.get(), 1);
  }
  static std::string WriteSlot(const std::string& path) {
    EXPECT_EQ(ChpWrite(1, path.c_str()), 0);
    return Read(path);
  }
  static std::string Fixture() { return Read(std::string(FORMATS_TEST_DATA) + "/ethanol_o.chp"); }
};

// Six lines that come before the version line, which is therefore the seventh and within the
// eleven lines searched.
const char kHead[] = "177 127 127 127 127\n0\n0\n0\n0\n0\n";

TEST_F(ChemPrintTest, TestFindsVersionLineInFirstElevenLines) {
  struct Case {
    const char* name;
    std::string text;
    int expected;
  };
  // Ten empty lines put the version on line eleven, the last one searched; one more line end
  // pushes it out of reach.
  const std::string ten(10, '\n');
  const Case cases[] = {
      {"v2 first", "[V2]\n1\n", 1},
      {"v3 after header", "177 127 127 127 127\r\n0\r\n[V3]\r\n", 1},
      {"eleventh line", ten + "[V2]\n", 1},
      {"twelfth line", ten + "\n[V2]\n", 0},
      {"version not at line start", " [V2]\n", 0},
      {"other version", "[V4]\n", 0},
      {"cut short in the tag", "[V", 0},
      {"empty", "", 0},
      {"NUL in head allowed", std::string("a\0b\n[V2]\n", 9), 1},
      {"tab in first 20 bytes", "\t\n[V2]\n", 0},
      {"control byte after 20 bytes", std::string(20, 'x') + "\x01\n[V2]\n", 1},
  };
  for (const Case& c : cases) {
    MemBuffer b(c.text);
    EXPECT_EQ(ChpIsChemPrint(b.get()), c.expected) << c.name;
  }
}

TEST_F(ChemPrintTest, FixtureDetectedBetweenAlchemyAndScf) {
  std::string text = Read(std::string(FORMATS_TEST_DATA) + "/ethanol_o.chp");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(FyGuessFileFormat(Write("a.chp", text).c_str()), FY_CHP);
  // The buffer is left at its start, so the next test in the order reads it whole.
  MemBuffer b(text);
  ASSERT_EQ(ChpIsChemPrint(b.get()), 1);
  EXPECT_EQ(HbTell(b.get()), 0u);
}

TEST_F(ChemPrintTest, WrittenBoundsAlwaysHoldTheOrigin) {
  int32_t box[4] = {9, 9, 9, 9};
  ChpResetWrittenBounds();
  ChpWrittenBounds(box);
  EXPECT_EQ(box[0], 0); EXPECT_EQ(box[1], 0); EXPECT_EQ(box[2], 0); EXPECT_EQ(box[3], 0);
  ChpNoteWrittenPoint(300, 5);
  ChpNoteWrittenPoint(10, -12);
  ChpWrittenBounds(box);
  // The box is lowest x, lowest y, highest x, highest y. The lowest x stays 0 although both points
  // lie at 10 or more, because the origin is always included.
  EXPECT_EQ(box[0], 0); EXPECT_EQ(box[1], -12); EXPECT_EQ(box[2], 300); EXPECT_EQ(box[3], 5);
  // Written atoms are store units / 32, truncated: a bond of 10,000 units
  // centred on the origin spans -156 to 156.
  ASSERT_EQ(ReadText(Fixture()), 1);
  QvxAtom(1, 2)->x = QvxAtom(1, 1)->x + 10000;
  // Half of 10000 is 5000, and 5000 / 32 = 156.25 is cut to 156. Writing starts the bounds afresh,
  // or the 300 noted above would still be the highest x.
  WriteSlot(File("wide.chp"));
  ChpWrittenBounds(box);
  EXPECT_EQ(box[0], -156);
  EXPECT_EQ(box[2], 156);
}

TEST_F(ChemPrintTest, FixtureReadsAtomsLabelsAndBond) {
  ASSERT_EQ(ReadText(Fixture()), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeC);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, QvxElementCode("O"));
  ASSERT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, 1);
  // File units are 1/32 of store units, y pointing the other way.
  EXPECT_EQ(QvxAtom(1, 2)->x - QvxAtom(1, 1)->x, 40 * 32);
}

TEST_F(ChemPrintTest, VersionThreeTakesLabelCountFromEighthField) {
  // The first atom has 0 in its sixth field and 1 in its eighth, and gets the label N. The second
  // has them the other way round and stays a carbon, so the sixth field, which marks a label in
  // V2, is not used for that in V3.
  std::string v3 = std::string(kHead) +
                   "[V3]\n2\n0 0 0 9 9 9 9 1\n0 0 0 0 0 0\n1\n1\nN\n40 0 0 0 0 1 0 0\n1\n0 1 1 0\n0\n";
  ASSERT_EQ(ReadText(v3), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, QvxElementCode("N"));
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeC);
}

// Escapes are dropped from a label: a group's label stays alias text; a
// label that stands for one atom (with its hydrogens or its charge signs)
// is that atom.
TEST_F(ChemPrintTest, EscapedLabelBecomesAliasTextOrItsAtom) {
  struct Case {
    const char* label;
    const char* alias;
    uint16_t code;
    int charge;
  } cases[] = {{"CO@I2@JH", "CO2H", kCodeC, 0},
               {"NH@I2@J", "", kCodeN, 0},
               {"H@I2@JN", "", kCodeN, 0},
               {"N@K+@L", "", kCodeN, 1},
               {"O@K--@L", "", kCodeO, -2}};
  for (const Case& c : cases) {
    // The line length stays 10 for every row although the texts differ in length; the reader takes
    // the label to the end of its line.
    std::string t = std::string(kHead) + "[V2]\n2\n0 0 0 0 0 1\n0 0\n1\n10\n@GArial@H" + c.label +
                    "\n40 0 0 0 0 0\n1\n0 1 7 0\n0\n";
    ASSERT_EQ(ReadText(t), 1) << c.label;
    const AtomRec* a = QvxAtom(1, 1);
    EXPECT_STREQ(a->label, c.alias) << c.label;
    EXPECT_EQ(a->atom_code, c.code) << c.label;
    EXPECT_EQ(QvxGetCharge(a), c.charge) << c.label;
  }
}

TEST_F(ChemPrintTest, BondCodesGiveTypeAndStereo) {
  // Codes outside the table, here 0, 12 and -3, are read as plain single bonds and do not make the
  // file damaged.
  struct Case {
    int code, type, stereo;
  } cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 4, 0}, {4, 2, 0}, {5, 2, 0}, {6, 1, 4}, {7, 1, 3},
               {8, 1, 1}, {9, 1, 0}, {10, 1, 7}, {11, 1, 6}, {0, 1, 0}, {12, 1, 0}, {-3, 1, 0}};
  for (const Case& c : cases) {
    std::string t = std::string(kHead) + "[V2]\n2\n0 0 0 0 0 0\n40 0 0 0 0 0\n1\n0 1 " +
                    std::to_string(c.code) + " 0\n0\n";
    ASSERT_EQ(ReadText(t), 1) << c.code;
    ASSERT_EQ(QvxBondCount(1), 1) << c.code;
    EXPECT_EQ(QvxBond(1, 1)->bond_type, c.type) << c.code;
    EXPECT_EQ(QvxBond(1, 1)->bond_stereo, c.stereo) << c.code;
  }
}

TEST_F(ChemPrintTest, TwoLineTextObjectJoinedByCarriageReturn) {
  // After the atom and the bond count of 0 comes one text object: its place, the number of lines,
  // then a length and a text for each line. The 2 before "@Aab" does not cut the text short.
  std::string t = std::string(kHead) +
                  "[V2]\n1\n0 0 0 0 0 0\n0\n1\n10 20 0 240 0 0 0 0\n2\n2\n@Aab\n1\nc\n0\n0\n";
  ASSERT_EQ(ReadText(t), 1);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  const uint8_t* g = QvxGraphic(1, 1);
  EXPECT_EQ(g[0], kGraphicText);
  const uint8_t* d = g + gobj::kTextData;
  // Italic from the first line stays on across the line break.
  const uint8_t expected[] = {'a', 0x20, 'b', 0x20, '\r', 0x20, 'c', 0x20, 0, 0};
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(d[i], expected[i]) << i;
}

TEST_F(ChemPrintTest, CutShortOrEmptyFilesAreRefused) {
  const std::string whole = Fixture();
  // Ends inside the label block, before the bond count, inside the bonds.
  for (const char* stop : {"@GArial", "1 \n-10", "0\n0\n0\n0\n0\n[V2]\n2\n0 0 0 0 0 0 \n40", "\n1\n"}) {
    size_t at = whole.rfind(stop);
    ASSERT_NE(at, std::string::npos) << stop;
    EXPECT_EQ(ReadText(whole.substr(0, at + std::strlen(stop))), 0) << stop;
  }
  EXPECT_EQ(ReadText(std::string(kHead) + "[V2]\n0\n0\n0\n0\n0\n"), 0);
  // The count promises far more atoms than the text holds, so it must not be believed before the
  // lines are there.
  EXPECT_EQ(ReadText(std::string(kHead) + "[V2]\n999999999\n0 0 0 0 0 0\n"), 0);
}

// One changed byte or one joined line end: refused as damaged, not read
// as a carbon for the O, a bond between other atoms, or atoms without
// their bond.
TEST_F(ChemPrintTest, DamagedLinesAreRefused) {
  const std::string whole = Fixture();
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  } cases[] = {
      {"label blanked", "@GArial@HO\n", "@GArial@H \n"},
      {"label joined to the bond count", "@GArial@HO\n1\n", "@GArial@HO~1\n"},
      {"atom line joined to the label place", "0 0 0 1 \n-10", "0 0 0 1 ~-10"},
      {"label count with a changed byte", "1\n10\n", "~\n10\n"},
      {"label lines joined", "1\n10\n", "1~10\n"},
      {"coordinate with a changed byte", "40 0 0", "4~ 0 0"},
      {"bond atom with a changed byte", "0 1 1 0\n", "~ 1 1 0\n"},
      {"bond fields joined", "0 1 1 0\n", "0~1 1 0\n"},
      {"bond count with a changed byte", "1\n0 1 1 0", "~\n0 1 1 0"},
  };
  for (const Case& c : cases) {
    std::string text = whole;
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::strlen(c.from), c.to);
    EXPECT_EQ(ReadText(text), 0) << c.what;
    // The reason belongs to the latest read, so it is asked for before the next row is read.
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << c.what;
  }
  // A bond line that lost a field, beside one that has them all.
  const std::string three_atoms = std::string(kHead) + "[V2]\n3\n0 0 0 0 0 0\n40 0 0 0 0 0\n80 0 0 0 0 0\n2\n";
  EXPECT_EQ(ReadText(three_atoms + "0 1 1 0\n1 2 1 0\n0\n"), 1);
  // The second bond line has lost its first atom, leaving "2 1 0". Taken alone it could pass for a
  // line of three fields, atoms 2 and 1 with code 0; it is refused because the line before it has
  // four.
  EXPECT_EQ(ReadText(three_atoms + "0 1 1 0\n  2 1 0\n0\n"), 0);
  // Bond lines of three fields (no closing 0) are read, as long as all are so.
  std::string three = whole;
  three.replace(three.find("0 1 1 0\n"), 8, "0 1 1\n");
  EXPECT_EQ(ReadText(three), 1);
  EXPECT_EQ(QvxBondCount(1), 1);
}

TEST_F(ChemPrintTest, DriverReportsTheFormatsMessages) {
  FyConfigSetInt("OUTPUT", FY_MOL);
  struct Case {
    std::string bytes, message;
  } cases[] = {{"plain words\n", "File is not in Chemprint 2.0 format."},
               {std::string(kHead) + "[V2]\n0\n0\n0\n0\n0\n",
                "ChemPrint file damaged: a count, atom, label or bond line of its drawing cannot be read."}};
  for (const Case& c : cases) {
    FyConfigSetInt("INPUT", FY_CHP);
    std::string out;
    EXPECT_EQ(FyConvertOneFile(Write("x.chp", c.bytes).c_str(), &out), 0);
    EXPECT_EQ(FyState().status, c.message);
  }
  FyConfigSetInt("INPUT", FY_CHP);
  std::string out;
  EXPECT_EQ(FyConvertOneFile(Write("ok.chp", Fixture()).c_str(), &out), 1) << FyState().status;
}

TEST_F(ChemPrintTest, FixtureRoundTripsWithBoundsAndLabels) {
  ASSERT_EQ(ReadText(Fixture()), 1);
  std::string text = WriteSlot(File("out.chp"));
  // The 37 characters are the six head lines (30), the version line (5) and the atom count (2).
  EXPECT_EQ(text.compare(0, 37, "177 127 127 127 127\n0\n0\n0\n0\n0\n[V2]\n2\n"), 0) << text;
  // The oxygen was read from the label "O"; the writer adds its hydrogen.
  EXPECT_NE(text.find("\n@GArial@HOH\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "0\n0\n");
  int32_t box[4];
  ChpWrittenBounds(box);
  // Centred at the origin: the two atoms lie 40 units apart on the x axis.
  EXPECT_EQ(box[0], -20);
  EXPECT_EQ(box[2], 20);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[3], 0);
  // The written "OH" is a label with its hydrogen: expanded on reading.
  QvxSetExpandAliases(1);
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, QvxElementCode("O"));
  EXPECT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(FyGuessFileFormat(File("out.chp").c_str()), FY_CHP);
}

TEST_F(ChemPrintTest, WriterBondCodesAndChargeEscapes) {
  // Benzene drawn with alternating bonds, a +1 nitrogen and a wedge.
  std::string t = std::string(kHead) + "[V2]\n8\n";
  const int xy[6][2] = {{0, 40}, {35, 20}, {35, -20}, {0, -40}, {-35, -20}, {-35, 20}};
  for (const auto& p : xy) t += std::to_string(p[0]) + " " + std::to_string(p[1]) + " 0 0 0 0\n";
  // The seventh atom is the labelled nitrogen. Bond lines count atoms from 0, so "1 6 1 0" joins
  // the second ring atom to it and "6 7 7 0" is the wedge from it to the last carbon.
  t += "80 40 0 0 0 1\n0 0\n1\n1\nN\n120 40 0 0 0 0\n8\n0 1 2 0\n1 2 1 0\n2 3 2 0\n3 4 1 0\n4 5 2 0\n5 0 1 0\n"
       "1 6 1 0\n6 7 7 0\n0\n";
  ASSERT_EQ(ReadText(t), 1);
  for (int i = 1; i <= QvxAtomCount(1); ++i) {
    if (QvxAtom(1, i)->atom_code == QvxElementCode("N")) QvxSetCharge(QvxAtom(1, i), 1);
  }
  std::string out = WriteSlot(File("b.chp"));
  int ring_double = 0, plain = 0, wedge = 0;
  // The atom count is 8 as well. Its line starts 5 characters after the start of "[V2]", so a
  // search from 6 onwards misses it and finds the bond count.
  size_t at = out.find("\n8\n", out.find("[V2]") + 6);
  ASSERT_NE(at, std::string::npos) << out;
  for (size_t p = at + 3, n = 0; n < 8; ++n) {
    size_t e = out.find('\n', p);
    int code = 0, a1 = 0, a2 = 0;
    std::sscanf(out.substr(p, e - p).c_str(), "%d %d %d", &a1, &a2, &code);
    ring_double += code == 4 || code == 5;
    plain += code == 1;
    wedge += code == 7;
    p = e + 1;
  }
  // The three ring double bonds are written as 4 or 5, never as the 2 they were read from. The
  // plain bonds are the three ring singles and the one to the nitrogen.
  EXPECT_EQ(ring_double, 3) << out;
  EXPECT_EQ(plain, 4) << out;
  EXPECT_EQ(wedge, 1) << out;
  EXPECT_NE(out.find("@K+@L"), std::string::npos) << out;
}

// The code of each bond line: a ring double bond says on which side its
// ring lies (4 below 1, 5 for side 1; turning the bond round turns the
// side), a wavy bond is 11.
TEST_F(ChemPrintTest, WriterCodesForRingSidesAndWavyBonds) {
  std::string t = std::string(kHead) + "[V2]\n7\n";
  const int xy[6][2] = {{0, 40}, {35, 20}, {35, -20}, {0, -40}, {-35, -20}, {-35, 20}};
  for (const auto& p : xy) t += std::to_string(p[0]) + " " + std::to_string(p[1]) + " 0 0 0 0\n";
  t += "80 40 0 0 0 0\n7\n0 1 2 0\n1 2 1 0\n2 3 2 0\n3 4 1 0\n4 5 2 0\n5 0 1 0\n1 6 1 0\n0\n";
  // The code written for bond 1 and for bond 7.
  auto codes = [&]() {
    std::string out = WriteSlot(File("r.chp"));
    size_t at = out.find("\n7\n", out.find("[V2]") + 6);
    std::vector<int> c;
    // If the bond count is not found the list stays empty, and the size check in the loop below
    // stops the test.
    for (size_t p = at + 3, n = 0; at != std::string::npos && n < 7; ++n) {
      size_t e = out.find('\n', p);
      int a1 = 0, a2 = 0, code = 0;
      std::sscanf(out.substr(p, e - p).c_str(), "%d %d %d", &a1, &a2, &code);
      c.push_back(code);
      p = e + 1;
    }
    return c;
  };
  int seen[2] = {0, 0};
  for (bool turned : {false, true}) {
    ASSERT_EQ(ReadText(t), 1);
    // Exchanging the two atoms of the first ring double bond turns its side, so the two passes
    // between them need both codes, 4 and 5.
    if (turned) std::swap(QvxBond(1, 1)->atom1, QvxBond(1, 1)->atom2);
    QvxBond(1, 7)->bond_stereo = 6;
    std::vector<int> c = codes();
    // The side as the writer took it: the slot is left turned to the
    // file's downward y.
    const int side = QvxDoubleBondSide(1, 1);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0], side < 1 ? 4 : 5) << turned;
    ++seen[side < 1 ? 0 : 1];
    EXPECT_EQ(c[6], 11);
  }
  // Both sides met: one bond each way round.
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 1);
}

TEST_F(ChemPrintTest, LabelDigitsAndNegativeChargeEscaped) {
  ASSERT_EQ(ReadText(std::string(kHead) + "[V2]\n1\n0 0 0 0 0 1\n0 0\n1\n1\nO\n0\n0\n"), 1);
  QvxSetCharge(QvxAtom(1, 1), -2);
  std::string label;
  ChpAtomLabel(1, QvxAtom(1, 1), 1, &label);
  // The escaped charge is 6 characters long and has to be the very end of the label.
  EXPECT_EQ(label.find("@K--@L"), label.size() - 6) << label;
}

TEST_F(ChemPrintTest, AliasLabelDigitsWrittenAsSubscripts) {
  ASSERT_EQ(ReadText(std::string(kHead) +
                     "[V2]\n2\n0 0 0 0 0 1\n0 0\n1\n10\n@GArial@HCO@I2@JH\n40 0 0 0 0 0\n1\n0 1 1 0\n0\n"),
            1);
  std::string out = WriteSlot(File("a.chp"));
  EXPECT_NE(out.find("\n@GArial@HCO@I2@JH\n"), std::string::npos) << out;
}

TEST_F(ChemPrintTest, TwoLineTextObjectRoundTrips) {
  std::string t = std::string(kHead) +
                  "[V2]\n1\n0 0 0 0 0 0\n0\n1\n10 20 0 240 0 0 0 0\n2\n2\nab\n1\nc\n0\n0\n";
  ASSERT_EQ(ReadText(t), 1);
  std::string out = WriteSlot(File("t.chp"));
  EXPECT_NE(out.find("0 0 0 0\n2\n2\nab\n1\nc\n"), std::string::npos) << out;
  ASSERT_EQ(ReadText(out), 1);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  const uint8_t* d = QvxGraphic(1, 1) + gobj::kTextData;
  // Each character takes two bytes, so the third one, the break after "ab", lies at 4.
  EXPECT_EQ(d[4], '\r');
}

TEST_F(ChemPrintTest, DriverWritesChemPrint) {
  FyConfigSetInt("INPUT", FY_CHP);
  FyConfigSetInt("OUTPUT", FY_CHP);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(Write("in.chp", Fixture()).c_str(), &out), 1) << FyState().status;
  EXPECT_EQ(FyGuessFileFormat(out.c_str()), FY_CHP) << out;
}

}  // namespace
