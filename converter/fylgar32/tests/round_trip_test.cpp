// Structures written by fylgar32 in one of its own formats and read back
// by it from the command line keep their atoms, bonds and coordinates:
// a Kekule STR file of a wide drawing; the pseudo atoms R and X through
// TGF, where the log names the atoms TGF has no type for.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "program_runner.h"

namespace {

// Writes `smiles` as one SMILES file, converts it to `format`, converts
// that output to a molfile and gives the molfile's text ("" when a step
// failed).
std::string ThroughFormat(const ProgramDir& p, const std::string& smiles, const std::string& format,
                          const std::string& extension) {
  p.Write(p.Data("in.smi"), smiles + "\n");
  if (p.Run({"/I:SMI", "/O:" + format, "/F:" + p.Data("in.smi")}) != 0) return "";
  if (p.Run({"/I:" + format, "/O:MOL", "/F:" + p.Data("in." + extension)}) != 0) return "";
  return ProgramDir::Read(p.Data("in.MOL"));
}

// The x coordinate of atom `n` (from 1) of a molfile.
double AtomX(const std::string& molfile, int n) {
  size_t line = 0;
  for (int k = 0; k < 3 + n && line != std::string::npos; ++k) line = molfile.find('\n', line) + 1;
  return line == 0 ? -1 : std::stod(molfile.substr(line, 10));
}

TEST(RoundTrip, KekuleFilesOfWideDrawingsReadBack) {
  ProgramDir p;
  // A chain of 120 carbons is laid out some 103 Angstrom wide: its file
  // coordinates reach five digits.
  std::string molfile = ThroughFormat(p, std::string(120, 'C'), "STR", "STR");
  ASSERT_NE(molfile, "");
  EXPECT_EQ(MolfileCounts(molfile), std::make_pair(120, 119));
  // The molfile reader scales to a bond length of one, so the last atom of
  // the zig-zag lies 119 x sin(60 degrees) from the first.
  EXPECT_NEAR(AtomX(molfile, 120) - AtomX(molfile, 1), 119 * 0.8660, 0.05);
}

TEST(RoundTrip, TgfKeepsPseudoAtomsAndNamesWhatItCannotCarry) {
  ProgramDir p;
  p.Write(p.Data("rx.mol"),
          "rx\n  test\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
          "    0.0000    0.0000    0.0000 C   0  0\n"
          "    1.5000    0.0000    0.0000 R   0  0\n"
          "    2.2500    1.3000    0.0000 X   0  0\n"
          "    0.7500    1.3000    0.0000 N   0  0\n"
          "   -1.5000    0.0000    0.0000 Gly 0  0\n"
          "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\nM  END\n");
  ASSERT_EQ(p.Run({"/I:MOL", "/O:TGF", "/F:" + p.Data("rx.mol")}), 0);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("No TGF atom type, not read back as written: atom 5 (Gly)"), std::string::npos) << log;
  ASSERT_EQ(p.Run({"/I:TGF", "/O:MOL", "/F:" + p.Data("rx.TGF")}), 0);
  std::string molfile = ProgramDir::Read(p.Data("rx.MOL"));
  ASSERT_EQ(MolfileCounts(molfile), std::make_pair(4, 3)) << molfile;
  for (const char* symbol : {" C   ", " R   ", " X   ", " N   "}) {
    EXPECT_NE(molfile.find(symbol), std::string::npos) << symbol << "\n" << molfile;
  }
}

// A TGF of another program: "$Totobjs:" counts every object, and an sgroup
// after the molecule (with objects of its own after it) ends what is read,
// not the count. The file converts to the molecule before the sgroup.
TEST(RoundTrip, ATgfWhoseObjectCountGoesOnPastAnSgroupIsRead) {
  ProgramDir p;
  p.Write(p.Data("sg.tgf"),
          "$Version: 1\n$Totobjs: 7\n"
          "\n$Obj: atom\n$Atom_coords: 180.00000 180.00000\n$Atom_type: 6\n"
          "\n$Obj: atom\n$Atom_coords: 360.00000 180.00000\n$Atom_type: 6\n"
          "\n$Obj: atom\n$Atom_coords: 450.00000 335.88457\n$Atom_type: 8\n"
          "\n$Obj: bond\n$Bond_atoms: 0 1\n$Bond_type: single\n"
          "\n$Obj: bond\n$Bond_atoms: 1 2\n$Bond_type: single\n"
          "\n$Obj: sgroup\n"
          "\n$Obj: text\n"
          "$Endsketch:\n");
  ASSERT_EQ(p.Run({"/I:TGF", "/O:MOL", "/F:" + p.Data("sg.tgf")}), 0) << ProgramDir::Read(p.Prog("fy.log"));
  std::string molfile = ProgramDir::Read(p.Data("sg.MOL"));
  EXPECT_EQ(MolfileCounts(molfile), std::make_pair(3, 2)) << molfile;
  EXPECT_NE(molfile.find(" O   "), std::string::npos) << molfile;
}

}  // namespace
