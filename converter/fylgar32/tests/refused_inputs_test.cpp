// Inputs the program cannot convert, through its command line: each is
// refused with what is wrong with it (a file cut short is not "too large",
// a molecule beyond the limit says the limit), files of another format are
// no records read, and a batch that converts nothing leaves no empty SD file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_replay.h"
#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
  return ProgramDir::Read(std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + name);
}

// The first `lines` lines of a text.
std::string Head(const std::string& text, int lines) {
  size_t at = 0;
  for (int k = 0; k < lines && at != std::string::npos; ++k) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

std::string Refused(const ProgramDir& p, const std::string& name, const std::string& message) {
  return "=>   (" + p.Data(name) + ") " + message;
}

TEST(RefusedInputs, CutFilesAreSaidToBeCutNotTooLarge) {
  const std::string kekule =
      "KEK V1.1N  2   100\n  3 Nuv\n  3 n/a\n  6 Fylgar\n"
      "  0 c   0   0  200  200    0  1   1 51\n"
      "  1 c   0   0  330  275    0  1   2 51\n";
  struct Case {
    const char* code;
    const char* file;
    std::string text;
    const char* message;
  } cases[] = {
      {"ALC", "cut.alc", Head(Fixture("obabel-charged.alc"), 30),
       "Alchemy file cut short: it ends inside the molecule."},
      {"PCM", "cut.pcm", Head(Fixture("obabel-charged.pcm"), 10),
       "PCMODEL file cut short: it ends inside the molecule."},
      {"STR", "cut.str", kekule, "Kekule file cut short: it ends inside the molecule."},
      {"SMI", "cut.smi", "Cn1cnc2c1C(=O", "SMILES cut short: it ends with a branch, bond or ring left open."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramDir p;
    p.Write(p.Data(c.file), c.text);
    BatchRun r = RunBatch(p, c.code, "MOL", p.Data(c.file));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.log.find(Refused(p, c.file, c.message)), std::string::npos) << r.log;
    EXPECT_FALSE(fs::exists(p.Data("cut.MOL")));
  }
}

TEST(RefusedInputs, AMolfileBeyondTheAtomLimitSaysTheLimit) {
  // A chain of 1,100 carbons: an extended (V3000) table.
  const int n = 1100;
  std::string mol = "chain\n  test\n\n  0  0  0  0  0  0  0  0  0  0999 V3000\nM  V30 BEGIN CTAB\n";
  mol += "M  V30 COUNTS " + std::to_string(n) + " " + std::to_string(n - 1) + " 0 0 0\nM  V30 BEGIN ATOM\n";
  for (int i = 1; i <= n; ++i) {
    mol += "M  V30 " + std::to_string(i) + " C " + std::to_string(1.5 * i) + " " + std::to_string((i % 2) * 0.8) +
           " 0 0\n";
  }
  mol += "M  V30 END ATOM\nM  V30 BEGIN BOND\n";
  for (int i = 1; i < n; ++i) {
    mol += "M  V30 " + std::to_string(i) + " 1 " + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  }
  mol += "M  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  ProgramDir p;
  p.Write(p.Data("chain.mol"), mol);
  BatchRun r = RunBatch(p, "MOL", "SMI", p.Data("chain.mol"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find(Refused(p, "chain.mol", "QEL MOL file too large (more than 1023 atoms).")), std::string::npos)
      << r.log.substr(0, 2000);
}

TEST(RefusedInputs, ABatchThatConvertsNothingLeavesNoCollectionAndCountsNoRecordOfOtherFormats) {
  ProgramDir p;
  // Two files that are no molfiles and one cut short.
  p.Write(p.Data("a.mol"), "not a molfile\n");
  p.Write(p.Data("b.mol"), "CCO\n");
  p.Write(p.Data("c.mol"), Head(SmallMolfile("ethanol"), 8));
  BatchRun r = RunBatch(p, "MOL", "SD", p.Data("*.mol"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find(Refused(p, "a.mol", "File is not in QEL MOL format.")), std::string::npos) << r.log;
  // Only the cut molfile held a record.
  EXPECT_NE(r.log.find("Converted 0 of 3 files; records: 1 read, 0 written, 1 failed."), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("SD File:"), std::string::npos) << r.log;
  for (auto& e : fs::directory_iterator(p.Data(""))) {
    EXPECT_EQ(e.path().extension(), ".mol") << e.path();
  }
  // One good file among them: its record is the collection.
  p.Write(p.Data("d.mol"), SmallMolfile("ethanol"));
  r = RunBatch(p, "MOL", "SD", p.Data("*.mol"));
  EXPECT_NE(r.log.find("Converted 1 of 4 files; records: 2 read, 1 written, 1 failed."), std::string::npos) << r.log;
  EXPECT_NE(ProgramDir::Read(p.Data("a.SDF")).find("$$$$"), std::string::npos) << r.log;
}

// The drawing formats as the program writes them, cut: each says it was
// cut, none that it is too large.
TEST(RefusedInputs, CutDrawingFormatsAreSaidToBeCutNotTooLarge) {
  struct Case {
    const char* code;
    const char* ext;  // of the program's output
    const char* message;
    int keep_eighths;  // of the whole file: a cut inside the molecule's tables
    int short_by = 0;  // bytes off the end besides (the closing record's)
  } cases[] = {
      {"TPL", "TPL", "TPL file cut short: it ends inside the molecule.", 6},
      {"CHP", "CHP", "ChemPrint file cut short: it ends inside the drawing.", 6},
      {"MPG", "MPG", "MPG file cut short: it ends inside its drawing's records.", 6},
      {"CDR", "CDR", "ChemDraw file cut short: it ends inside the molecule.", 1},
      {"CDP", "CDP", "ChemDraw file cut short: it ends inside the molecule.", 3},
      {"SCF", "SCF", "SCF file cut short: its last statement has no closing \";\".", 7},
      // Cut inside a line of the atom table: the broken line is the cut.
      {"CDT", "CDT", "ChemDraw CT file cut short: it ends inside the molecule.", 3},
      {"CDT", "CDT", "ChemDraw CT file cut short: it ends inside the molecule.", 7},
      {"SY2", "SY2", "Sybyl MOL2 file cut short: it ends inside the molecule.", 5},
      {"SY2", "SY2", "Sybyl MOL2 file cut short: it ends inside the molecule.", 7},
      {"TGF", "TGF", "TGF file cut short: it ends before its sketch is closed.", 2},
      {"TGF", "TGF", "TGF file cut short: it ends before its sketch is closed.", 7},
      {"SKC", "SKC", "SKC file cut short: it ends before its sketch is closed.", 4},
      // Every object whole, only the closing record lost: no bond may go
      // missing unsaid.
      {"SKC", "SKC", "SKC file cut short: it ends before its sketch is closed.", 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ProgramDir p;
    p.Write(p.Data("whole.mol"), SmallMolfile("ethanol"));
    BatchRun w = RunBatch(p, "MOL", c.code, p.Data("whole.mol"));
    ASSERT_EQ(w.status, 0) << w.log;
    const std::string whole = ProgramDir::Read(p.Data(std::string("whole.") + c.ext));
    ASSERT_GT(whole.size(), 40u);
    // Cut where the atoms, bonds or labels lie: the file is still its
    // format, but not whole.
    const std::string name = std::string("cut.") + c.ext;
    p.Write(p.Data(name), whole.substr(0, whole.size() * static_cast<size_t>(c.keep_eighths) / 8 -
                                             static_cast<size_t>(c.short_by)));
    BatchRun r = RunBatch(p, c.code, "MOL", p.Data(name));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.log.find(Refused(p, name, c.message)), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("too large"), std::string::npos) << r.log;
    EXPECT_FALSE(fs::exists(p.Data("cut.MOL")));
  }
}

// A whole file whose last line is bad was not cut: it is damaged.
TEST(RefusedInputs, AWholeTplEndingInABondOfAnAtomToItselfIsDamaged) {
  ProgramDir p;
  p.Write(p.Data("self.tpl"), "BioCAD\n2 1\n1 C 0 0 0 0 0\n2 C 0 0 100 0 0\n1 1.0 1 1\n");
  BatchRun r = RunBatch(p, "TPL", "MOL", p.Data("self.tpl"));
  EXPECT_EQ(r.status, 1);
  const std::string message = "TPL file damaged: a bond names an atom the file does not have, or one atom twice.";
  EXPECT_NE(r.log.find(Refused(p, "self.tpl", message)), std::string::npos) << r.log;
}

}  // namespace
