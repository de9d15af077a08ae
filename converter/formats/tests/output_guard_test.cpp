// The inputs of a batch as the outputs see them: a name is an input's when
// it names the same file, or the same name in the same folder without
// regard to case (the file search matches names so).
#include "converter/formats/output_guard.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

TEST(OutputGuard, AnInputIsKnownUnderEverySpellingOfItsNameInItsFolder) {
  char pattern[] = "/tmp/voka-guard-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  fs::create_directories(dir + "/sub");
  std::ofstream(dir + "/a.sdf") << "x";
  std::ofstream(dir + "/b.sdf") << "y";
  FyBatchBegin({dir + "/a.sdf"});
  struct Case {
    std::string path;
    int input;
  } cases[] = {
      {dir + "/a.sdf", 1},  {dir + "/A.SDF", 1},     {dir + "/sub/../a.SDF", 1},
      {dir + "/b.sdf", 0},  {dir + "/sub/a.sdf", 0}, {dir + "/a.sdf.bak", 0},
      {dir + "/", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FyNamesBatchInput(c.path), c.input) << c.path;
  // The input itself is another matter: an output "A.SDF" is another file.
  EXPECT_EQ(FyIsBatchInput(dir + "/A.SDF"), 0);
  // A dashed name skips existing files, but for one the caller replaces.
  std::ofstream(dir + "/A-1.SDF") << "z";
  EXPECT_EQ(FyFreeDashedName(dir + "/A.SDF"), dir + "/A-2.SDF");
  std::ofstream(dir + "/A-2.SDF") << "z";
  EXPECT_EQ(FyFreeDashedName(dir + "/A.SDF", dir + "/A-2.SDF"), dir + "/A-2.SDF");
  // What the batch wrote is known by the file alone.
  FyNoteWritten(dir + "/b.sdf");
  EXPECT_EQ(FyWrittenByBatch(dir + "/B.SDF"), 0);
  FyBatchBegin({});
  EXPECT_EQ(FyNamesBatchInput(dir + "/A.SDF"), 0);
  fs::remove_all(dir);
}

}  // namespace
