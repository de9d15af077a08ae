/*
 * Checks reading and writing through FileBuffer handles, which put a cache over a FILE or work
 * directly on a block of memory. A buffer is registered, used through the Hb calls and
 * unregistered, and for a written file the unregistering is what brings out the last bytes and
 * tells of errors. The table of buffers is shared by the whole program, so the fixture empties it
 * around each test.
 */
#include "converter/store/file_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "converter/store/messages.h"
#include "test_dir.h"

namespace {

class FileBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { HbClearAll(); }
  // Unregistering a buffer does not close its FILE, so the handle is kept here for TearDown.
  FILE* Open(const std::string& bytes) {
    FILE* f = std::fopen(dir_.Write("in.bin", bytes).c_str(), "rb");
    files_.push_back(f);
    return f;
  }
  void TearDown() override {
    // Buffers are dropped before their files are closed, so that none is left pointing at a closed
    // FILE.
    HbClearAll();
    for (FILE* f : files_) std::fclose(f);
  }
  TestDir dir_;
  std::vector<FILE*> files_;
};

TEST_F(FileBufferTest, ReadBufferEndsAtTheFileLength) {
  FileBuffer* b = HbRegisterFileBuffer(Open(std::string(100, 'x')), 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->cache_size, 100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(HbGetByte(b), 'x');
  EXPECT_EQ(HbGetByte(b), -1);
  EXPECT_EQ(HbLength(b), 100u);
}

TEST_F(FileBufferTest, EmptyFileCannotBeRegisteredForReading) {
  // A caller gets null here and not a buffer that is already at its end, so the result must be
  // checked even when the file opened.
  EXPECT_EQ(HbRegisterFileBuffer(Open(""), 1), nullptr);
}

TEST_F(FileBufferTest, LinesEndAtLfCrLfOrALoneCr) {
  // CR LF has to count as one ending, or an empty line would appear between CD and EF. The last
  // line has no ending and is still delivered before -1.
  FileBuffer* b = HbRegisterFileBuffer(Open("AB\rCD\r\nEF"), 1);
  char line[16];
  ASSERT_EQ(HbReadLine(b, line, 15), 2);
  EXPECT_STREQ(line, "AB");
  ASSERT_EQ(HbReadLine(b, line, 15), 2);
  EXPECT_STREQ(line, "CD");
  ASSERT_EQ(HbReadLine(b, line, 15), 2);
  EXPECT_STREQ(line, "EF");
  EXPECT_EQ(HbReadLine(b, line, 15), -1);
}

TEST_F(FileBufferTest, LongLinesAreCutAndTheRestDropped) {
  // Of the 130 characters 119 are kept and 11 thrown away, so the next call starts at a real line
  // and not in the middle of this one.
  FileBuffer* b = HbRegisterFileBuffer(Open(std::string(130, 'a') + "\nnext\n"), 1);
  char line[120];
  EXPECT_EQ(HbReadLine(b, line, 119), 119);
  EXPECT_EQ(std::strlen(line), 119u);
  EXPECT_EQ(HbReadLine(b, line, 119), 4);
  EXPECT_STREQ(line, "next");
}

TEST_F(FileBufferTest, CtrlZEndsTheLineAndTheData) {
  // The literal is split because c and d are hex digits and would otherwise become part of the
  // \x1a escape.
  FileBuffer* b = HbRegisterFileBuffer(Open("ab\x1a" "cd\nef\n"), 1);
  char line[16];
  EXPECT_EQ(HbReadLine(b, line, 15), 2);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(HbReadLine(b, line, 15), -1);
}

TEST_F(FileBufferTest, SeekInsideTheCacheAndBeyondIt) {
  std::string data(20000, 0);
  // 251 does not divide the cache size of 8192, so a read that is off by one cache length gives a
  // different value. Values above 127, such as 15000 % 251 = 191, also show that bytes are
  // returned unsigned.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  FileBuffer* b = HbRegisterFileBuffer(Open(data), 1);
  ASSERT_EQ(b->cache_size, 8192);
  HbSeek(b, 0, 100);
  EXPECT_EQ(b->cache_start, 0u);
  EXPECT_EQ(HbGetByte(b), 100 % 251);
  HbSeek(b, 0, 15000);
  // A target outside the cached part makes the cache start exactly there, while the seek to 100
  // left it at 0.
  EXPECT_EQ(b->cache_start, 15000u);
  EXPECT_EQ(HbGetByte(b), 15000 % 251);
  HbSeek(b, 2, -1);
  EXPECT_EQ(HbGetByte(b), 19999 % 251);
  EXPECT_EQ(HbGetByte(b), -1);
  HbSeek(b, 0, 8190);
  for (int i = 8190; i < 8200; ++i) ASSERT_EQ(HbGetByte(b), i % 251);
  uint8_t out[4];
  HbSeek(b, 2, -2);
  // Two bytes are left for a read of four; the places past the end receive 0xFF, which a caller
  // cannot tell from real data by value.
  HbRead(b, 4, out);
  EXPECT_EQ(out[2], 0xFF);
  EXPECT_EQ(out[3], 0xFF);
}

TEST_F(FileBufferTest, MemoryBufferRefusesWritesPastItsEnd) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local variable.
  static std::string reported;
  HmSetErrorHandler([](const char* text) {
    reported = text;
    return 1;
  });
  uint8_t mem[2];
  FileBuffer* b = HbRegisterMemBuffer(mem, 2);
  EXPECT_EQ(HbPutByte(b, 1), 1);
  EXPECT_EQ(HbPutByte(b, 2), 1);
  EXPECT_EQ(HbPutByte(b, 3), -1);
  EXPECT_EQ(reported, "Attempt to write past end of memory buffer.\n");
  HmSetErrorHandler(nullptr);
}

TEST_F(FileBufferTest, WriteBufferFlushesAtUnregister) {
  std::string path = dir_.File("out.bin");
  FILE* f = std::fopen(path.c_str(), "wb");
  FileBuffer* b = HbRegisterFileBuffer(f, 0);
  EXPECT_EQ(HbWrite(b, 10, "0123456789"), 10);
  // The ten bytes are still in the buffer. HbUnregister must come before fclose, since it writes
  // through the FILE.
  EXPECT_EQ(TestDir::Read(path), "");
  EXPECT_EQ(HbUnregister(b), 1);
  std::fclose(f);
  EXPECT_EQ(TestDir::Read(path), "0123456789");
}

TEST_F(FileBufferTest, WriteErrorsAreReportedAtUnregister) {
  // This device opens normally and fails when bytes are really written, so the 0 from HbUnregister
  // is what tells a caller that the file is incomplete.
  FILE* f = std::fopen("/dev/full", "wb");
  if (!f) GTEST_SKIP() << "no /dev/full";
  FileBuffer* b = HbRegisterFileBuffer(f, 0);
  for (int i = 0; i < 20000; ++i) HbPutByte(b, 'x');
  EXPECT_EQ(HbUnregister(b), 0);
  std::fclose(f);
}

TEST_F(FileBufferTest, TwentyFirstBufferIsRefused) {
  uint8_t mem[4];
  for (int i = 0; i < kHbBuffers; ++i) ASSERT_NE(HbRegisterMemBuffer(mem, 4), nullptr);
  EXPECT_EQ(HbRegisterMemBuffer(mem, 4), nullptr);
}

TEST_F(FileBufferTest, PrintfIsCutAt127Characters) {
  std::vector<uint8_t> mem(400);
  FileBuffer* b = HbRegisterMemBuffer(mem.data(), 400);
  std::string longtext(300, 'q');
  EXPECT_EQ(HbPrintf(b, "%s", longtext.c_str()), 127);
  EXPECT_EQ(HbTell(b), 127u);
}

TEST_F(FileBufferTest, StringsAndFastReading) {
  const char data[] = "abc\0de";
  FileBuffer* b = HbRegisterMemBuffer(const_cast<char*>(data), 6);
  char out[3];
  // The rest of a cut string is skipped up to its zero. The next call therefore starts at "de",
  // which has no zero within the 6 registered bytes and gives -1.
  EXPECT_EQ(HbReadString(b, out, sizeof out), 2);  // cut to the output
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(HbReadString(b, out, sizeof out), -1);
  HbSeek(b, 0, 1);
  // One fast reading can be open at a time. It starts at the buffer's position 1, and HbEndFast
  // hands the new position back, so HbGetByte goes on with 'c'.
  ASSERT_EQ(HbBeginFast(b), 1);
  EXPECT_EQ(HbBeginFast(b), 0);
  EXPECT_EQ(HbFastGetByte(), 'b');
  EXPECT_EQ(HbFastTell(), 2u);
  EXPECT_EQ(HbEndFast(), 1);
  EXPECT_EQ(HbEndFast(), 0);
  EXPECT_EQ(HbGetByte(b), 'c');
}

TEST_F(FileBufferTest, StampsDifferPerRegistration) {
  uint8_t mem[1];
  FileBuffer* a = HbRegisterMemBuffer(mem, 1);
  uint32_t first = HbStamp(a);
  HbUnregister(a);
  // Memory and size are the same as before, so the stamp is what tells the new registration from
  // the old one.
  FileBuffer* b = HbRegisterMemBuffer(mem, 1);
  EXPECT_NE(HbStamp(b), first);
}

}  // namespace
