// SMILES that other programs read as the structure converted, through the
// command line: a drawing's E or Z becomes '/' and '\' marks, a double bond
// of unknown configuration stays unknown both ways (no marks; "either" in
// a molfile, also from SLN and ROSDAL; a log line where the output format
// cannot say so), every element keeps its symbol, a molecule of one atom
// has no '.' before it,
// and a porphyrin ring comes out as one RDKit can kekulize.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + name; }

// The lines of a multi-SMILES file.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// A single SMILES file holds the string and a NUL byte.
std::string SmilesOf(const std::string& path) {
  std::string text = ProgramDir::Read(path);
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The stereo field of the bond line "  2  3  2 ..." of a molfile.
std::string DoubleBondStereo(const std::string& molfile) {
  for (const std::string& line : Lines(molfile)) {
    if (line.size() >= 12 && line.compare(0, 9, "  2  3  2") == 0) return line.substr(9, 3);
  }
  return "";
}

TEST(SmilesOutput, DoubleBondsKeepTheConfigurationOfTheirDrawing) {
  ProgramDir p;
  fs::copy_file(Fixture("butenes.sdf"), p.Data("butenes.sdf"));
  ASSERT_EQ(p.Run({"/I:SD", "/O:SMM", "/F:" + p.Data("butenes.sdf")}), 0);
  // trans and cis from the coordinates; "either" (stereo 3) gets no marks.
  EXPECT_EQ(Lines(ProgramDir::Read(p.Data("trans.SMI"))),
            (std::vector<std::string>{"C/C=C/C trans", "C/C=C\\C cis", "CC=CC either"}));
}

TEST(SmilesOutput, AnUnspecifiedDoubleBondStaysUnspecified) {
  struct Case {
    const char* smiles;
    const char* stereo;  // the molfile's bond stereo field
    bool noted;          // the log names the bond on a CT output
  } cases[] = {{"CC=CC", "  3", true}, {"C/C=C/C", "  0", false}, {"C/C=C\\C", "  0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smiles);
    ProgramDir p;
    p.Write(p.Data("butene.smi"), c.smiles);
    ASSERT_EQ(p.Run({"/I:SMI", "/O:MOL", "/F:" + p.Data("butene.smi")}), 0);
    const std::string mol = ProgramDir::Read(p.Data("butene.MOL"));
    EXPECT_EQ(DoubleBondStereo(mol), c.stereo) << mol;
    // Back to SMILES: the configuration read is the one written.
    ASSERT_EQ(p.Run({"/I:MOL", "/O:SMI", "/F:" + p.Data("butene.MOL")}), 0);
    EXPECT_EQ(SmilesOf(p.Data("butene.SMI")), c.smiles);
    // A ChemDraw table has only coordinates: the log says which bond is
    // drawn one way without being so.
    ASSERT_EQ(p.Run({"/I:SMI", "/O:CDT", "/F:" + p.Data("butene.smi")}), 0);
    const std::string log = ProgramDir::Read(p.Prog("fy.log"));
    EXPECT_EQ(log.find("E/Z unknown, written as drawn: double bond 2=3") != std::string::npos, c.noted) << log;
  }
}

TEST(SmilesOutput, LineNotationsWithoutAConfigurationGiveNone) {
  // SLN and ROSDAL as read here carry no E or Z at all.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {{"/I:SLN", "CH3CH=CHCH3"}, {"/I:ROS", "1-2=3-4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ProgramDir p;
    p.Write(p.Data("butene.txt"), c.text);
    ASSERT_EQ(p.Run({c.format, "/O:MOL", "/F:" + p.Data("butene.txt")}), 0);
    const std::string mol = ProgramDir::Read(p.Data("butene.MOL"));
    EXPECT_EQ(DoubleBondStereo(mol), "  3") << mol;
  }
}

TEST(SmilesOutput, EveryElementKeepsItsSymbolAndALoneAtomStandsAlone) {
  struct Case {
    const char* fixture;
    const char* smiles;
  } cases[] = {{"thcl4.mol", "Cl[Th](Cl)(Cl)Cl"}, {"methane-h.mol", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ProgramDir p;
    fs::copy_file(Fixture(c.fixture), p.Data("in.mol"));
    ASSERT_EQ(p.Run({"/I:MOL", "/O:SMI", "/F:" + p.Data("in.mol")}), 0);
    EXPECT_EQ(SmilesOf(p.Data("in.SMI")), c.smiles);
  }
}

const char* kPython = "/usr/bin/python3";

// Runs a Python script given with -c on the two files; true when it ends
// with status 0. What it printed goes to *said.
bool PythonAgrees(const std::string& script, const std::string& a, const std::string& b, std::string* said) {
  const std::string cmd = std::string(kPython) + " -c '" + script + "' '" + a + "' '" + b + "' 2>&1";
  FILE* run = popen(cmd.c_str(), "r");
  if (!run) return false;
  char buf[512];
  while (std::fgets(buf, sizeof buf, run)) *said += buf;
  const int status = pclose(run);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SmilesOutput, APorphyrinRingIsWrittenSoThatRdkitReadsTheSameStructure) {
  const char* python = kPython;
  ASSERT_EQ(access(python, X_OK), 0) << "scripts/setup.sh installs python3 and python3-rdkit";
  ProgramDir p;
  fs::copy_file(Fixture("porphine.mol"), p.Data("porphine.mol"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SMI", "/F:" + p.Data("porphine.mol")}), 0);
  const std::string smiles = SmilesOf(p.Data("porphine.SMI"));
  p.Write(p.Data("porphine.txt"), smiles);
  std::string said;
  EXPECT_TRUE(PythonAgrees("import sys\n"
                           "from rdkit import Chem\n"
                           "a = Chem.MolFromSmiles(open(sys.argv[1]).read())\n"
                           "b = Chem.MolFromMolFile(sys.argv[2])\n"
                           "sys.exit(0 if a and Chem.MolToSmiles(a) == Chem.MolToSmiles(b) else 1)",
                           p.Data("porphine.txt"), p.Data("porphine.mol"), &said))
      << smiles << "\n" << said;
}

// Ring double bonds whose only single bond to mark at one end is the one
// closing the ring: the mark stands before the opening digit, and RDKit
// reads each line with the configuration of its record.
TEST(SmilesOutput, RingDoubleBondsKeepTheirConfigurationThroughTheClosingDigit) {
  const char* python = kPython;
  ASSERT_EQ(access(python, X_OK), 0) << "scripts/setup.sh installs python3 and python3-rdkit";
  ProgramDir p;
  fs::copy_file(Fixture("ring-ez.sdf"), p.Data("ring-ez.sdf"));
  ASSERT_EQ(p.Run({"/I:SD", "/O:SMM", "/F:" + p.Data("ring-ez.sdf")}), 0);
  // Named after the first record, cut to eight characters.
  const std::string smiles = p.Data("cyclooct.SMI");
  ASSERT_TRUE(fs::exists(smiles));
  std::string said;
  EXPECT_TRUE(PythonAgrees("import sys\n"
                           "from rdkit import Chem\n"
                           "ref = [Chem.MolToSmiles(m) for m in Chem.SDMolSupplier(sys.argv[2])]\n"
                           "got = [Chem.MolToSmiles(Chem.MolFromSmiles(l.split()[0])) for l in open(sys.argv[1]) "
                           "if l.strip()]\n"
                           "print(ref, got)\n"
                           "sys.exit(0 if ref == got else 1)",
                           smiles, p.Data("ring-ez.sdf"), &said))
      << ProgramDir::Read(smiles) << "\n" << said;
}

}  // namespace
