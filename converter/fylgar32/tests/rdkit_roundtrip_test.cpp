// Structures taken SD file -> sketch files -> molfiles by fylgar32 and
// compared with RDKit (Debian python3-rdkit, installed by the set-up
// script) against the originals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

const char* kPython = "/usr/bin/python3";

// Runs a comparison script; its output goes to *report.
int Compare(const std::string& original, const std::vector<std::string>& converted,
            std::string* report, const char* script = "rdkit_compare.py") {
  std::string cmd = std::string(kPython) + " '" + FYLGAR32_SCRIPT_DIR + "/" + script + "' '" +
                    original + "'";
  for (auto& c : converted) cmd += " '" + c + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) *report += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RequireRdkit() {
  ASSERT_EQ(access(kPython, X_OK), 0)
      << kPython << " is missing; scripts/setup.sh installs python3 and python3-rdkit";
}

// SD file -> one file per record in `format` (the sketch file unless
// named) -> molfiles; the molfiles in record order, named as the converter
// names records.
std::vector<std::string> RoundTrip(const ProgramDir& p, const std::string& sd,
                                   const std::vector<std::string>& names, const std::string& format = "SKC") {
  fs::copy_file(sd, p.Data("input.sdf"));
  EXPECT_EQ(p.Run({"/I:SD", "/O:" + format, "/F:" + p.Data("*.sdf")}), 0);
  EXPECT_EQ(p.Run({"/I:" + format, "/O:MOL", "/F:" + p.Data("*." + format)}), 0);
  std::vector<std::string> out;
  for (auto& n : names) out.push_back(p.Data(n + ".MOL"));
  return out;
}

TEST(RdkitRoundTrip, NciStructuresKeepTheirCanonicalSmiles) {
  RequireRdkit();
  ProgramDir p;
  std::string sd = std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf";
  ASSERT_TRUE(fs::exists(sd)) << sd;
  std::vector<std::string> names;
  for (int n = 1; n <= 200; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "SD%04d", n);
    names.push_back(name);
  }
  auto files = RoundTrip(p, sd, names);
  std::string report;
  int rc = Compare(p.Data("input.sdf"), files, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

TEST(RdkitRoundTrip, WedgeBondsKeepTetrahedralAndDoubleBondStereo) {
  RequireRdkit();
  ProgramDir p;
  auto files = RoundTrip(p, std::string(FYLGAR32_SCRIPT_DIR) + "/data/stereo.sdf",
                         {"Lalanine", "Rbutanol", "threose", "Ebutene", "Zstilben", "cisdimet",
                          "menthol"});
  std::string report;
  int rc = Compare(p.Data("input.sdf"), files, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

TEST(RdkitRoundTrip, TabSeparatedSmilesFromOpenBabelKeepGraphsAndHydrogens) {
  // Ten structures as Open Babel writes them (SMILES, a tab, the name):
  // [nH][nH] pairs, purines and azoles whose H must stay on its nitrogen,
  // and a ring-closure digit written after a direction mark ("C/1\").
  RequireRdkit();
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/obabel-tab.smi", p.Data("ten.smi"));
  EXPECT_EQ(p.Run({"/I:SMM", "/O:SD", "/F:" + p.Data("ten.smi")}), 0);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log")).find("records: 10 read, 10 written, 0 failed"),
            std::string::npos);
  std::string report;
  int rc = Compare(p.Data("ten.smi"), {p.Data("ten.SDF")}, &report, "smiles_compare.py");
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

// A closure number closed and opened again at one atom, as in a spiro
// centre or a metal between two chelate rings ("[Cu]11"): the SMILES this
// program writes for them are read back, each the structure it was.
TEST(RdkitRoundTrip, AClosureNumberClosedAndOpenedAgainAtOneAtomIsRead) {
  RequireRdkit();
  ProgramDir p;
  p.Write(p.Data("reopen.smi"),
          "C1CC11CC1\tspiropentane\n"
          "N1c2ccccc2O[Cu]11Nc2ccccc2O1\tcopper\n"
          "O1N(c2ccccc2)N=[O+][Cd]11ON(c2ccccc2)N=[O+]1\tcadmium\n"
          "C1CC2(C1)CC21CC1\tdispiro\n");
  EXPECT_EQ(p.Run({"/I:SMM", "/O:SD", "/F:" + p.Data("reopen.smi")}), 0);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log")).find("records: 4 read, 4 written, 0 failed"), std::string::npos)
      << ProgramDir::Read(p.Prog("fy.log"));
  std::string report;
  int rc = Compare(p.Data("reopen.smi"), {p.Data("reopen.SDF")}, &report, "smiles_compare.py");
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

// The drawing formats write a charged atom, and a heteroatom
// with its hydrogens, as a label ("N" with a raised 1, "@K+@L", "HO",
// "H2N"): read back, each label is its atom again, not a carbon; an ion
// drawn without bonds (Na+ beside an acetate) is an atom again, not a text.
TEST(RdkitRoundTrip, DrawingFormatsReadTheirOwnAtomLabelsBack) {
  RequireRdkit();
  for (const char* format : {"MPG", "SCF", "CHP", "CDP", "CDR"}) {
    SCOPED_TRACE(format);
    ProgramDir p;
    auto files = RoundTrip(p, std::string(FYLGAR32_SCRIPT_DIR) + "/data/labels.sdf",
                           {"nitro", "ammonium", "aminophe", "glycolam", "noxide", "sulfonic", "hydrazon",
                            "naacetat", "nh4cl", "caacetat", "kbenzoat"},
                           format);
    std::string report;
    int rc = Compare(p.Data("input.sdf"), files, &report);
    ASSERT_NE(rc, 2) << report;
    EXPECT_EQ(rc, 0) << report;
  }
}

// Molfiles whose rings are aromatic bonds (type 4) carry no pattern of
// double bonds: the converter places one, and only atoms with room for a
// double bond take one (thiophene's S and furan's O never), so each
// five-membered heteroaromatic ring comes back as itself.
TEST(RdkitRoundTrip, AromaticBondRingsKeepTheirHeteroatomsSaturated) {
  RequireRdkit();
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/aromatic-bonds.sdf", p.Data("input.sdf"));
  ASSERT_EQ(p.Run({"/I:SD", "/O:MOL", "/F:" + p.Data("*.sdf")}), 0);
  std::vector<std::string> files;
  for (const char* n : {"thiophen", "furan", "oxazole", "aminothi", "benzthio", "benzfur", "furfural",
                        "mepyrrol", "meimidaz", "oxadiaz", "dibenzth", "quinolin", "pyridone"})
    files.push_back(p.Data(std::string(n) + ".MOL"));
  std::string report;
  int rc = Compare(p.Data("input.sdf"), files, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

}  // namespace
