// What the batch detects and says about inputs from elsewhere: a SMILES
// file with a tab before each name is a SMILES file, a line notation too
// long to hold whole says so, a file cut inside its molecule is cut (not
// "too large"), a PDB file that opens with MODEL is told apart from one
// without a heading, and a write the system refuses gives its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_replay.h"

namespace {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + name; }

// The log line of a file that failed: "=>   (path) message".
std::string Refused(const ProgramDir& p, const std::string& name, const std::string& message) {
  return "=>   (" + p.Data(name) + ") " + message;
}

TEST(InputMessages, ATabSeparatedSmilesFileIsDetected) {
  ProgramDir p;
  fs::copy_file(Fixture("ten-tab.smi"), p.Data("ten.smi"));
  BatchRun r = RunBatch(p, "???", "SD", p.Data("ten.smi"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("records: 10 read, 10 written, 0 failed."), std::string::npos) << r.log;
}

TEST(InputMessages, ALineNotationTooLongToHoldWholeSaysSo) {
  struct Case {
    const char* format;
    const char* text;
    const char* message;
  } cases[] = {
      {"SMI", "CCO ethanol\n",
       "SMILES file larger than 32000 bytes, more than a line notation is read whole. /I:SMM reads a SMILES file "
       "line by line."},
      {"ROS", "1-2-3\n", "ROSDAL file larger than 32000 bytes, more than a line notation is read whole."},
      {"SLN", "CH3CH2OH\n", "SLN file larger than 32000 bytes, more than a line notation is read whole."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ProgramDir p;
    p.Write(p.Data("long.txt"), std::string(c.text) + std::string(32100, ' ') + "\n");
    BatchRun r = RunBatch(p, c.format, "MOL", p.Data("long.txt"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.log.find(Refused(p, "long.txt", c.message)), std::string::npos) << r.log;
  }
}

TEST(InputMessages, AFileCutInsideItsMoleculeIsCutNotTooLarge) {
  const std::string mol = SmallMolfile("cut");
  // Up to the first bond line: the bond block ends early.
  const std::string cut_mol = mol.substr(0, mol.find("  1  2  1"));
  const std::string mol2 = ProgramDir::Read(Fixture("two.mol2"));
  const std::string cut_mol2 = mol2.substr(0, mol2.find("@<TRIPOS>BOND") + 14);
  struct Case {
    const char* format;
    std::string text;
    const char* message;
  } cases[] = {
      {"MOL", cut_mol, "QEL MOL file cut short: it ends inside the molecule."},
      {"SD", mol + "$$$$\n" + cut_mol, "QEL SDfile record cut short: it ends inside the molecule."},
      {"SY2", cut_mol2, "Sybyl MOL2 file cut short: it ends inside the molecule."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ProgramDir p;
    p.Write(p.Data("cut.txt"), c.text);
    BatchRun r = RunBatch(p, c.format, "TGF", p.Data("cut.txt"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.log.find(c.message), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("too large"), std::string::npos) << r.log;
  }
}

TEST(InputMessages, APdbFileOpeningWithModelIsToldWhereItsHeadingIs) {
  ProgramDir p;
  p.Write(p.Data("gly.pdb"),
          "MODEL        1\n"
          "COMPND    GLYCINE\n"
          "ATOM      1  N   GLY A   1       0.000   0.000   0.000  1.00  0.00           N\n"
          "ATOM      2  CA  GLY A   1       1.458   0.000   0.000  1.00  0.00           C\n"
          "ENDMDL\n"
          "END\n");
  BatchRun r = RunBatch(p, "PDB", "MOL", p.Data("gly.pdb"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find(Refused(p, "gly.pdb",
                               "PDB file starting with MODEL, not with HEADER or COMPND (its COMPND line is "
                               "line 2): not read.")),
            std::string::npos)
      << r.log;
}

TEST(InputMessages, AWriteTheSystemRefusesGivesItsReason) {
  ProgramDir p;
  p.Write(p.Data("x.ros"), "1-2-3");
  // The output's place is taken by a folder: the system will not put the
  // file there.
  fs::create_directory(p.Data("x.MOL"));
  BatchRun r = RunBatch(p, "ROS", "MOL", p.Data("x.ros"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find(Refused(p, "x.ros", "Error writing the QEL MOL file: Is a directory.")), std::string::npos)
      << r.log;
}

}  // namespace
