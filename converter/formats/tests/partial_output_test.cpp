// Outputs that cannot be written completely (a full disk) leave nothing
// behind that looks like a result, and records with one name never share
// a file.
#include <set>

#include "converter/formats/format_table.h"
#include "converter/formats/out_file.h"
#include "converter/formats/output_guard.h"
#include "test_env.h"

namespace {

// Runs whole conversions in the test folder, with a byte limit on writing that stands in for a
// full disk. The limit outlives a conversion, so TearDown lifts it even when a test stops early.
class PartialOutputTest : public FormatsTest {
 protected:
  void TearDown() override {
    fyfmt::SetWriteLimitForTest(-1);
    FormatsTest::TearDown();
  }
  // Returns the converter's own result and drops the output name; tests find the file by its
  // expected name and the message in FyState().status.
  int Convert(uint16_t in, uint16_t out, const std::string& path) {
    FyConfigSetInt("INPUT", in);
    FyConfigSetInt("OUTPUT", out);
    std::string name;
    return FyConvertOneFile(path.c_str(), &name);
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted to let two listings be
    // compared with ==.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PartialOutputTest, FullDiskLeavesNoPartialFileAndKeepsTheOldOne) {
  std::string in = Write("e.mol", Ethanol());
  FyConfigSave();
  struct Case {
    uint16_t out;
    const char* file;
    const char* message;
  } cases[] = {{FY_SKC, "e.SKC", "Error writing the QEL SKC file: No space left on device."},
               {FY_MOL, "e.MOL", "Error writing the QEL MOL file: No space left on device."},
               {FY_TGF, "e.TGF", "Error writing the QEL TGF file: No space left on device."},
               {FY_MPG, "e.MPG", "Error writing the MPG file: No space left on device."},
               {FY_EPS, "e.EPS", "Error writing the EPS file: No space left on device."},
               {FY_EPW, "e.EPS", "Error assembling the EPS/WMF file: No space left on device."},
               {FY_WPG, "e.WPG", "Error writing the WPG file: No space left on device."},
               {FY_HPG, "e.HPG", "Error writing the HP-GL file: No space left on device."},
               {FY_CGM, "e.CGM", "Error writing the CGM metafile: No space left on device."}};
  for (const Case& c : cases) {
    // Taken anew in each round because earlier rounds leave files behind: FY_EPS and FY_EPW both
    // write e.EPS, so the second starts with that file in place.
    std::vector<std::string> before = Listing();
    fyfmt::SetWriteLimitForTest(20);
    EXPECT_EQ(Convert(FY_MOL, c.out, in), 0) << c.file;
    EXPECT_EQ(FyState().status, c.message);
    EXPECT_EQ(Listing(), before) << c.file;  // no partial file, no temporary one
    // An older file of that name is kept as it was.
    Write(c.file, "older\n");
    fyfmt::SetWriteLimitForTest(20);
    EXPECT_EQ(Convert(FY_MOL, c.out, in), 0);
    EXPECT_EQ(Read(File(c.file)), "older\n");
    // With the limit lifted the same conversion has to succeed and replace the old file, which
    // shows that the limit alone caused the two failures.
    fyfmt::SetWriteLimitForTest(-1);
    EXPECT_EQ(Convert(FY_MOL, c.out, in), 1);
    EXPECT_NE(Read(File(c.file)), "older\n");
  }
}

TEST_F(PartialOutputTest, FailedAppendLeavesTheCollectionAtItsLastWholeRecord) {
  std::string in = Write("e.mol", Ethanol());
  ASSERT_EQ(Convert(FY_MOL, FY_SD, in), 1);
  size_t record = Read(File("e.SDF")).size() - 5;  // without "$$$$\n"
  std::string old = "old\n$$$$\n";
  // The limit counts the bytes of the temp file and of the collection together. With a record of
  // 400 bytes the limits are 200, 600 and 802: the first stops in the temp file, the second
  // halfway through the append, the third two bytes into the closing "$$$$\n".
  for (size_t limit : {record / 2, record + record / 2, 2 * record + 2}) {
    Write("e.SDF", old);
    // The conversion above left its names and formats in the shared state. FyConvertFile takes no
    // arguments and works from that state, so it is cleared and then filled in by hand.
    FyResetConversionStateForTest();
    FyState().collection = File("e.SDF");
    FyState().input_name = in;
    FyState().output_format = FY_SD;
    FyState().input_format = FY_MOL;
    FyState().output_ext = ".SDF";
    fyfmt::SetWriteLimitForTest(static_cast<long>(limit));
    EXPECT_EQ(FyConvertFile(), 0);
    EXPECT_EQ(FyState().status, limit < record ? "Error writing the temp file for SD file: No space left on device."
                                               : "Error writing the SD file: No space left on device.");
    // Whatever part of the append reached the collection has to be taken off again, down to the
    // last byte.
    EXPECT_EQ(Read(File("e.SDF")), old) << limit;
  }
}

TEST_F(PartialOutputTest, RecordsWithOneNameEachGetTheirOwnFile) {
  std::string sd;
  // 1100 records go past 999, where the number needs a fourth digit and the base gives up another
  // letter: Untitle1, Untit999, Unti1000.
  for (int i = 0; i < 1100; ++i) sd += Ethanol("Untitled") + "$$$$\n";
  std::string in = Write("same.sdf", sd);
  // This file holds the plain name, so even the first record needs a number and the 1100 records
  // run from 1 to 1100.
  Write("Untitled.MOL", "before the batch\n");
  ASSERT_EQ(Convert(FY_SD, FY_MOL, in), 1);
  EXPECT_EQ(FyState().status, "SD File converted 1100 molecules.");
  EXPECT_EQ(FyState().records_written, 1100);
  std::vector<std::string> names = Listing();
  std::set<std::string> mols;
  for (auto& n : names) {
    // The length is tested first because size() - 4 would wrap around for a shorter name. The
    // input same.sdf does not match and is not counted.
    if (n.size() > 4 && n.substr(n.size() - 4) == ".MOL") mols.insert(n);
  }
  EXPECT_EQ(mols.size(), 1101u);  // every record, and the file that was there
  EXPECT_EQ(Read(File("Untitled.MOL")), "before the batch\n");
  EXPECT_TRUE(mols.count("Untitle1.MOL"));
  EXPECT_TRUE(mols.count("Untit999.MOL"));
  EXPECT_TRUE(mols.count("Unti1000.MOL"));
  EXPECT_TRUE(mols.count("Unti1100.MOL"));
}

TEST_F(PartialOutputTest, BadSdRecordIsSkippedAndCounted) {
  std::string bad = "broken\n  test\n\n  x  y  0  0  0  0  0  0  0  0999 V2000\n";
  std::string in = Write("mixed.sdf", Ethanol("one") + "$$$$\n" + bad + "$$$$\n" +
                                          Ethanol("three") + "$$$$\n");
  // One bad record makes the whole call return 0 although the two good ones are written, so 0 does
  // not mean that there is no output.
  EXPECT_EQ(Convert(FY_SD, FY_MOL, in), 0);
  EXPECT_EQ(FyState().status,
            "SD File converted 2 molecules; 1 failed (QEL SDfile record damaged: its counts line holds no counts.)");
  EXPECT_EQ(FyState().records_read, 3);
  EXPECT_EQ(FyState().records_written, 2);
  EXPECT_TRUE(Exists(File("one.MOL")));
  EXPECT_TRUE(Exists(File("three.MOL")));
}

}  // namespace

namespace {
// (2R)-butan-2-ol drawn with its configuration on the hydrogen.
std::string ButanolWithHashedH(int h_stereo) {
  // The hydrogen is atom 6, and its bond from atom 1 is the one that carries h_stereo.
  return Molfile("butanol",
                 {AtomLine(0, 0, "C"), AtomLine(-1.3, -0.75, "C"), AtomLine(1.3, -0.75, "C"),
                  AtomLine(2.6, 0, "C"), AtomLine(0, 1.5, "O"), AtomLine(-0.9, 0.9, "H")},
                 {BondLine(1, 2, 1), BondLine(1, 3, 1), BondLine(3, 4, 1), BondLine(1, 5, 1),
                  BondLine(1, 6, 1, h_stereo)});
}

TEST_F(PartialOutputTest, HydrogenThatCarriesStereoIsKept) {
  struct Case {
    int stereo;
    // In a molfile 1 is a wedged bond, 6 a hashed one and 4 an undefined one. The first two fix a
    // configuration that would be lost with the hydrogen, so six atoms and five bonds remain; with
    // 0 or 4 the hydrogen is dropped.
    const char* counts;  // of the written molfile
  } cases[] = {{6, "  6  5"}, {1, "  6  5"}, {0, "  5  4"}, {4, "  5  4"}};
  for (const Case& c : cases) {
    std::string in = Write("but.mol", ButanolWithHashedH(c.stereo));
    // Removes the result of the previous round, so that the counts read below cannot come from an
    // older file.
    std::filesystem::remove(File("but.MOL"));
    ASSERT_EQ(Convert(FY_MOL, FY_MOL, in), 1) << c.stereo;
    std::string out = Read(File("but.MOL"));
    // The three nested finds step over the three header lines to the counts line, whose first six
    // characters are the atom and bond counts in three columns each.
    EXPECT_EQ(out.substr(out.find('\n', out.find('\n', out.find('\n') + 1) + 1) + 1, 6), c.counts)
        << c.stereo;
    if (c.stereo == 6 || c.stereo == 1) {
      char bond[32];
      std::snprintf(bond, sizeof bond, "  1  6  1  %d", c.stereo);
      EXPECT_NE(out.find(bond), std::string::npos) << out;
    }
  }
}
}  // namespace

namespace {
// A chain of n carbon atoms laid out in rows of twenty.
std::string Chain(int n) {
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < n; ++i) atoms.push_back(AtomLine(1.3 * (i % 20), 2.0 * (i / 20), "C"));
  // The bond from one row to the next runs back across the drawing: atom 20 is at (24.7, 0) and
  // atom 21 at (0, 2).
  for (int i = 1; i < n; ++i) bonds.push_back(BondLine(i, i + 1, 1));
  return Molfile("chain", atoms, bonds);
}

TEST_F(PartialOutputTest, CutOffInputsAreNotReadAsSmallerMolecules) {
  std::string in = Write("chain.mol", Chain(200));
  struct Case {
    uint16_t format;
    const char* ext;
    const char* message;
  } cases[] = {{FY_SKC, "SKC", "SKC not readable."},
               {FY_TGF, "TGF", "TGF not readable."},
               {FY_MPG, "MPG", "MPG file too large."}};
  for (const Case& c : cases) {
    ASSERT_EQ(Convert(FY_MOL, c.format, in), 1) << c.ext;
    std::string whole = Read(File(std::string("chain.") + c.ext));
    std::string copy = Write(std::string("whole.") + c.ext, whole);
    // The uncut copy has to read completely first, so that a failure below can be put down to the
    // cut.
    ASSERT_EQ(Convert(c.format, FY_MOL, copy), 1) << c.ext;
    EXPECT_EQ(FyState().status, "A: 200 B: 199") << c.ext;
    for (size_t cut : {size_t{4}, whole.size() / 4, whole.size() / 2, size_t{4096},
                       whole.size() - 40}) {
      // A file may be shorter than 4096 bytes; substr would then return all of it, and the
      // conversion would rightly succeed.
      if (cut >= whole.size()) continue;
      std::string part = Write(std::string("part.") + c.ext, whole.substr(0, cut));
      EXPECT_EQ(Convert(c.format, FY_MOL, part), 0) << c.ext << " cut at " << cut;
      // A status that begins with "A:" reports a molecule that was read. rfind with position 0
      // tests only the start of the string.
      EXPECT_NE(FyState().status.rfind("A:", 0), 0u) << c.ext << " cut at " << cut;
    }
  }
}
}  // namespace

namespace {
TEST_F(PartialOutputTest, WideMoleculeKeepsEveryAtomInMpg) {
  // 200 atoms in one row, 260 bond lengths wide: more than the file's
  // 16-bit coordinates hold at their usual scale.
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < 200; ++i) atoms.push_back(AtomLine(1.3 * i, (i % 2) * 0.75, "C"));
  for (int i = 1; i < 200; ++i) bonds.push_back(BondLine(i, i + 1, 1));
  std::string in = Write("wide.mol", Molfile("wide", atoms, bonds));
  ASSERT_EQ(Convert(FY_MOL, FY_MPG, in), 1);
  std::string mpg = Write("wide.mpg", Read(File("wide.MPG")));
  ASSERT_EQ(Convert(FY_MPG, FY_MOL, mpg), 1);
  // The MPG reader joins bond ends less than 20 units apart, so coordinates squeezed or clipped
  // too far would merge neighbours and show up here as fewer than 200 atoms.
  EXPECT_EQ(FyState().status, "A: 200 B: 199");
}
}  // namespace

namespace {
TEST_F(PartialOutputTest, ElementsAfterRadiumComeBackFromSketchFiles) {
  // Uranium (92) and oganesson (118) lie after radium (88); radium is the last element before that
  // range and oxygen a plain one for comparison.
  std::string in = Write("u.mol", Molfile("uranyl",
                                          {AtomLine(0, 0, "U"), AtomLine(1.5, 0, "O"),
                                           AtomLine(-1.5, 0, "Og"), AtomLine(0, 1.5, "Ra")},
                                          {BondLine(1, 2, 2), BondLine(1, 3, 1), BondLine(1, 4, 1)}));
  ASSERT_EQ(Convert(FY_MOL, FY_SKC, in), 1);
  // Copied under another name, so that the result is back.MOL and cannot be mistaken for a file
  // made from u.mol.
  std::string skc = Write("back.skc", Read(File("u.SKC")));
  ASSERT_EQ(Convert(FY_SKC, FY_MOL, skc), 1);
  std::string out = Read(File("back.MOL"));
  // Each pattern is the three-column symbol field followed by the two-column mass difference, so a
  // symbol matches only as a whole.
  for (const char* sym : {" U   0", " Og  0", " Ra  0", " O   0"}) {
    EXPECT_NE(out.find(sym), std::string::npos) << sym << "\n" << out;
  }
  // An element that was not recognized could come back as a carbon or as an alias line beginning
  // with "A", so neither may appear.
  EXPECT_EQ(out.find(" C   0"), std::string::npos) << out;
  EXPECT_EQ(out.find("\nA  "), std::string::npos) << out;
}
}  // namespace
