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

}  // namespace
