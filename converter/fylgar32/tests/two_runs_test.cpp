// Two runs of fylgar32 at once, in one data folder or with one program
// folder: the second run never interleaves its output with the first's and
// never meets a half-written FY.CFG. The test itself is the first run where
// it holds a lock; the runs are synchronised by the locks, never by time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

// An exclusive lock on a file, as another run holds it while writing.
class HeldBy {
 public:
  explicit HeldBy(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT, 0666);
    locked_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldBy() {
    if (fd_ >= 0) close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

TEST(TwoRuns, LogOfAnotherRunIsLeftAloneAndNothingIsConverted) {
  ProgramDir p;
  p.Write(p.Data("a.mol"), SmallMolfile("a"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("none.mol")}), 1);  // FY.CFG exists
  p.Write(p.Prog("fy.log"), "the other run's log\n");
  HeldBy other(p.Prog("fy.log"));
  ASSERT_TRUE(other.locked());
  // The refused run names other formats and another data folder: none of
  // it reaches FY.CFG.
  std::string cfg = ProgramDir::Read(p.Prog("FY.CFG"));
  fs::create_directories(p.root() + "/other");
  p.Write(p.root() + "/other/b.sdf", "");
  EXPECT_EQ(p.Run({"/I:SD", "/O:TGF", "/F:" + p.root() + "/other/*.sdf"}), 1);
  EXPECT_EQ(ProgramDir::Read(p.Prog("fy.log")), "the other run's log\n");
  EXPECT_FALSE(fs::exists(p.Data("a.SKC")));
  EXPECT_EQ(ProgramDir::Read(p.Prog("FY.CFG")), cfg);
}

TEST(TwoRuns, CollectionOfAnotherRunIsLeftAlone) {
  ProgramDir p;
  p.Write(p.Data("first.mol"), SmallMolfile("one"));
  p.Write(p.Data("first.SDF"), "a record of the other run\n$$$$\n");
  HeldBy other(p.Data("first.SDF"));
  ASSERT_TRUE(other.locked());
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SD", "/F:" + p.Data("*.mol")}), 1);
  EXPECT_EQ(ProgramDir::Read(p.Data("first.SDF")), "a record of the other run\n$$$$\n");
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log"))
                .find("The SD file " + p.Data("first.SDF") + " is in use by another conversion."),
            std::string::npos);
}

TEST(TwoRuns, ConfigurationIsNeverSeenHalfWritten) {
  ProgramDir p;
  const int runs = 4;
  for (int i = 0; i < runs; ++i) {
    fs::create_directories(p.root() + "/d" + std::to_string(i));
    p.Write(p.root() + "/d" + std::to_string(i) + "/x.mol", SmallMolfile("x"));
  }
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.root() + "/d0/x.mol"}), 0);
  std::vector<pid_t> started;
  for (int i = 0; i < runs; ++i) {
    started.push_back(ProgramDir::Start(
        {p.Prog("fylgar32"), "/O:TGF", "/F:" + p.root() + "/d" + std::to_string(i) + "/*.mol"}));
  }
  // Read FY.CFG for as long as the runs are writing it: each read is a
  // whole file, ending with its last line and holding every key.
  int reads = 0;
  bool running = true;
  std::vector<int> exits(runs, -1);
  while (running) {
    std::string cfg = ProgramDir::Read(p.Prog("FY.CFG"));
    ASSERT_FALSE(cfg.empty());
    ASSERT_EQ(cfg.back(), '\n') << cfg;
    for (const char* key : {"INPUT=", "OUTPUT=", "OVERWRITE=", "PROGPATH=", "DATAPATH="}) {
      ASSERT_NE(cfg.find(key), std::string::npos) << key << " in " << cfg;
    }
    ++reads;
    running = false;
    for (int i = 0; i < runs; ++i) {
      if (started[i] <= 0 || exits[i] >= 0) continue;
      int status = 0;
      pid_t done = waitpid(started[i], &status, WNOHANG);
      if (done == 0) {
        running = true;
      } else if (done == started[i] && WIFEXITED(status)) {
        exits[i] = WEXITSTATUS(status);
      }
    }
  }
  EXPECT_GT(reads, 0);
  // They share one log: a run that found it in use converted nothing and
  // said so; the others converted their file.
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_EQ(log.rfind("Converting all files matching ", 0), 0u);
  EXPECT_EQ(log.substr(log.size() - 29), "\r\n*** End of conversion ***\r\n");
  int converted = 0;
  for (int i = 0; i < runs; ++i) {
    bool made = fs::exists(p.root() + "/d" + std::to_string(i) + "/x.TGF");
    EXPECT_EQ(exits[i], made ? 0 : 1) << i;
    converted += made;
  }
  EXPECT_GE(converted, 1);
}

// Run twice with *.sdf, the second run leaves the first run's collection
// out of its inputs: the collection it writes again holds the two inputs'
// records, not four. Named on its own, the collection is read.
TEST(TwoRuns, SecondRunWithTheSameWildcardLeavesTheFirstRunsCollectionOut) {
  ProgramDir p;
  for (const char* name : {"a", "b"}) {
    std::string mol = SmallMolfile(name);
    p.Write(p.Data(std::string(name) + ".sdf"), mol + "$$$$\n");
  }
  auto collections = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(p.root() + "/data")) {
      std::string n = e.path().filename().string();
      if (n != "a.sdf" && n != "b.sdf") out.push_back(n);
    }
    return out;
  };
  auto records = [](const std::string& text) {
    int n = 0;
    for (size_t at = text.find("$$$$"); at != std::string::npos; at = text.find("$$$$", at + 4)) ++n;
    return n;
  };
  ASSERT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("*.sdf")}), 0);
  std::vector<std::string> first = collections();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(records(ProgramDir::Read(p.Data(first[0]))), 2);
  ASSERT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("*.sdf")}), 0);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("Converted 2 of 2 files"), std::string::npos) << log;
  EXPECT_NE(log.find("Not converted, the last conversion's output: " + p.Data(first[0])), std::string::npos) << log;
  EXPECT_EQ(collections(), first);
  EXPECT_EQ(records(ProgramDir::Read(p.Data(first[0]))), 2);
  // Named without a wildcard, the collection is an input like any other.
  ASSERT_EQ(p.Run({"/I:SD", "/O:MOL", "/F:" + p.Data(first[0])}), 0);
  log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find(p.Data(first[0]) + "  (SD File converted 2 molecules.)"), std::string::npos) << log;
}

}  // namespace
