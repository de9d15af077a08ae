// Molfile lines written into and read from a PL string buffer.
#include "pl/core/pl_files.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/host/ct_line_buffer.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/seams/pl_line_buffer_seam.h"

#include <cstring>

namespace pl {
namespace {

// Checks that the molfile line routines reach a PL buffer when no file is passed: the fixture
// installs the PL line operations, and SetPLBufferLineMode then ties them to an opened virtual
// file. Each test opens a buffer, turns line mode on, moves lines with a null file argument, turns
// the mode off and closes. The same buffer id is then reopened for reading, so the bytes in the
// buffer are all that links writer and reader.
class CTLineBufferTest : public PLTest {
 protected:
  void SetUp() override {
    PLTest::SetUp();
    InstallPLLineBuffer();
  }
  void TearDown() override {
    SetPLLineBufferOps(nullptr);
    PLTest::TearDown();
  }
  int32_t Open(int32_t buffer, const char* mode) {
    int32_t f = 0;
    OpenPLVirtualFile(true, buffer, 0, mode, &f);
    return f;
  }
};

TEST_F(CTLineBufferTest, LinesWrittenReadBackAndAFullBufferFailsTheWrite) {
  int32_t id = 0;
  uint8_t* bytes = PLAllocatePLBuffer(16, &id);
  ASSERT_NE(bytes, nullptr);
  int32_t f = Open(id, "w");
  SetPLBufferLineMode(f, 1);
  ASSERT_EQ(IsPLBufferLineModeForTest(), 1);
  EXPECT_EQ(WriteTextLine(nullptr, "mol"), 1);
  EXPECT_EQ(WriteTextLine(nullptr, "M  END"), 1);
  // Of 16 bytes, "mol" and "M  END" with one-byte line ends take 4 + 7 = 11. Four more characters
  // are stored before the write reports failure, so a failed write still leaves text behind.
  EXPECT_EQ(WriteTextLine(nullptr, "too long for it"), 0);
  SetPLBufferLineMode(f, 0);
  ClosePLFileId(&f);
  f = Open(id, "r");
  SetPLBufferLineMode(f, 1);
  char line[110];
  ASSERT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  EXPECT_STREQ(line, "mol");
  ASSERT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  EXPECT_STREQ(line, "M  END");
  ASSERT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  EXPECT_STREQ(line, "too ");  // the part that fitted, without its line end
  EXPECT_EQ(ReadTextLine(nullptr, line, sizeof line), 0);
  SetPLBufferLineMode(f, 0);
  ClosePLFileId(&f);
}

// A molfile written into a PL string buffer reads back; the same buffer
// cut short by a NUL ends the read instead of waiting for "M  END".
TEST_F(CTLineBufferTest, AMolfileTravelsThroughAStringBufferAndATruncatedOneFails) {
  Sketch* s = NewSketch(4);
  int32_t a = AddAtomObj(s, {1440, 960});
  int32_t b = AddAtomObj(s, {1680, 960});
  ASSERT_GE(AddBondObj(s, 2, a, b), 0);
  int32_t id = 0;
  uint8_t* bytes = PLAllocatePLBuffer(2000, &id);
  ASSERT_NE(bytes, nullptr);
  int32_t f = Open(id, "w");
  SetPLBufferLineMode(f, 1);
  EXPECT_EQ(WriteMolfileStream(s, nullptr, 1), 1);
  SetPLBufferLineMode(f, 0);
  ClosePLFileId(&f);
  // The source sketch goes before the read, so the two atoms counted later can come only from the
  // buffer.
  DisposeSketch(s);

  f = Open(id, "r");
  SetPLBufferLineMode(f, 1);
  Sketch* back = ReadMolfileStream(nullptr, 1);
  SetPLBufferLineMode(f, 0);
  ClosePLFileId(&f);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CountAtomsInTree(back, 0, 1), 2);
  DisposeSketch(back);

  uint32_t capacity = 0;
  f = Open(id, "r");
  // This pointer addresses the bytes the open file reads, so the NUL stored through it below is
  // seen by the reader.
  uint8_t* text = GetPLFileBufferPtr(f, &capacity);
  ASSERT_NE(text, nullptr);
  char* end = std::strstr(reinterpret_cast<char*>(text), "M  END");
  ASSERT_NE(end, nullptr);
  *end = 0;  // the buffer ends before its closing line
  SetPLBufferLineMode(f, 1);
  EXPECT_EQ(ReadMolfileStream(nullptr, 1), nullptr);
  SetPLBufferLineMode(f, 0);
  ClosePLFileId(&f);
}

}  // namespace
}  // namespace pl
