// PDB files of several chains or models through the command line, with the
// residue dictionary the build puts beside the program: each chain keeps
// its own peptide bonds (none from one chain's last C to the next chain's
// N, whether a TER line or only the chain letter parts them), and of
// several models the first is read and the log counts the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "batch_replay.h"
#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

// The ATOM records of Gly-Ala, in chain `chain`, residues numbered from
// `first`.
std::string GlyAla(char chain, int first) {
  struct Line {
    const char* name;
    const char* residue;
    int offset;
    double x, y, z;
  } lines[] = {{"N  ", "GLY", 0, 2.747, -0.324, 0.772},   {"CA ", "GLY", 0, 2.585, 0.746, -0.197},
               {"C  ", "GLY", 0, 1.150, 0.797, -0.580},   {"O  ", "GLY", 0, 0.782, 1.674, -1.430},
               {"N  ", "ALA", 1, 0.180, -0.082, -0.044},  {"CA ", "ALA", 1, -1.191, 0.002, -0.440},
               {"C  ", "ALA", 1, -2.031, 0.339, 0.742},   {"O  ", "ALA", 1, -1.492, 0.499, 1.857},
               {"CB ", "ALA", 1, -1.684, -1.273, -1.090}, {"OXT", "ALA", 1, -3.416, 0.475, 0.597}};
  std::string text;
  int serial = 1;
  for (const Line& l : lines) {
    char line[100];
    std::snprintf(line, sizeof line, "ATOM  %5d  %s %s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00\n", serial++, l.name,
                  l.residue, chain, first + l.offset, l.x + (chain - 'A') * 10.0, l.y, l.z);
    text += line;
  }
  return text;
}

TEST(PdbChains, EachChainKeepsItsOwnPeptideBonds) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"TER between the chains", "HEADER    TWO CHAINS\n" + GlyAla('A', 1) + "TER\n" + GlyAla('B', 1) + "END\n"},
      {"chain letters only", "HEADER    TWO CHAINS\n" + GlyAla('A', 1) + GlyAla('B', 3) + "END\n"},
      // Chain B numbered on from where A ends: the same residue number in
      // two chains is two residues.
      {"same residue number", "COMPND    TWO CHAINS\n" + GlyAla('A', 1) + GlyAla('B', 2) + "END\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramDir p;
    p.Write(p.Data("two.pdb"), c.text);
    BatchRun r = RunBatch(p, "PDB", "MOL", p.Data("two.pdb"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 0) << r.log;
    // Ten atoms and nine bonds in each chain; no tenth bond joins them.
    EXPECT_EQ(MolfileCounts(ProgramDir::Read(p.Data("two.MOL"))), std::make_pair(20, 18)) << r.log;
  }
}

TEST(PdbChains, TheFirstModelIsReadAndTheLogCountsTheOthers) {
  ProgramDir p;
  p.Write(p.Data("nmr.pdb"), "HEADER    MODELS\nMODEL        1\n" + GlyAla('A', 1) + "ENDMDL\nMODEL        2\n" +
                                 GlyAla('A', 1) + "ENDMDL\nMODEL        3\n" + GlyAla('A', 1) + "ENDMDL\nEND\n");
  BatchRun r = RunBatch(p, "PDB", "MOL", p.Data("nmr.pdb"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  // Models left unread make the run's status 1, as other files of more
  // molecules than one read do.
  EXPECT_EQ(r.status, 1) << r.log;
  EXPECT_EQ(MolfileCounts(ProgramDir::Read(p.Data("nmr.MOL"))), std::make_pair(10, 9)) << r.log;
  EXPECT_NE(r.log.find("2 more models in the file, not read: only the first was converted."), std::string::npos)
      << r.log;
}

}  // namespace
