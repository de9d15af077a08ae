// Rings closed by a saturated carbon (the CH2 of fluorene and indene, the
// C(CH3)2 of an indoleninium dye) beside aromatic rings, and rings whose
// nitrogen holds a hydrogen (imidazoles, a pyrazole, purines, indole),
// through the formats that name aromatic bonds: what fylgar32 writes reads
// back, in fylgar32 and in Open Babel, as the structure it came from
// (RDKit's canonical SMILES), not as an isomer with the five-membered ring
// aromatic nor as another tautomer, and Open Babel can kekulize it.
// Open Babel is no reader of this converter's HIN files (it takes atoms
// without hydrogen lines for radicals); fylgar32 reads them back instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

const char* kPython = "/usr/bin/python3";
const char* kObabel = "/usr/bin/obabel";

// An SD file of the test data and the names of its records.
struct Fixture {
  const char* file;
  std::vector<std::string> names;
};
const Fixture kSp3Rings = {"sp3-ring-carbons.sdf", {"fluorene", "indene", "nitrofl", "bromofl", "diphind", "indolen"}};
const Fixture kRingNH = {"ring-nh.sdf", {"histidin", "mimidaz4", "mimidaz5", "mpyrazol", "adenine", "guanine", "indole"}};

int RunCommand(const std::string& cmd, std::string* report) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) *report += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Format {
  const char* code;    // the converter's key and extension
  const char* obabel;  // Open Babel's reader of it, or null
  bool one_file;       // the records go to one file named after the first
  bool rdkit = false;  // RDKit reads it too (BioCAD TPL)
};

class Sp3RingOutput : public ::testing::TestWithParam<std::tuple<Format, const Fixture*>> {};

TEST_P(Sp3RingOutput, WrittenFilesReadBackAsTheSameStructures) {
  ASSERT_EQ(access(kPython, X_OK), 0) << "scripts/setup.sh installs python3 and python3-rdkit";
  const Format& f = std::get<0>(GetParam());
  const std::vector<std::string>& kNames = std::get<1>(GetParam())->names;
  ProgramDir p;
  fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + std::get<1>(GetParam())->file, p.Data("input.sdf"));
  ASSERT_EQ(p.Run({"/I:SD", std::string("/O:") + f.code, "/F:" + p.Data("input.sdf")}), 0)
      << ProgramDir::Read(p.Prog("fy.log"));
  std::vector<std::string> written;
  for (const std::string& n : kNames) {
    written.push_back(p.Data(n + "." + f.code));
    if (f.one_file) break;
  }

  // fylgar32 reads its own files back to molfiles. A file the last run
  // wrote is not its next run's input: the one file is read as a copy.
  std::string mask = p.Data(std::string("*.") + f.code);
  if (f.one_file) {
    mask = p.Data("written.smm");
    fs::copy_file(written[0], mask);
  }
  ASSERT_EQ(p.Run({std::string("/I:") + (f.one_file ? "SMM" : f.code), "/O:MOL", "/F:" + mask}), 0)
      << ProgramDir::Read(p.Prog("fy.log"));
  std::string cmd = std::string(kPython) + " '" + FYLGAR32_SCRIPT_DIR + "/rdkit_compare.py' '" + p.Data("input.sdf") +
                    "'";
  for (const std::string& n : kNames) cmd += " '" + p.Data(n + ".MOL") + "'";
  std::string report;
  int rc = RunCommand(cmd, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << "read back by fylgar32:\n" << report << "\n" << ProgramDir::Read(written[0]);

  // RDKit reads the same files to the same graphs.
  if (f.rdkit) {
    cmd = std::string(kPython) + " '" + FYLGAR32_CONVERTER_DIR + "/formats/tests/graph_compare.py' --charges '" +
          p.Data("input.sdf") + "'";
    for (const std::string& w : written) cmd += " '" + w + "'";
    report.clear();
    rc = RunCommand(cmd, &report);
    ASSERT_NE(rc, 2) << report;
    EXPECT_EQ(rc, 0) << "read by RDKit:\n" << report << "\n" << ProgramDir::Read(written[0]);
  }

  // Open Babel reads the same files to the same graphs.
  if (f.obabel == nullptr) return;
  ASSERT_EQ(access(kObabel, X_OK), 0) << "scripts/setup.sh installs openbabel";
  cmd = std::string(kObabel) + " -i" + f.obabel;
  for (const std::string& w : written) cmd += " '" + w + "'";
  cmd += " -osmi -xn -O '" + p.Data("ob.smi") + "'";
  report.clear();
  ASSERT_EQ(RunCommand(cmd, &report), 0) << report;
  EXPECT_EQ(report.find("Failed to kekulize"), std::string::npos) << report;
  report.clear();
  rc = RunCommand(std::string(kPython) + " '" + FYLGAR32_CONVERTER_DIR + "/formats/tests/graph_compare.py' --charges '" +
               p.Data("input.sdf") + "' '" + p.Data("ob.smi") + "'",
           &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << "read by Open Babel:\n" << report << "\n" << ProgramDir::Read(p.Data("ob.smi"));
}

INSTANTIATE_TEST_SUITE_P(Formats, Sp3RingOutput,
                         ::testing::Combine(::testing::Values(Format{"SY2", "mol2", false}, Format{"HIN", nullptr, false},
                                                              Format{"ALC", nullptr, false}, Format{"TPL", nullptr, false, true},
                                                              Format{"SLN", nullptr, false}, Format{"SMI", "smi", true}),
                                            ::testing::Values(&kSp3Rings, &kRingNH)),
                         [](const ::testing::TestParamInfo<std::tuple<Format, const Fixture*>>& info) {
                           return std::string(std::get<0>(info.param).code) +
                                  (std::get<1>(info.param) == &kRingNH ? "_RingNH" : "");
                         });

}  // namespace
