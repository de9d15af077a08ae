// Damaged input on the command line: a file with one byte changed, or cut
// short, is refused with the file and the damage named, never read as
// another molecule; a cut that leaves every molecule whole is said in the
// log. The damaged-input check (devtools/conformance) runs many more.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_replay.h"

namespace {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + name; }

// Acetone and ethylammonium as an SD file writes them.
std::string TwoRecords() {
  return "acetone\n  test\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.2990    2.2500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    2.5981    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "  1  2  1  0\n  2  3  2  0\n  2  4  1  0\nM  END\n> <ID>\nA1\n\n$$$$\n"
         "ammonium\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    2.5981    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "  1  2  1  0\n  2  3  1  0\nM  CHG  1   3   1\nM  END\n> <ID>\nA2\n\n$$$$\n";
}

// The text with the n-th occurrence (from 0) of `what` replaced by `by`.
std::string Changed(std::string text, const std::string& what, const std::string& by, int n = 0) {
  size_t at = text.find(what);
  while (n-- > 0 && at != std::string::npos) at = text.find(what, at + 1);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? text : text.replace(at, what.size(), by);
}

TEST(DamagedInput, AnSdRecordWithOneByteChangedFailsAloneWithItsLineNamed) {
  struct Case {
    const char* what;
    std::string text;
    const char* failure;  // the log's line of the damaged record
  };
  const std::string atom2 = "    1.2990    0.7500";
  const Case cases[] = {
      // Two atom lines joined by a changed line end: read on, the first
      // bond line became an atom of no element, and a bond was lost.
      {"line end joined", Changed(TwoRecords(), "0  0  0\n" + atom2, "0  0  0~" + atom2),
       "SD #1 failed: QEL SDfile record damaged: its line 5 is no line of the molecule's tables."},
      {"element blanked", Changed(TwoRecords(), "0.0000 O ", "0.0000   "),
       "SD #1 failed: QEL SDfile record damaged: its line 7 is no line of the molecule's tables."},
      {"bond type blanked", Changed(TwoRecords(), "  2  3  2  0", "  2  3     0"),
       "SD #1 failed: QEL SDfile record damaged: its line 10 is no line of the molecule's tables."},
      {"bond to no atom", Changed(TwoRecords(), "  2  4  1  0", "  2  9  1  0"),
       "SD #1 failed: QEL SDfile record damaged: its line 11 is no line of the molecule's tables."},
      // The charge count unreadable: read on, the N+ lost its charge.
      {"charge count", Changed(TwoRecords(), "M  CHG  1", "M  CHG  ~"),
       "SD #2 failed: QEL SDfile record damaged: its line 10 is no line of the molecule's tables."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramDir p;
    p.Write(p.Data("two.sdf"), c.text);
    BatchRun r = RunBatch(p, "SD", "MOL", p.Data("two.sdf"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1) << r.log;
    EXPECT_NE(r.log.find(c.failure), std::string::npos) << r.log;
    // The other record is converted; the damaged one is not written.
    const bool first = std::string(c.failure).find("SD #1") != std::string::npos;
    EXPECT_EQ(fs::exists(p.Data("acetone.MOL")), !first) << r.log;
    EXPECT_EQ(fs::exists(p.Data("ammonium.MOL")), first) << r.log;
  }
}

TEST(DamagedInput, ACutSdFileSaysItWasCut) {
  const std::string whole = TwoRecords();
  struct Case {
    const char* what;
    size_t length;
    int status;
    const char* said;
  };
  const Case cases[] = {
      // Inside the first record's atoms, then inside its data items: the
      // file is no SD file of anything whole.
      {"in the first atoms", whole.find("    1.2990    2.2500"), 1,
       "QEL SDfile record cut short: the file ends inside its first molecule."},
      {"in the first data items", whole.find("A1\n"), 1,
       "QEL SDfile record cut short: the file ends inside its first molecule."},
      // Inside the second record's bonds.
      {"in the second bonds", whole.find("  2  3  1  0\nM  CHG"), 1,
       "SD #2 failed: QEL SDfile record cut short: it ends inside the molecule."},
      // After the second molecule, before its "$$$$": both molecules are
      // whole, and the log says the file may have been cut.
      {"before the last $$$$", whole.find("> <ID>\nA2"), 0,
       "        SD #2 ends without its $$$$ line: the file may have been cut after it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.length, std::string::npos);
    ProgramDir p;
    p.Write(p.Data("cut.sdf"), whole.substr(0, c.length));
    BatchRun r = RunBatch(p, "SD", "MOL", p.Data("cut.sdf"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, c.status) << r.log;
    EXPECT_NE(r.log.find(c.said), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("not in QEL SDFile format"), std::string::npos) << r.log;
  }
}

TEST(DamagedInput, AHinFileWithOneByteChangedIsRefusedNotReadAsAnotherMolecule) {
  const std::string whole = ProgramDir::Read(Fixture("obabel-charged.hin"));
  ASSERT_FALSE(whole.empty());
  struct Case {
    const char* what;
    std::string text;
    const char* said;
  };
  const Case cases[] = {
      // A changed byte after "atom 2" that shifts the fields: read on, a
      // blank element and coordinates out of other fields.
      {"name joined to element", Changed(whole, "atom 2 - N", "atom 2 -~N"),
       "HIN file damaged: its line 3 cannot be read."},
      {"element blanked", Changed(whole, "atom 2 - N", "atom 2 -  "), "HIN file damaged: its line 3 cannot be read."},
      {"coordinate", Changed(whole, "-1.50000", "-1.5~000"), "HIN file damaged: its line 8 cannot be read."},
      // A bond letter or a partner changed: each atom of a bond lists it.
      {"bond letter", Changed(whole, "8 d 9 s", "8 s 9 s"),
       "HIN file damaged: a line of its molecule cannot be read."},
      {"partner", Changed(whole, "3 6 s 8 d", "3 5 s 8 d"),
       "HIN file damaged: a line of its molecule cannot be read."},
      {"partner count", Changed(whole, "atom 9 - O   **  - -0.58162 -2.00000  -0.00000   0.00000 1",
                                "atom 9 - O   **  - -0.58162 -2.00000  -0.00000   0.00000 2"),
       "HIN file damaged: its line 10 cannot be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramDir p;
    p.Write(p.Data("one.hin"), c.text);
    BatchRun r = RunBatch(p, "HIN", "MOL", p.Data("one.hin"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1) << r.log;
    EXPECT_NE(r.log.find("=>   (" + p.Data("one.hin") + ") " + c.said), std::string::npos) << r.log;
    EXPECT_FALSE(fs::exists(p.Data("one.MOL")));
  }
  // The undamaged file reads.
  ProgramDir p;
  p.Write(p.Data("one.hin"), whole);
  BatchRun r = RunBatch(p, "HIN", "MOL", p.Data("one.hin"));
  EXPECT_EQ(r.status, 0) << r.log;
}

// A TGF with one keyword, number or object broken is refused as damaged
// with the file named, never read as another molecule; the TGF is what
// fylgar32 itself writes of acetone.
TEST(DamagedInput, ATgfWithABrokenTokenIsRefusedNotReadAsAnotherMolecule) {
  std::string tgf;
  {
    ProgramDir p;
    const std::string acetone = TwoRecords().substr(0, TwoRecords().find("M  END\n") + 7);
    p.Write(p.Data("acetone.mol"), acetone);
    BatchRun r = RunBatch(p, "MOL", "TGF", p.Data("acetone.mol"));
    ASSERT_EQ(r.status, 0) << r.log;
    tgf = ProgramDir::Read(p.Data("acetone.TGF"));
  }
  ASSERT_NE(tgf.find("$Atom_type:"), std::string::npos) << tgf;
  const char* damaged = "TGF file damaged: a keyword, number or object of its sketch cannot be read.";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      // Each of these read before as acetone with a carbon for its O, a
      // lost atom, or an atom at 0,0.
      {"keyword split by a blank", Changed(tgf, "$Atom_type:", "$Atom type:")},
      {"keyword with a changed byte", Changed(tgf, "$Atom_type:", "$Atom~type:")},
      {"keyword's dollar changed", Changed(tgf, "$Atom_type:", "~Atom_type:")},
      {"number with a changed byte", Changed(tgf, "$Atom_coords: ", "$Atom_coords: ~")},
      {"object keyword broken", Changed(tgf, "$Obj:", "$O,j:", 2)},
      // These read before as acetone without a bond or an atom, or with a
      // single bond for its C=O.
      {"object type with a changed byte", Changed(tgf, "$Obj: bond", "$Obj: b~nd")},
      {"object type joined to the next line", Changed(tgf, "$Obj: bond\n", "$Obj: bond~")},
      {"atom object type with a changed byte", Changed(tgf, "$Obj: atom", "$Obj: at,m", 1)},
      {"bond type with a changed byte", Changed(tgf, "$Bond_type: double", "$Bond_type: d~uble")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramDir p;
    p.Write(p.Data("one.tgf"), c.text);
    BatchRun r = RunBatch(p, "TGF", "MOL", p.Data("one.tgf"));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 1) << r.log;
    EXPECT_NE(r.log.find("=>   (" + p.Data("one.tgf") + ") " + damaged), std::string::npos) << r.log;
    EXPECT_FALSE(fs::exists(p.Data("one.MOL")));
  }
  ProgramDir p;
  p.Write(p.Data("one.tgf"), tgf);
  BatchRun r = RunBatch(p, "TGF", "MOL", p.Data("one.tgf"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(fs::exists(p.Data("one.MOL"))) << r.log;
  // An atom type beyond the element table leaves the atom and its bond out,
  // as TGF readers do; the log names both.
  p.Write(p.Data("one.tgf"), Changed(tgf, "$Atom_type: 8", "$Atom_type: 120"));
  r = RunBatch(p, "TGF", "MOL", p.Data("one.tgf"));
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("TGF atom left out: object 2 has atom type 120, which names no element"), std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("TGF bond left out: it joins objects 1 and 2, which are no two atoms of its sketch"),
            std::string::npos)
      << r.log;
}

}  // namespace
