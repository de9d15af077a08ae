// No conversion writes over a file it reads, and a batch never replaces a
// file it wrote itself: through the program's command line and through
// the batch entry point that the menus and the DDE "file" command call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/out_file.h"
#include "converter/fylgar32/batch_conversion.h"
#include "converter/formats/tests/test_env.h"
#include "converter/store/message_boxes.h"
#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

std::string Records(int n, const std::string& name) {
  std::string sd;
  for (int i = 0; i < n; ++i) sd += SmallMolfile(name) + "$$$$\n";
  return sd;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(OutputSafety, SdToSdNamesOnlyTheCollectionInTheLog) {
  // The collection takes the first file's name with the format's extension;
  // "a.SDF" names the input a.sdf to the file search, which ignores case,
  // so the collection is "a-1.SDF". No other output name is written or
  // logged.
  ProgramDir p;
  p.Write(p.Data("a.sdf"), Records(1, "a"));
  p.Write(p.Data("b.sdf"), Records(2, "b"));
  EXPECT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("*.sdf")}), 0);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("SD File: " + p.Data("a-1.SDF")), std::string::npos) << log;
  EXPECT_EQ(log.find("        => "), std::string::npos) << log;
  EXPECT_EQ(Count(ProgramDir::Read(p.Data("a-1.SDF")), "$$$$\n"), 3u);
  EXPECT_FALSE(fs::exists(p.Data("a.SDF")));
  EXPECT_EQ(ProgramDir::Read(p.Data("a.sdf")), Records(1, "a"));
}

TEST(OutputSafety, SdToSdOverOneFileKeepsTheInputAndCollectsBeside) {
  ProgramDir p;
  std::string input = Records(3, "cs");
  p.Write(p.Data("CS.SDF"), input);
  EXPECT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("CS.SDF")}), 0);
  EXPECT_EQ(ProgramDir::Read(p.Data("CS.SDF")), input);
  std::string collection = ProgramDir::Read(p.Data("CS-1.SDF"));
  EXPECT_EQ(Count(collection, "$$$$\n"), 3u);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log")).find("SD File: " + p.Data("CS-1.SDF")),
            std::string::npos);
  // The first free name is taken; the file already there is left alone.
  fs::remove(p.Data("CS-1.SDF"));
  p.Write(p.Data("CS-1.SDF"), "earlier work\n");
  EXPECT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("CS.SDF")}), 0);
  EXPECT_EQ(ProgramDir::Read(p.Data("CS.SDF")), input);
  EXPECT_EQ(ProgramDir::Read(p.Data("CS-1.SDF")), "earlier work\n");
  EXPECT_EQ(Count(ProgramDir::Read(p.Data("CS-2.SDF")), "$$$$\n"), 3u);
}

TEST(OutputSafety, MolToMolOverOneFileFailsAndKeepsTheInput) {
  ProgramDir p;
  std::string aspirin = SmallMolfile("aspirin");
  p.Write(p.Data("ASPIRIN.MOL"), aspirin);
  EXPECT_EQ(p.Run({"/I:MOL", "/O:MOL", "/F:" + p.Data("ASPIRIN.MOL")}), 1);
  EXPECT_EQ(ProgramDir::Read(p.Data("ASPIRIN.MOL")), aspirin);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log"))
                .find("=>   (" + p.Data("ASPIRIN.MOL") + ") Output file is the input file.\r\n"),
            std::string::npos);
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(p.Data(""))) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"ASPIRIN.MOL"});
}

// The same batch run in-process, as the menus and the DDE server run it,
// with the boxes answered by the test.
int g_answer = 0;
std::vector<std::string> g_boxes;
int Box(const char* title, const char* text, unsigned) {
  g_boxes.push_back(std::string(title) + ": " + text);
  return g_answer;
}

class BatchTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    g_boxes.clear();
    g_answer = 0;
  }
  void TearDown() override {
    fyfmt::SetWriteLimitForTest(-1);
    FySetBoxAnswerForTest(nullptr);
    FormatsTest::TearDown();
  }
  std::string Read(const std::string& name) const { return FormatsTest::Read(File(name)); }
  int Batch(uint16_t in, uint16_t out, const std::string& mask) {
    FyConfigSetInt("INPUT", in);
    FyConfigSetInt("OUTPUT", out);
    FyConvertBatch(File(mask).c_str(), 1);
    return FyBatchSucceeded();
  }
};

TEST_F(BatchTest, SdToSdThroughTheBatchEntryPointKeepsTheInput) {
  std::string input = Records(2, "x");
  Write("CS.SDF", input);
  EXPECT_EQ(Batch(FY_SD, FY_SD, "CS.SDF"), 1);
  EXPECT_EQ(Read("CS.SDF"), input);
  EXPECT_EQ(FyState().collection, File("CS-1.SDF"));
  EXPECT_EQ(Count(Read("CS-1.SDF"), "$$$$\n"), 2u);
}

// The batch appends every record through the one collection file it holds
// open: a write that fails mid-batch leaves the file at its last whole
// record, and no temporary file is left beside it.
TEST_F(BatchTest, FullDiskMidBatchLeavesTheCollectionAtItsLastWholeRecord) {
  Write("CS.SDF", Records(3, "x"));
  ASSERT_EQ(Batch(FY_SD, FY_SD, "CS.SDF"), 1);
  std::string whole = Read("CS-1.SDF");
  ASSERT_EQ(Count(whole, "$$$$\n"), 3u);
  long record = static_cast<long>(whole.size() / 3);  // with its "$$$$"
  std::filesystem::remove(File("CS-1.SDF"));
  auto listing = [this] {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> before = listing();
  // Building a record and appending it each take its length from the
  // limit: the first record fits, the second's append does not.
  fyfmt::SetWriteLimitForTest(2 * record + record / 2);
  EXPECT_EQ(Batch(FY_SD, FY_SD, "CS.SDF"), 0);
  fyfmt::SetWriteLimitForTest(-1);
  EXPECT_EQ(Read("CS-1.SDF"), whole.substr(0, static_cast<size_t>(record)));
  before.push_back("CS-1.SDF");
  std::sort(before.begin(), before.end());
  EXPECT_EQ(listing(), before);
}

// A full disk is named as the reason of the failed write.
TEST_F(BatchTest, FullDiskGivesTheSystemsReason) {
  Write("a.mol", SmallMolfile("a"));
  fyfmt::SetWriteLimitForTest(20);
  EXPECT_EQ(Batch(FY_MOL, FY_SKC, "a.mol"), 0);
  fyfmt::SetWriteLimitForTest(-1);
  EXPECT_EQ(FyState().status, "Error writing the QEL SKC file: No space left on device.");
  EXPECT_FALSE(fs::exists(File("a.SKC")));
}

TEST_F(BatchTest, SameFileUnderAnotherSpellingIsNotWrittenOver) {
  // "b.MOL" resolves to "b.mol", as a case-insensitive lookup would; a
  // mask matching "a.mol" and "A.MOL" reads both.
  std::string b = SmallMolfile("b"), a = SmallMolfile("a"), upper = SmallMolfile("A", "N");
  Write("b.mol", b);
  fs::create_symlink("b.mol", File("b.MOL"));
  EXPECT_EQ(Batch(FY_MOL, FY_MOL, "b.mol"), 0);
  EXPECT_EQ(Read("b.mol"), b);
  EXPECT_TRUE(fs::is_symlink(File("b.MOL")));
  fs::remove(File("b.MOL"));
  fs::remove(File("b.mol"));

  Write("a.mol", a);
  Write("A.MOL", upper);
  EXPECT_EQ(Batch(FY_MOL, FY_MOL, "*.mol"), 0);
  EXPECT_EQ(Read("a.mol"), a);
  EXPECT_EQ(Read("A.MOL"), upper);
  EXPECT_EQ(FyLastBatch().tried, 2);
}

// A same-format batch would write "1.MOL" beside "1.mol", and the next run
// over "*.mol" (the search ignores case) would read it as an input: the
// file is refused and nothing is written, run after run. Another output
// format, or a single conversion, writes as before.
TEST_F(BatchTest, SameFormatOutputBesideItsInputIsRefused) {
  std::string one = SmallMolfile("one");
  Write("1.mol", one);
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Batch(FY_MOL, FY_MOL, "*.mol"), 0);
    EXPECT_EQ(FyLastBatch().tried, 1);
    EXPECT_EQ(FyLastBatch().converted, 0);
    EXPECT_EQ(FyState().status, "Output file has the name of an input file.");
    EXPECT_FALSE(Exists(File("1.MOL")));
    EXPECT_EQ(Read("1.mol"), one);
  }
  EXPECT_EQ(Batch(FY_MOL, FY_MOL, "1.mol"), 0);
  EXPECT_FALSE(Exists(File("1.MOL")));
  EXPECT_EQ(Batch(FY_MOL, FY_TGF, "*.mol"), 1);
  EXPECT_TRUE(Exists(File("1.TGF")));
  std::string name;
  FyConfigSetInt("OUTPUT", FY_MOL);
  EXPECT_EQ(FyConvertOneFile(File("1.mol").c_str(), &name), 1) << FyState().status;
  EXPECT_TRUE(Exists(File("1.MOL")));
}

TEST_F(BatchTest, ExistingOutputFollowsOverwriteAndTheAnswer) {
  Write("x.mol", SmallMolfile("x"));
  ASSERT_EQ(Batch(FY_MOL, FY_SKC, "x.mol"), 1);
  fs::remove(File("x.mol"));
  struct Case {
    int overwrite;
    bool box;  // false: nobody answers
    int answer;
    bool replaced;
  } cases[] = {
      {1, true, kFyIdNo, true},    // OVERWRITE=1 asks nothing
      {0, true, kFyIdYes, true},
      {0, true, kFyIdNo, false},
      {0, false, 0, false},        // headless: the safe default keeps it
  };
  for (const Case& c : cases) {
    Write("x.MOL", "the user's own file\n");
    FyConfigSetInt("OVERWRITE", c.overwrite);
    g_boxes.clear();
    g_answer = c.answer;
    FySetBoxAnswerForTest(c.box ? Box : nullptr);
    int ok = Batch(FY_SKC, FY_MOL, "x.SKC");
    EXPECT_EQ(ok, c.replaced ? 1 : 0);
    EXPECT_EQ(Read("x.MOL") == "the user's own file\n", !c.replaced) << c.overwrite << c.answer;
    EXPECT_EQ(g_boxes.size(), c.box && c.overwrite == 0 ? 1u : 0u);
    if (!c.replaced) {
      EXPECT_NE(Read("fy.log").find(File("x.MOL") + " kept: not overwritten."),
                std::string::npos);
      EXPECT_NE(Read("fy.log").find(") File not overwritten."), std::string::npos);
    }
  }
}

TEST_F(BatchTest, CollectionKeptWhenNobodyAnswersGetsTheRecordsAppended) {
  Write("first.mol", SmallMolfile("one"));
  Write("first.SDF", "old record\n$$$$\n");
  FyConfigSetInt("OVERWRITE", 0);
  EXPECT_EQ(Batch(FY_MOL, FY_SD, "*.mol"), 1);
  std::string sd = Read("first.SDF");
  EXPECT_EQ(sd.rfind("old record\n$$$$\none\n", 0), 0u);
  EXPECT_NE(Read("fy.log").find("kept: not overwritten; the records are appended."),
            std::string::npos);
}

TEST_F(BatchTest, TwoInputsWithOneStemGoToTwoOutputs) {
  Write("a.mol", SmallMolfile("a"));
  ASSERT_EQ(Batch(FY_MOL, FY_TGF, "a.mol"), 1);
  fs::rename(File("a.TGF"), File("a.tgf"));
  Write("a.MOL", SmallMolfile("A", "N"));
  EXPECT_EQ(Batch(FY_AUTO, FY_SKC, "a.*"), 1);
  EXPECT_EQ(FyLastBatch().converted, 3);
  EXPECT_TRUE(fs::exists(File("a.SKC")));
  EXPECT_TRUE(fs::exists(File("a1.SKC")));
  EXPECT_TRUE(fs::exists(File("a2.SKC")));
  std::string log = Read("fy.log");
  EXPECT_NE(log.find("        => " + File("a1.SKC") + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("        => " + File("a2.SKC") + "\r\n"), std::string::npos);
}

TEST_F(BatchTest, LogNamesTheFileOfEachRecordAndCountsThem) {
  Write("two.sdf", Records(2, "same"));
  EXPECT_EQ(Batch(FY_SD, FY_MOL, "two.sdf"), 1);
  std::string log = Read("fy.log");
  EXPECT_NE(log.find("        SD #1 => same.MOL\r\n        SD #2 => same1.MOL\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("Converted 1 of 1 files; records: 2 read, 2 written, 0 failed."),
            std::string::npos);
}

}  // namespace
