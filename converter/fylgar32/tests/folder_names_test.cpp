// The folder named in /F: is the folder converted, byte for byte: a name
// that is not UTF-8 (Latin-1 "caf\xe9") is not re-encoded into its UTF-8
// twin ("café"), which may exist beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_replay.h"

namespace {
namespace fs = std::filesystem;

TEST(FolderNames, ALatin1FolderIsConvertedNotItsUtf8Twin) {
  ProgramDir p;
  const std::string latin1 = p.Data("caf\xe9"), utf8 = p.Data("caf\xc3\xa9");
  fs::create_directory(latin1);
  fs::create_directory(utf8);
  p.Write(latin1 + "/a.ros", "1-2-3");
  p.Write(utf8 + "/b.ros", "1-2=3");
  BatchRun r = RunBatch(p, "ROS", "MOL", latin1 + "/*.ros");
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("  1.  " + latin1 + "/a.ros"), std::string::npos) << r.log;
  EXPECT_TRUE(fs::exists(latin1 + "/a.MOL"));
  EXPECT_FALSE(fs::exists(utf8 + "/b.MOL"));
  // The same folder without its UTF-8 twin.
  fs::remove_all(utf8);
  fs::remove(latin1 + "/a.MOL");
  r = RunBatch(p, "ROS", "MOL", latin1 + "/*.ros");
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_TRUE(fs::exists(latin1 + "/a.MOL"));
}

}  // namespace
