// Input read only in part is not passed off as whole: a HIN file cut
// inside a molecule is refused, and the HETATM atoms a PDB file's reader
// leaves out (a ligand, water) are named in the log and counted in the
// summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_replay.h"

namespace {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + name; }

TEST(LeftOut, AHinFileCutInsideAMoleculeIsRefused) {
  ProgramDir p;
  // The first atoms of N-methylpyridinium, without "endmol".
  fs::copy_file(Fixture("cut.hin"), p.Data("cut.hin"));
  BatchRun r = RunBatch(p, "HIN", "MOL", p.Data("cut.hin"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find("=>   (" + p.Data("cut.hin") + ") HIN file cut short: a molecule has no endmol line."),
            std::string::npos)
      << r.log;
  EXPECT_FALSE(fs::exists(p.Data("cut.MOL")));
}

TEST(LeftOut, TheMoleculesOfAHinFileReadAsOneStructureAreCounted) {
  ProgramDir p;
  // Three molecules, each a "mol" block of its own.
  fs::copy_file(Fixture("obabel-pyridinium.hin"), p.Data("three.hin"));
  BatchRun r = RunBatch(p, "HIN", "SD", p.Data("three.hin"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("        3 molecules of the file read as one structure."), std::string::npos) << r.log;
}

TEST(LeftOut, HetatmAtomsOfAPdbFileAreNamedAndCounted) {
  ProgramDir p;
  // Gly-Ala as ATOM records and an ethanol as HETATM records.
  fs::copy_file(Fixture("gly-ala-ethanol.pdb"), p.Data("pep.pdb"));
  BatchRun r = RunBatch(p, "PDB", "MOL", p.Data("pep.pdb"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("        HETATM atoms left out (only ATOM records are read): 3, of EOH A 101 (3 atoms)"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("records: 1 read, 1 written, 0 failed; 3 HETATM atoms left out (see above)."),
            std::string::npos)
      << r.log;
  const std::string mol = ProgramDir::Read(p.Data("pep.MOL"));
  EXPECT_EQ(mol.substr(mol.find('\n', mol.find('\n', mol.find('\n') + 1) + 1) + 1, 6), " 10  9") << mol;
}

// An ATOM record whose residue the dictionary does not know (here one
// whose name a changed byte broke) makes no atom: the log names it.
TEST(LeftOut, AtomRecordsOfAResidueTheDictionaryLacksAreNamed) {
  ProgramDir p;
  std::string pdb = ProgramDir::Read(Fixture("gly-ala-ethanol.pdb"));
  pdb.replace(pdb.find("CA  GLY A   1"), 13, "CA  G~Y A   1");
  p.Write(p.Data("pep.pdb"), pdb);
  BatchRun r = RunBatch(p, "PDB", "MOL", p.Data("pep.pdb"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("        ATOM atom left out (not in the residue dictionary): 1, of G~Y A 1 (1 atom)"),
            std::string::npos)
      << r.log;
  // A whole file of known residues has nothing to say.
  fs::copy_file(Fixture("gly-ala-ethanol.pdb"), p.Data("whole.pdb"));
  r = RunBatch(p, "PDB", "MOL", p.Data("whole.pdb"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.log.find("not in the residue dictionary"), std::string::npos) << r.log;
}

// PCMODEL has atom types for a few elements only: the others are written
// with the type that reads back as carbon, and the log names each.
TEST(LeftOut, AtomsThatPcmodelWritesAsCarbonAreNamed) {
  ProgramDir p;
  p.Write(p.Data("salt.mol"),
          "salt\n  test\n\n  5  3  0  0  0  0  0  0  0  0999 V2000\n"
          "    0.0000    0.0000    0.0000 C   0  0\n"
          "    1.5000    0.0000    0.0000 C   0  0\n"
          "    2.2500    1.3000    0.0000 O   0  5\n"
          "    3.5000    1.3000    0.0000 Na  0  3\n"
          "    5.0000    1.3000    0.0000 Fe  0  0\n"
          "  1  2  1  0\n  2  3  1  0\n  4  5  1  0\nM  END\n");
  BatchRun r = RunBatch(p, "MOL", "PCM", p.Data("salt.mol"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("        Written as carbon (PCMODEL has no atom type for the element): atoms 4 (Na), 5 (Fe)"),
            std::string::npos)
      << r.log;
  // Carbon and oxygen have types of their own: nothing to say.
  p.Write(p.Data("ethanol.mol"), SmallMolfile("ethanol"));
  r = RunBatch(p, "MOL", "PCM", p.Data("ethanol.mol"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.log.find("Written as carbon"), std::string::npos) << r.log;
}

}  // namespace
