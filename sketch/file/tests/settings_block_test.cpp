// The drawing settings block in front of a binary sketch file: written and
// read through the installed settings routines only while the switch is
// on, by both writers and both readers.
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/sketch_file_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int g_writes = 0;
int g_reads = 0;
int g_consumed = 0;

// A block of the version record alone, as the program writes it.
int WriteBlock() {
  ++g_writes;
  PackTag(122);
  PackByte(5);
  PackTag(20);
  return PackDataLength();
}

int ReadBlock() {
  ++g_reads;
  if (UnpackTag() != 122) return 0;
  UnpackByte();
  if (UnpackTag() != 20) return 0;
  ++g_consumed;
  return 1;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

class SettingsBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    g_writes = g_reads = g_consumed = 0;
    SketchFileSettingsServices services;
    services.writeBlock = WriteBlock;
    services.readBlock = ReadBlock;
    SetSketchFileSettingsServices(&services);
  }
  void TearDown() override {
    SetSettingsTravelWithFile(0);
    SetSketchFileSettingsServices(nullptr);
  }
  std::string Path(const char* name) const { return home_.path() + "/" + name; }
  TempHome home_;
};

TEST_F(SettingsBlock, TravelsOnlyWhileTheSwitchIsOnThroughEveryWriterAndReader) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 3);
  ASSERT_EQ(SaveSketchFileBuffered(s, Path("plain.skc").c_str()), 1);
  ASSERT_EQ(SaveSketchFileStream(s, Path("plain-streamed.skc").c_str()), 1);
  EXPECT_EQ(g_writes, 0);
  SetSettingsTravelWithFile(1);
  ASSERT_EQ(SaveSketchFileBuffered(s, Path("buffered.skc").c_str()), 1);
  ASSERT_EQ(SaveSketchFileStream(s, Path("streamed.skc").c_str()), 1);
  EXPECT_EQ(g_writes, 2);
  SetSettingsTravelWithFile(0);
  // Both files begin with the block, then the sketch as the plain file
  // holds it.
  const char* pairs[][2] = {{"buffered.skc", "plain.skc"}, {"streamed.skc", "plain-streamed.skc"}};
  for (const auto& pair : pairs) {
    const char* name = pair[0];
    std::vector<uint8_t> plain = ReadAll(Path(pair[1]));
    std::vector<uint8_t> bytes = ReadAll(Path(name));
    ASSERT_GT(bytes.size(), plain.size()) << name;
    EXPECT_EQ(bytes[0], 122) << name;
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.end() - static_cast<long>(plain.size()))) << name;
  }

  // Without the switch the sketch reader skips the block itself.
  SketchHolder skipped(ReadSketchFileEx(Path("buffered.skc").c_str(), kQELDirDocument));
  ASSERT_NE(skipped.s, nullptr);
  EXPECT_EQ(g_reads, 0);
  // With it, the block is the settings reader's, in memory and from the file.
  SetSettingsTravelWithFile(1);
  SketchHolder buffered(ReadSketchFileBuffered(Path("streamed.skc").c_str(), kQELDirDocument));
  SketchHolder streamed(ReadSketchFileStream(Path("buffered.skc").c_str(), kQELDirDocument));
  ASSERT_NE(buffered.s, nullptr);
  ASSERT_NE(streamed.s, nullptr);
  EXPECT_EQ(g_consumed, 2);
  EXPECT_EQ(buffered->itemCount, skipped->itemCount);
  EXPECT_EQ(streamed->itemCount, skipped->itemCount);
  // A file without a block is read from its start.
  g_reads = 0;
  SketchHolder fromBuffer(ReadSketchFileBuffered(Path("plain.skc").c_str(), kQELDirDocument));
  SketchHolder fromFile(ReadSketchFileStream(Path("plain.skc").c_str(), kQELDirDocument));
  ASSERT_NE(fromBuffer.s, nullptr);
  ASSERT_NE(fromFile.s, nullptr);
  EXPECT_EQ(g_reads, 2);
  EXPECT_EQ(fromFile->itemCount, skipped->itemCount);
}

TEST_F(SettingsBlock, WithoutInstalledRoutinesNothingTravels) {
  SetSketchFileSettingsServices(nullptr);
  SketchHolder s(NewSketch(8));
  AddChain(s, 2);
  SetSettingsTravelWithFile(1);
  ASSERT_EQ(SaveSketchFile(s, Path("none.skc").c_str()), 1);
  EXPECT_NE(ReadAll(Path("none.skc"))[0], 122);
  SketchHolder back(ReadDrawSketch(Path("none.skc").c_str()));
  EXPECT_NE(back.s, nullptr);
}

}  // namespace
