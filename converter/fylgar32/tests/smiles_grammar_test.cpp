// The converter's own SMILES dialect through the command line: each form
// its grammar takes (one-digit closures, a closure closed and opened at one
// atom, "%" numbers after a bracket atom, bracket atoms with isotopes,
// charges and hydrogen counts, tetrahedral centres, E/Z marks) is read and
// written back as the same structure by RDKit's canonical SMILES; what the
// dialect does not take is refused with the line, the position and the
// character where reading stopped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch_replay.h"
#include "program_runner.h"

namespace {

const char* kPython = "/usr/bin/python3";

int Compare(const std::string& original, const std::string& written, std::string* report) {
  std::string cmd = std::string(kPython) + " '" + FYLGAR32_SCRIPT_DIR + "/smiles_lines_compare.py' '" + original +
                    "' '" + written + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) *report += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SmilesGrammar, EachFormOfTheDialectIsReadAndWrittenBackAsTheSameStructure) {
  ASSERT_EQ(access(kPython, X_OK), 0) << "scripts/setup.sh installs python3 and python3-rdkit";
  struct Case {
    const char* name;
    const char* smiles;
  };
  const Case cases[] = {
      {"chain", "CCO"},
      {"branches", "CC(C)(C)C(=O)O"},
      {"triple", "CC#N"},
      {"cyclohexane", "C1CCCCC1"},
      {"naphthalene", "c1ccc2ccccc2c1"},
      {"norbornane", "C1CC2CCC1C2"},
      {"spiro", "C1CCCCC12CCCC2"},
      {"percent", "[CH2]%11CCCC[CH2]%11"},
      {"percentpair", "[CH]%10=CC=C[CH]=[CH]%10"},
      {"pyrrole", "[nH]1cccc1"},
      {"pyridine", "c1ccncc1"},
      {"furan", "o1cccc1"},
      {"fluorene", "C1c2ccccc2-c2ccccc12"},
      {"isotope", "[13CH4]"},
      {"deuterium", "[2H]OC"},
      {"ammonium", "[NH4+]"},
      {"acetate", "CC(=O)[O-]"},
      {"zwitterion", "[NH3+]CC(=O)[O-]"},
      {"quaternary", "C[N+](C)(C)C"},
      {"iron", "[Fe+2]"},
      {"salt", "[Na+].[Cl-]"},
      {"lalanine", "C[C@@H](N)C(=O)O"},
      {"dalanine", "C[C@H](N)C(=O)O"},
      {"trans", "F/C=C/F"},
      {"cis", "F/C=C\\F"},
      {"crotonic", "C/C=C/C(=O)O"},
  };
  ProgramDir p;
  std::string table;
  for (const Case& c : cases) table += std::string(c.smiles) + " " + c.name + "\n";
  p.Write(p.Data("table.smi"), table);
  BatchRun r = RunBatch(p, "SMM", "SMM", p.Data("table.smi"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 0) << r.log;
  // The records go to one multi-SMILES file named after the first.
  const std::string written = p.Data("chain.SMI");
  std::string report;
  int rc = Compare(p.Data("table.smi"), written, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report << "\nwritten:\n" << ProgramDir::Read(written);
}

TEST(SmilesGrammar, WhatTheDialectDoesNotTakeIsNamedByLinePositionAndCharacter) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      // "%" numbers stand after a bracket atom or a bond symbol only.
      {"C%10CCCCC%10", "File is not in SMILES format: line 1, position 2, character '%'."},
      // The aromatic letters are c, n, o, p and s.
      {"Ob1oc2ccccc2o1", "File is not in SMILES format: line 1, position 2, character 'b'."},
      {"CC@C", "File is not in SMILES format: line 1, position 3, character '@'."},
      {"CHC", "File is not in SMILES format: line 1, position 2, character 'H'."},
      {"C[C", "File is not in SMILES format: line 1, position 2, character '['."},
      {"CC(1CC)C", "File is not in SMILES format: line 1, position 4, character '1'."},
      {"[CH2]%99CCC[CH2]%99", "File is not in SMILES format: line 1, position 6, character '%'."},
      // A bracket atom's symbol is a letter (or "*"); brackets, branches, "~"
      // and "," never stand inside it: a changed byte, not another atom.
      {"CC[~-]", "File is not in SMILES format: line 1, position 4, character '~'."},
      {"CC[O~]", "File is not in SMILES format: line 1, position 5, character '~'."},
      {"C[N+(C)C]", "File is not in SMILES format: line 1, position 5, character '('."},
      // An empty bracket is closed, but holds no symbol.
      {"C[]C", "File is not in SMILES format: line 1, position 3, character ']'."},
      // A control character past the first 20 bytes (which are taken as
      // text) is named by its code in two hex digits.
      {"CCCCCCCCCCCCCCCCCCCCCCCC\x05" "C", "File is not in SMILES format: line 1, position 25, character 0x05."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ProgramDir p;
    p.Write(p.Data("in.smi"), std::string(c.text) + "\n");
    BatchRun r = RunBatch(p, "SMI", "MOL", p.Data("in.smi"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.log.find("(" + p.Data("in.smi") + ") " + c.message), std::string::npos) << r.log;
  }
}

// In a multi-SMILES file each line is read on its own: a line the dialect
// does not take is counted as failed with its own line of the file, the
// others are converted.
TEST(SmilesGrammar, AMultiSmilesLineThatFailsIsNamedByItsLineInTheFile) {
  ProgramDir p;
  p.Write(p.Data("many.smi"), "CCO ethanol\n\nC%10CCCCC%10 ring\r\nc1ccccc1 benzene\nOb1oc2ccccc2o1 borate\n");
  BatchRun r = RunBatch(p, "SMM", "SMM", p.Data("many.smi"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find("SMI #2 failed: SMILES syntax error: line 3, position 2, character '%'."), std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("SMI #4 failed: SMILES syntax error: line 5, position 2, character 'b'."), std::string::npos)
      << r.log;
  EXPECT_NE(ProgramDir::Read(p.Data("ethanol.SMI")).find("c1ccccc1 benzene"), std::string::npos);
}

// A bracket atom broken by a blank or a changed byte fails its line; it was
// read before as another atom ("[N+ (=O)[O-]" as one N, "[O~]" as an O
// radical). A last line without its line end may have been cut: the log
// says so, and names each record's file.
TEST(SmilesGrammar, ABrokenBracketFailsItsLineAndACutLastLineIsNamed) {
  ProgramDir p;
  p.Write(p.Data("many.smi"), "CCO ethanol\nC[N+ (=O)[O-] nitro\nCC[O~] oxide\nc1ccccc1 benz");
  BatchRun r = RunBatch(p, "SMM", "MOL", p.Data("many.smi"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find("SMI #2 failed: SMILES syntax error: line 2, position 5, character ' '."), std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("SMI #3 failed: SMILES syntax error: line 3, position 5, character '~'."), std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("SMI #1 => ethanol.MOL"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("SMI #4 => benz.MOL"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("SMI #4 ends without its line end: the file may have been cut inside it."), std::string::npos)
      << r.log;
  p.Write(p.Data("whole.smi"), "CCO ethanol\nc1ccccc1 benz\n");
  r = RunBatch(p, "SMM", "MOL", p.Data("whole.smi"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.log.find("ends without its line end"), std::string::npos) << r.log;
}

}  // namespace
