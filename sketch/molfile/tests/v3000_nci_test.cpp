// The 200 NCI structures (an SD file another toolkit wrote) taken into
// sketches through V3000 bodies, written back as V3000 molfiles, compared
// with RDKit (Debian python3-rdkit, installed by the set-up script) against
// the original records, and read back to the same atoms and bonds.
#include "sketch/chem/perception/element_table.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/tests/v3000_sketch_compare.h"
#include "sketch/molfile/tests/v3000_nci_records.h"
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

TEST(V3000Nci, RecordsKeepTheirStructureThroughV3000) {
  ASSERT_EQ(access(kPython, X_OK), 0) << kPython << " is missing; scripts/setup.sh installs python3-rdkit";
  std::string sd = std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf";
  std::vector<std::string> records = SplitSdRecords(sd);
  ASSERT_EQ(records.size(), 200u);
  fs::path dir = fs::temp_directory_path() / ("voka_v3000_nci_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> written;
  for (size_t n = 0; n < records.size(); ++n) {
    std::string body = V2000RecordToV3000Body(records[n]);
    ASSERT_FALSE(body.empty()) << "record " << n + 1;
    FILE* in = std::tmpfile();
    std::fputs(body.c_str(), in);
    std::rewind(in);
    int32_t error = 0;
    uint32_t missing = 0;
    Sketch* first = ReadSketchV3000(in, &missing, &error);
    std::fclose(in);
    ASSERT_NE(first, nullptr) << "record " << n + 1 << " error " << error;
    std::string path = (dir / ("r" + std::to_string(n + 1) + ".mol")).string();
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("record\n  VOKA\n\n", out);
    EXPECT_EQ(WriteSketchV3000(first, out), 1) << "record " << n + 1;
    std::fclose(out);
    written.push_back(path);
    FILE* back = std::fopen(path.c_str(), "r");
    Sketch* second = ReadBodyFile(back, &error);
    std::fclose(back);
    ASSERT_NE(second, nullptr) << "record " << n + 1 << " error " << error;
    EXPECT_EQ(CompareAtomsAndBonds(first, second, 1e-4), "") << "record " << n + 1;
    DisposeSketch(second);
    DisposeSketch(first);
  }
  std::string cmd = std::string(kPython) + " '" + VOKA_SOURCE_ROOT + "/converter/fylgar32/tests/rdkit_compare.py' '" +
                    sd + "'";
  for (const std::string& p : written) cmd += " '" + p + "'";
  cmd += " 2>&1";
  std::string report;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) report += buf;
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
  if (std::getenv("VOKA_KEEP_V3000_NCI") == nullptr) fs::remove_all(dir);
}

}  // namespace
