// The report tool run as its users run it, on files it cannot use.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ReportRun {
  int status = -1;
  std::string out, err;
};

ReportRun Report(const std::string& path) {
  fs::path errFile = fs::temp_directory_path() / ("rxmap_report_err_" + std::to_string(::getpid()));
  std::string command = std::string("'") + RXMAP_REPORT_PATH + "' '" + path + "' 2>'" + errFile.string() + "'";
  ReportRun r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  fs::remove(errFile);
  return r;
}

class RxmapReport : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("rxmap_report_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const char* name, const std::string& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::string Reactions(int n) {
    std::ifstream in(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = 0;
    for (int k = 0; k <= n; ++k) end = all.find("$RXN", end + 1);
    return all.substr(0, end);
  }
};

TEST_F(RxmapReport, FilesWithoutAReactionFailAndSayWhy) {
  std::mt19937 random(7);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::ifstream sd(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
  std::string sdf((std::istreambuf_iterator<char>(sd)), std::istreambuf_iterator<char>());
  const std::pair<std::string, const char*> cases[] = {
      {Write("empty.rdf", ""), "no readable reaction"},
      {Write("random.rdf", noise), "no readable reaction"},
      {dir.string(), "is a directory"},
      {Write("molecules.sdf", sdf.substr(0, 20000)), "no readable reaction"},
      {(dir / "missing.rdf").string(), "cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ReportRun r = Report(c.first);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.second), std::string::npos) << r.err;
  }
}

TEST_F(RxmapReport, ADamagedEntryIsNamedCountedAndLeftOutOfTheComparison) {
  std::string text = Reactions(3);
  // The first molecule of the first entry loses its end line.
  size_t cut = text.find("M  END");
  ASSERT_NE(cut, std::string::npos);
  text.erase(cut, 7);
  ReportRun r = Report(Write("damaged.rdf", text));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("entry 1 (line 4) skipped: molecule 1 damaged"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("entries skipped (could not be read): 1"), std::string::npos) << r.out;
  // The two whole entries are still compared with their own references.
  EXPECT_NE(r.out.find("compared: 2"), std::string::npos) << r.out;
}

TEST_F(RxmapReport, AWholeFileSkipsNothing) {
  ReportRun r = Report(Write("three.rdf", Reactions(3)));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_NE(r.out.find("entries skipped (could not be read): 0"), std::string::npos) << r.out;
}

// The maps file holds one reaction per compared product record with our
// maps in the atom lines' map columns: read back by the tool, every record
// maps as before and so agrees with the maps the file now holds.
TEST_F(RxmapReport, AWrittenMapsFileReadsBackAsItsOwnReference) {
  std::string written = (dir / "ours.rdf").string();
  ReportRun first = Report(Write("three.rdf", Reactions(3)) + "' --write '" + written);
  ASSERT_EQ(first.status, 0) << first.err;
  // Only the product records compared with the file's own are written.
  std::string compared = "compared: ";
  size_t at = first.out.find(compared);
  ASSERT_NE(at, std::string::npos) << first.out;
  int n = std::atoi(first.out.c_str() + at + compared.size());
  ASSERT_GT(n, 2) << first.out;
  ReportRun again = Report(written);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(again.err.empty()) << again.err;
  std::string count = std::to_string(n);
  EXPECT_NE(again.out.find("product records: " + count + ", mapped without error: "), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("compared: " + count + "\n"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("bond edits equal to the reference: " + count + " of " + count + " "), std::string::npos)
      << again.out;
}

TEST_F(RxmapReport, AMapsFileThatCannotBeWrittenFails) {
  // /dev/full takes the file but refuses every byte, as a full disk does.
  ReportRun r = Report(Write("three.rdf", Reactions(3)) + "' --write '/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("rxmap-report: cannot write /dev/full: No space left on device"), std::string::npos) << r.err;
}

}  // namespace
