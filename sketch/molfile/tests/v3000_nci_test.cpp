// The 200 NCI structures (an SD file another toolkit wrote) taken into
// sketches through V3000 bodies, written back as V3000 molfiles, compared
// with RDKit (Debian python3-rdkit, installed by the set-up script) against
// the original records, and read back to the same atoms and bonds.
#include "sketch/chem/perception/element_table.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/tests/v3000_sketch_compare.h"
#include "sketch/molfile/tests/v3000_nci_records.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/v3000_sketch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* kPython = "/usr/bin/python3";

Sketch* ReadBodyFile(FILE* f, int32_t* error) {
  char line[256];
  // Header lines and the counts line come before the body.
  for (int k = 0; k < 4; ++k) {
    if (!std::fgets(line, sizeof line, f)) return nullptr;
  }
  uint32_t missing = 0;
  return ReadSketchV3000(f, &missing, error);
}

// Runs the comparison script over the written files; its output goes to
// *report.
int CompareWithRdkit(const std::string& sd, const std::vector<std::string>& written, std::string* report) {
  std::string cmd = std::string(kPython) + " '" + VOKA_SOURCE_ROOT + "/converter/fylgar32/tests/rdkit_compare.py' '" +
                    sd + "'";
  for (const std::string& p : written) cmd += " '" + p + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) *report += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each first read written as a V3000 molfile, read back through the V3000
// reader to the same atoms and bonds, and all compared with RDKit against
// the original records.
void WriteCompareAndReadBack(const std::string& sd, const std::vector<Sketch*>& firsts, const char* tag) {
  fs::path dir = fs::temp_directory_path() / ("voka_v3000_nci_" + std::string(tag) + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> written;
  for (size_t n = 0; n < firsts.size(); ++n) {
    std::string path = (dir / ("r" + std::to_string(n + 1) + ".mol")).string();
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("record\n  VOKA\n\n", out);
    EXPECT_EQ(WriteSketchV3000(firsts[n], out), 1) << tag << " record " << n + 1;
    std::fclose(out);
    written.push_back(path);
    FILE* back = std::fopen(path.c_str(), "r");
    int32_t error = 0;
    Sketch* second = ReadBodyFile(back, &error);
    std::fclose(back);
    ASSERT_NE(second, nullptr) << tag << " record " << n + 1 << " error " << error;
    EXPECT_EQ(CompareAtomsAndBonds(firsts[n], second, 1e-4), "") << tag << " record " << n + 1;
    DisposeSketch(second);
  }
  std::string report;
  EXPECT_EQ(CompareWithRdkit(sd, written, &report), 0) << tag << "\n" << report;
  if (std::getenv("VOKA_KEEP_V3000_NCI") == nullptr) fs::remove_all(dir);
}

class V3000Nci : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(kPython, X_OK), 0) << kPython << " is missing; scripts/setup.sh installs python3-rdkit";
    sd_ = std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf";
    records_ = SplitSdRecords(sd_);
    ASSERT_EQ(records_.size(), 200u);
  }
  void TearDown() override {
    for (Sketch* s : firsts_) DisposeSketch(s);
  }
  std::string sd_;
  std::vector<std::string> records_;
  std::vector<Sketch*> firsts_;
};

// The records as V3000 bodies (same atoms and bonds) read by the V3000
// reader.
TEST_F(V3000Nci, RecordsReadAsV3000KeepTheirStructure) {
  for (size_t n = 0; n < records_.size(); ++n) {
    std::string body = V2000RecordToV3000Body(records_[n]);
    ASSERT_FALSE(body.empty()) << "record " << n + 1;
    FILE* in = fmemopen(const_cast<char*>(body.data()), body.size(), "r");
    int32_t error = 0;
    uint32_t missing = 0;
    Sketch* first = ReadSketchV3000(in, &missing, &error);
    std::fclose(in);
    ASSERT_NE(first, nullptr) << "record " << n + 1 << " error " << error;
    firsts_.push_back(first);
  }
  WriteCompareAndReadBack(sd_, firsts_, "v3000");
}

// The original V2000 records read by the molfile reader.
TEST_F(V3000Nci, RecordsReadAsV2000KeepTheirStructure) {
  for (size_t n = 0; n < records_.size(); ++n) {
    FILE* in = fmemopen(const_cast<char*>(records_[n].data()), records_[n].size(), "r");
    Sketch* first = ReadMolfileStream(in, 0);
    std::fclose(in);
    ASSERT_NE(first, nullptr) << "record " << n + 1;
    firsts_.push_back(first);
  }
  WriteCompareAndReadBack(sd_, firsts_, "v2000");
}

}  // namespace
