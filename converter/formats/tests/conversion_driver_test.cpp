/*
 * Runs whole conversions and checks the files they write and the status they leave. Convert sets
 * the input and output formats in the configuration and calls FyConvertOneFile; the outcome is
 * then read from FyState, FyConversionResult and the test's folder. Molecules are held in numbered
 * slots, and a conversion empties slot 1 when the free-slot switch is on, so tests that look at
 * the molecule afterwards turn it off first. Switches, destination folders and output names are
 * shared state that outlasts the call that sets them.
 */
#include "converter/formats/conversion_driver.h"

#include "converter/formats/format_table.h"
#include "converter/store/messages.h"
#include "test_env.h"

namespace {

class DriverTest : public FormatsTest {
 protected:
  int Convert(uint16_t in, uint16_t out, const std::string& path) {
    FyConfigSetInt("INPUT", in);
    FyConfigSetInt("OUTPUT", out);
    std::string name;
    return FyConvertOneFile(path.c_str(), &name);
  }
};

TEST_F(DriverTest, SdRecordsGetNamesFromTheirMolecules) {
  std::string sd = Ethanol("Aspirin") + "$$$$\n" + Ethanol("Aspirin") + "$$$$\n" + Ethanol("") +
                   "$$$$\n";
  std::string in = Write("three.sdf", sd);
  EXPECT_EQ(Convert(FY_SD, FY_MOL, in), 1);
  EXPECT_EQ(FyState().status, "SD File converted 3 molecules.");
  // The first record takes its title as file name and the second, with the same title, gets a 1
  // after it; the third has no title and is named SD with its record number in four digits.
  EXPECT_TRUE(Exists(File("Aspirin.MOL")));
  EXPECT_TRUE(Exists(File("Aspirin1.MOL")));
  EXPECT_TRUE(Exists(File("SD0003.MOL")));
  std::string result;
  EXPECT_EQ(FyConversionResult(&result), 1);
}

TEST_F(DriverTest, LastSdRecordWithoutSeparatorIsStillConverted) {
  std::string in = Write("two.sdf", Ethanol("first") + "$$$$\n" + Ethanol("second"));
  EXPECT_EQ(Convert(FY_SD, FY_MOL, in), 1);
  EXPECT_EQ(FyState().status, "SD File converted 2 molecules.");
  EXPECT_TRUE(Exists(File("second.MOL")));
}

TEST_F(DriverTest, FailuresCarryTheirMessages) {
  struct Case {
    uint16_t in, out;
    std::string file, bytes, message;
  } cases[] = {
      {FY_MOL, FY_SKC, "a.mol", "not a molfile\n", "File is not in QEL MOL format."},
      {FY_AUTO, FY_SKC, "b.txt", "plain words\n", "Cannot detect the chemical file format"},
      {FY_MM2, FY_MOL, "c.mm2", "CCO\n", "Input format not supported."},
      {FY_MOL, FY_PDB, "d.mol", Ethanol(), "Output format not supported."},
      {FY_SKC, FY_MOL, "e.skc", "xyz", "File is not in SKC format."},
      {FY_SD, FY_MOL, "f.sdf", Ethanol(), "File is not in QEL SDFile format."},
  };
  // The last case is a molfile with no $$$$ line, which is refused as SD input; in the test above,
  // a last record without one passes where the first record has it.
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.in, c.out, Write(c.file, c.bytes)), 0) << c.file;
    EXPECT_EQ(FyState().status, c.message);
    std::string result;
    EXPECT_EQ(FyConversionResult(&result), 0);
    EXPECT_EQ(result, c.message);
  }
  EXPECT_EQ(Convert(FY_MOL, FY_SKC, File("missing.mol")), 0);
  EXPECT_EQ(FyState().status, "Could not open the input file.");
}

TEST_F(DriverTest, UnwritableOutputIsReportedAsFailure) {
  std::string in = Write("e.mol", Ethanol());
  struct Case {
    uint16_t out;
    const char* message;
  } cases[] = {{FY_SKC, "Error writing the QEL SKC file: No such file or directory."},
               {FY_SK1, "Error writing the QEL SKC ver 1.x file: No such file or directory."},
               {FY_MOL, "Error writing the QEL MOL file: No such file or directory."},
               {FY_TGF, "Error writing the QEL TGF file: No such file or directory."},
               {FY_MPG, "Error writing the MPG file: No such file or directory."},
               // The record's own molfile is fine: the SD file is what fails. The
               // system's reason follows the message.
               {FY_SD, "Error writing the SD file: No such file or directory."}};
  for (const Case& c : cases) {
    // Clears what the last case set, so its folder and status cannot stand in for this one's.
    FyResetConversionStateForTest();
    FySetFormatDestDir(c.out, (dir_ + "/no/such/dir").c_str());
    EXPECT_EQ(Convert(FY_MOL, c.out, in), 0);
    EXPECT_EQ(FyState().status, c.message);
  }
}

TEST_F(DriverTest, SingleSdOutputGoesToItsOwnName) {
  std::string in = Write("e.mol", Ethanol());
  EXPECT_EQ(Convert(FY_MOL, FY_SD, in), 1);
  std::string sd = Read(File("e.SDF"));
  EXPECT_EQ(sd.find("ethanol\n"), 0u);
  EXPECT_EQ(sd.substr(sd.size() - 12), "M  END\n$$$$\n");
}

TEST_F(DriverTest, HydrogenRemovalKeepsDummyAndLabelAtoms) {
  // Three atoms with bonds 1-3 and 2-3: the hydrogen (always atom 2) is
  // folded into its neighbour, and both other atoms must reach the output,
  // a label atom with all three letters of the symbol field.
  struct Case {
    const char* first;
    const char* third;
  };
  const Case cases[] = {{"C", "*"}, {"*", "C"}, {"Xx", "C"}, {"Xyz", "C"}, {"R#", "C"},
                        {"A", "C"},  {"Q", "C"}, {"L", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ",H," + c.third);
    std::string in = Write("d.mol", Molfile("d", {AtomLine(0, 0, c.first), AtomLine(1.5, 0, "H"),
                                                  AtomLine(0.75, 1.3, c.third)},
                                            {BondLine(1, 3, 1), BondLine(2, 3, 1)}));
    // The cases share one output name; a file left from the last case could pass for this one's.
    std::filesystem::remove(File("d.SDF"));
    ASSERT_EQ(Convert(FY_MOL, FY_SD, in), 1);
    std::string sd = Read(File("d.SDF"));
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < sd.size(); at = end + 1) {
      end = sd.find('\n', at);
      // Text after the last newline still counts as a line; at then becomes size + 1 and ends the
      // loop.
      if (end == std::string::npos) end = sd.size();
      lines.push_back(sd.substr(at, end - at));
    }
    // Three heading lines, the counts line, two atoms and one bond.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[3].substr(0, 6), "  2  1");
    std::vector<std::string> symbols;
    for (int i = 4; i < 6; ++i) {
      // The symbol field is the three characters from 31 on, so 34 are needed.
      ASSERT_GE(lines[i].size(), 34u) << lines[i];
      std::string sym = lines[i].substr(31, 3);
      sym.erase(sym.find_last_not_of(' ') + 1);
      symbols.push_back(sym);
    }
    // The dummy or label atom is written after the carbon.
    std::string label = std::string(c.first) == "C" ? c.third : c.first;
    EXPECT_EQ(symbols, (std::vector<std::string>{"C", label})) << sd;
    std::string bond = lines[6].substr(0, 9);
    // Writing the carbon first can renumber the atoms: with * first, the old bond 1-3 joins new
    // atoms 2 and 1; with C first, 1 and 2. Either order of the ends is the same single bond.
    EXPECT_TRUE(bond == "  1  2  1" || bond == "  2  1  1") << sd;
  }
}

TEST_F(DriverTest, ExplicitOutputName) {
  std::string in = Write("e.mol", Ethanol());
  FySetOutputName(1, File("OUT.XYZ").c_str());
  EXPECT_EQ(Convert(FY_MOL, FY_SKC, in), 1);
  EXPECT_TRUE(Exists(File("OUT.XYZ")));
  // A name without an extension gets the output format's; OUT.XYZ above kept its own.
  FySetOutputName(1, File("OUT").c_str());
  EXPECT_EQ(Convert(FY_MOL, FY_SKC, in), 1);
  EXPECT_TRUE(Exists(File("OUT.SKC")));
  // One-shot: the next conversion names its output after the input.
  EXPECT_EQ(Convert(FY_MOL, FY_SKC, in), 1);
  EXPECT_TRUE(Exists(File("e.SKC")));
}

TEST_F(DriverTest, RotationOutsideRangeIsIgnored) {
  FySetRotation(90);
  // Both ends are outside the range: 360 and -360 leave the 90 in place, while -359 is taken.
  FySetRotation(360);
  FySetRotation(-360);
  EXPECT_EQ(FyState().angle, 90);
  FySetRotation(-359);
  EXPECT_EQ(FyState().angle, -359);
  FyResetConversionSwitches();
  EXPECT_EQ(FyState().angle, 0);
  EXPECT_EQ(FyState().free_slot, 1);
}

TEST_F(DriverTest, ThreeDimensionalCleanFlattens) {
  std::string mol = Molfile("m", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C")}, {BondLine(1, 2, 1)});
  // Give the second atom a z coordinate.
  mol.replace(mol.find("    0.0000 C", mol.find("1.5000")), 10, "    1.0000");
  std::string in = Write("z.mol", mol);
  FyConfigSetInt("CLEAN3D2D", 1);
  // Slot 1 must outlive the conversion, as the z values are read from it and not from the output
  // file.
  FySetFreeSlot(0);
  EXPECT_EQ(Convert(FY_MOL, FY_MOL, in), 1);
  for (int i = 1; i <= QvxAtomCount(1); ++i) EXPECT_EQ(QvxAtom(1, i)->z, 0);
}

TEST_F(DriverTest, LoadTextStopsAt32000Bytes) {
  std::string ok = Write("ok.txt", std::string(32000, 'C'));
  std::string big = Write("big.txt", std::string(32001, 'C'));
  FILE* f = std::fopen(ok.c_str(), "rb");
  char* t = FyLoadText(f);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::strlen(t), 32000u);
  // FyLoadText allocates with new[], so the caller releases the text with delete[]; the file stays
  // the caller's to close.
  delete[] t;
  std::fclose(f);
  // One byte over the limit gives null rather than cut text.
  f = std::fopen(big.c_str(), "rb");
  EXPECT_EQ(FyLoadText(f), nullptr);
  std::fclose(f);
}

}  // namespace

namespace {
TEST_F(DriverTest, ConnectionTableImageReads) {
  std::string in = Write("e.mol", Ethanol());
  FySetFreeSlot(0);
  ASSERT_EQ(Convert(FY_MOL, FY_MOL, in), 1);
  FILE* f = std::fopen(File("e.qvx").c_str(), "wb");
  FileBuffer* w = HbRegisterFileBuffer(f, 0);
  ASSERT_GT(QvxSaveSlot(w, 1, 1, 0), 0);
  HbUnregister(w);
  std::fclose(f);
  // Empties slot 1 so that the counts in the status below must come from the file.
  QvxMemFree(1);
  FySetFreeSlot(1);
  EXPECT_EQ(Convert(FY_QVX, FY_MOL, File("e.qvx")), 1);
  EXPECT_EQ(FyState().status, "A:   3 B:   2");
  // Group records are 48 bytes each: a second record read from the wrong
  // place would put its group on some other atom of the molfile.
  std::string grouped = Read(File("e.qvx"));
  // 152 bytes plus 10 for each of the 3 atoms and 2 bonds make 202; the group records are appended
  // from there.
  ASSERT_EQ(grouped.size(), 152u + 10u * 5u);
  // Byte 62 is set to the number of records added below.
  grouped[62] = 2;
  for (int atom : {1, 3}) {
    std::string rec(48, '\0');
    rec[2] = static_cast<char>(atom);
    rec[4] = static_cast<char>(atom == 1 ? 1 : 2);
    // The name starts at byte 8 and the zeros of rec close it.
    std::memcpy(&rec[8], atom == 1 ? "Me" : "OAc", atom == 1 ? 2 : 3);
    grouped += rec;
  }
  QvxMemFree(1);
  FySetFreeSlot(1);
  std::string out;
  FyConfigSetInt("INPUT", FY_QVX);
  FyConfigSetInt("OUTPUT", FY_MOL);
  ASSERT_EQ(FyConvertOneFile(Write("g.qvx", grouped).c_str(), &out), 1);
  const std::string mol = Read(out);
  EXPECT_NE(mol.find("G    1  2\nMe\nG    3  2\nOAc\n"), std::string::npos) << mol;
  Write("bad.qvx", "xy");
  EXPECT_EQ(Convert(FY_QVX, FY_MOL, File("bad.qvx")), 0);
}
}  // namespace

namespace {
TEST_F(DriverTest, RecordThatCannotBeWrittenFailsTheConversion) {
  std::string in = Write("two.sdf", Ethanol("a") + "$$$$\n" + Ethanol("b") + "$$$$\n");
  // A record that fails does not stop the run: both are tried and counted, and with none written
  // the conversion returns 0.
  EXPECT_EQ(Convert(FY_SD, FY_MM2, in), 0);
  EXPECT_EQ(FyState().status, "SD File converted 0 molecules; 2 failed (Output format not supported.)");
  std::string result;
  EXPECT_EQ(FyConversionResult(&result), 0);
}
}  // namespace
