// Formal charges of files Open Babel wrote in formats that keep them apart
// from the partial charges (MOL2's "charge" attribute), keep some in atom
// types (Alchemy's "N3+", PCMODEL's ammonium and oxide types) or do not
// keep them at all (HIN: partial charges only; ChemDraw tables: bare
// element labels), where the bonds give the rest: a quaternary ammonium and
// a nitro group keep +1, +1 and -1 through the command line. A carboxylate
// of a file that lists every hydrogen cannot be told from a radical by its
// bonds: the log names its oxygen. A hydroxyl beside N+ (nitric acid) is
// no anion; the N of an N-alkyl pyridinium or quinolinium in a HIN file is
// N+. MOL2 output keeps every charge and hydrogen for Open Babel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

// The values of every "M  CHG" entry of a molfile, sorted.
std::vector<int> Charges(const std::string& molfile) {
  std::vector<int> values;
  std::istringstream in(molfile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("M  CHG", 0) != 0) continue;
    std::istringstream f(line.substr(6));
    int n = 0, atom = 0, value = 0;
    f >> n;
    for (int i = 0; i < n && (f >> atom >> value); ++i) values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  return values;
}

TEST(ChargedInput, OpenBabelFilesKeepTheirFormalCharges) {
  struct Case {
    const char* file;
    const char* format;
    const char* out;
  } cases[] = {{"obabel-charged.mol2", "/I:SY2", "CHARGED.MOL"},
               {"obabel-charged.hin", "/I:HIN", "CHARGED.MOL"},
               {"obabel-charged.alc", "/I:ALC", "CHARGED.MOL"},
               {"obabel-charged.pcm", "/I:PCM", "CHARGED.MOL"},
               {"obabel-charged.ct", "/I:CDT", "CHARGED.MOL"}};
  for (const Case& c : cases) {
    ProgramDir p;
    fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + c.file, p.Data("charged.in"));
    EXPECT_EQ(p.Run({c.format, "/O:MOL", "/F:" + p.Data("charged.in")}), 0) << c.file;
    std::string out;
    for (auto& e : fs::directory_iterator(p.Data(""))) {
      if (e.path().extension() == ".MOL") out = ProgramDir::Read(e.path().string());
    }
    EXPECT_EQ(Charges(out), (std::vector<int>{-1, 1, 1})) << c.file << "\n" << out;
  }
}

TEST(ChargedInput, AnOxygenWhoseChargeTheBondsCannotGiveIsNamedInTheLog) {
  struct Case {
    std::string ext, code;
  } cases[] = {{"alc", "ALC"}, {"pcm", "PCM"}, {"ct", "CDT"}, {"hin", "HIN"}};
  for (const Case& c : cases) {
    const std::string& ext = c.ext;
    SCOPED_TRACE(ext);
    ProgramDir p;
    if (ext == "hin") {
      // Acetate as Open Babel writes HIN: all hydrogens, partial charges.
      p.Write(p.Data("acetate.hin"),
              "mol 1 \"acetate\"\n"
              "atom 1 - C   **  - -0.02517  1.73210  0.00000  0.00000 4 2 s 5 s 6 s 7 s\n"
              "atom 2 - C   **  -  0.03867  0.86600  0.50000  0.00000 3 1 s 3 d 4 s\n"
              "atom 3 - O   **  - -0.55011  0.86600  1.50000  0.00000 1 2 d\n"
              "atom 4 - O   **  - -0.55011  0.00000  0.00000  0.00000 1 2 s\n"
              "atom 5 - H   **  -  0.02891  1.73210 -1.07000  0.00000 1 1 s\n"
              "atom 6 - H   **  -  0.02891  2.65870  0.53500  0.00000 1 1 s\n"
              "atom 7 - H   **  -  0.02891  2.65870 -0.53500  0.00000 1 1 s\n"
              "endmol 1\n");
    } else {
      fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/obabel-acetate." + ext, p.Data("acetate." + ext));
    }
    EXPECT_EQ(p.Run({"/I:" + c.code, "/O:MOL", "/F:" + p.Data("acetate." + ext)}), 0);
    std::string log = ProgramDir::Read(p.Prog("fy.log"));
    EXPECT_NE(log.find("Charge unknown, read as 0: atom 4 (O)"), std::string::npos) << log;
    // The carbonyl oxygen and the methyl carbon are not in doubt.
    EXPECT_EQ(log.find("atoms"), std::string::npos) << log;
  }
}

TEST(ChargedInput, AHydroxylBesideAnAmmoniumNitrogenStaysNeutral) {
  // Nitric acid as a ChemDraw table labels it: "HO", "N+", "O", "O-".
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/nitric-acid.ct", p.Data("nitric.ct"));
  ASSERT_EQ(p.Run({"/I:CDT", "/O:MOL", "/F:" + p.Data("nitric.ct")}), 0);
  const std::string mol = ProgramDir::Read(p.Data("nitric.MOL"));
  EXPECT_EQ(Charges(mol), (std::vector<int>{-1, 1})) << mol;
}

// Files without hydrogens, as Open Babel writes them: the bonds give the
// charges. Nitric acid keeps one hydroxyl (net charge 0, not nitrate), a
// pyrylium's ring O and a sulfonium's S are cations.
TEST(ChargedInput, HydrogenFreeFilesGetTheChargesTheirBondsGive) {
  struct Case {
    const char* file;
    const char* format;
    std::vector<int> charges;
  } cases[] = {{"obabel-nitric-acid.hin", "/I:HIN", {-1, 1}},
               {"obabel-nitric-acid.alc", "/I:ALC", {-1, 1}},
               {"obabel-nitric-acid.pcm", "/I:PCM", {-1, 1}},
               {"obabel-pyrylium.hin", "/I:HIN", {1}},
               {"obabel-sulfonium.hin", "/I:HIN", {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramDir p;
    fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + c.file, p.Data("in.x"));
    ASSERT_EQ(p.Run({c.format, "/O:MOL", "/F:" + p.Data("in.x")}), 0);
    const std::string mol = ProgramDir::Read(p.Data("in.MOL"));
    EXPECT_EQ(Charges(mol), c.charges) << mol;
  }
  // The pyrylium's O+ takes its double bond: no trivalent neutral O.
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/obabel-pyrylium.hin", p.Data("p.hin"));
  ASSERT_EQ(p.Run({"/I:HIN", "/O:SMI", "/F:" + p.Data("p.hin")}), 0);
  const std::string smiles = ProgramDir::Read(p.Data("p.SMI"));
  EXPECT_NE(smiles.find("[o+]"), std::string::npos) << smiles;
}

// An element without an MMX type comes in a PCMODEL file by its symbol.
TEST(ChargedInput, APcmodelAtomTypedByItsSymbolKeepsItsElement) {
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/obabel-silane.pcm", p.Data("si.pcm"));
  ASSERT_EQ(p.Run({"/I:PCM", "/O:MOL", "/F:" + p.Data("si.pcm")}), 0);
  const std::string mol = ProgramDir::Read(p.Data("si.MOL"));
  EXPECT_NE(mol.find(" Si "), std::string::npos) << mol;
}

TEST(ChargedInput, TheNitrogenOfAnNAlkylPyridiniumInHinIsCharged) {
  // N-methylpyridinium, N-methylquinolinium and N-methylpyrrole (neutral)
  // as Open Babel writes HIN: partial charges only, all hydrogens.
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/obabel-pyridinium.hin", p.Data("rings.hin"));
  ASSERT_EQ(p.Run({"/I:HIN", "/O:MOL", "/F:" + p.Data("rings.hin")}), 0);
  const std::string mol = ProgramDir::Read(p.Data("rings.MOL"));
  EXPECT_EQ(Charges(mol), (std::vector<int>{1, 1})) << mol;
}

// Open Babel's canonical SMILES without stereo of a file or of a SMILES.
std::string OpenBabelCanonical(const std::string& args) {
  std::string text;
  FILE* run = popen(("obabel " + args + " -ocan -xi 2>/dev/null").c_str(), "r");
  if (!run) return text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, run)) text += buf;
  pclose(run);
  return text.substr(0, text.find_first_of("\t\n "));
}

TEST(ChargedInput, Mol2OutputKeepsEveryChargeAndHydrogenForOpenBabel) {
  // All hydrogens, one of them on a wedge (kept as an atom): a nitro
  // group and an N-methylpyridinium, whose charged atoms have no charged
  // Sybyl type.
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/charged-explicit-h.mol", p.Data("in.mol"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SY2", "/F:" + p.Data("in.mol")}), 0);
  const std::string expected = OpenBabelCanonical("-:'CC(c1cc[n+](C)cc1)[N+](=O)[O-]'");
  ASSERT_FALSE(expected.empty()) << "obabel is missing; scripts/setup.sh installs openbabel";
  EXPECT_EQ(OpenBabelCanonical("-imol2 '" + p.Data("in.SY2") + "'"), expected) << ProgramDir::Read(p.Data("in.SY2"));
}

}  // namespace
