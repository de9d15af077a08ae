// Molfile lines written into and read from a PL string buffer.
#include "pl/core/pl_files.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/host/ct_line_buffer.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/seams/pl_line_buffer_seam.h"

#include <cstring>

namespace pl {
namespace {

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
  ASSERT_EQ(IsPLBufferLineMode(), 1);
  EXPECT_EQ(WriteTextLine(nullptr, "mol"), 1);
  EXPECT_EQ(WriteTextLine(nullptr, "M  END"), 1);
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

}  // namespace
}  // namespace pl
