/*
 * Checks opening, line reading, line writing and reopening of text files. The line-end tests read
 * from memory through Lines and need no folder; the others use a fresh document directory that is
 * set up before each test and freed after it.
 */
#include "core/files/text_files.h"

#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects what QELGetLine returns until it gives 0. The stream reads straight from copy, which
// therefore has to outlive it.
std::vector<std::string> Lines(const std::string& text, int32_t size) {
  std::string copy = text;
  FILE* file = fmemopen(copy.data(), copy.size(), "r");
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<size_t>(size));
  while (QELGetLine(file, buffer.data(), size)) lines.emplace_back(buffer.data());
  std::fclose(file);
  return lines;
}

using L = std::vector<std::string>;

TEST(CoreGetLine, LineEnds) {
  // "\r\n" is one line end, but "\n\n" is two and gives an empty line between b and c.
  EXPECT_EQ(Lines(std::string("a\r\nb\n\nc"), 80), (L{"a", "b", "", "c"}));
  EXPECT_EQ(Lines("a\n\rb\r\rc\n", 80), (L{"a", "b", "", "c"}));
  EXPECT_EQ(Lines("\n", 80), (L{""}));
  EXPECT_EQ(Lines("", 80), L{});
}

TEST(CoreGetLine, LongLinesContinueInTheNextCall) {
  // Size 4 leaves room for 3 characters, so seven letters come in three pieces.
  EXPECT_EQ(Lines("abcdefg\nh", 4), (L{"abc", "def", "g", "h"}));
  EXPECT_EQ(Lines("abc\r\nd", 4), (L{"abc", "d"})) << "a line that fills the buffer";
  // The first "\n" ends the full line "abc"; the second makes the empty line.
  EXPECT_EQ(Lines("abc\n\nd", 4), (L{"abc", "", "d"}));
}

class CoreTextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.Folder("text");
    QELInitDirectories();
    QELSetDirStr((folder_ + "/").c_str(), kQELDirDocument);
  }
  void TearDown() override { QELFreeDirectories(); }
  TempHome home_;
  std::string folder_;
};

TEST_F(CoreTextFiles, WriteModeAddsTheDefaultExtension) {
  FILE* file = QELOpenAsciiFile("notes", "w", 49, kQELDirDocument);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(QELPutLine(file, "first"), 1);
  // No line end is written after this text, and the reader must still return it as the last line.
  EXPECT_EQ(QELPutString(file, "second"), 1);
  QELCloseAsciiFile(file);

  file = QELOpenAsciiFile("notes.txt", "r", 49, kQELDirDocument);
  ASSERT_NE(file, nullptr);
  char line[32];
  ASSERT_EQ(QELGetLine(file, line, sizeof line), 1);
  EXPECT_STREQ(line, "first");
  ASSERT_EQ(QELGetLine(file, line, sizeof line), 1);
  EXPECT_STREQ(line, "second");
  EXPECT_EQ(QELGetLine(file, line, sizeof line), 0);
  QELCloseAsciiFile(file);

  // The "all files" pattern gives a bare dot, which the file system drops.
  file = QELOpenAsciiFile("plain", "w", 40, kQELDirDocument);
  ASSERT_NE(file, nullptr);
  QELCloseAsciiFile(file);
  EXPECT_EQ(QELFileExists("plain", kQELDirDocument), 1);

  // Read mode adds no extension and creates no file.
  EXPECT_EQ(QELOpenAsciiFile("missing", "r", 49, kQELDirDocument), nullptr);
  EXPECT_EQ(QELAsciiError(nullptr), 1);
}

TEST_F(CoreTextFiles, ReopenSwitchesTheStream) {
  std::string path = folder_ + "/r.txt";
  FILE* file = QELOpenAsciiFile(path.c_str(), "w", 49, kQELDirDocument);
  QELPutLine(file, "x");
  // Reopening closes the old stream first, which writes out the buffered line that is read back
  // below.
  file = QELReopenFile(path.c_str(), "r", file);
  ASSERT_NE(file, nullptr);
  char line[8];
  EXPECT_EQ(QELGetLine(file, line, sizeof line), 1);
  EXPECT_STREQ(line, "x");
  QELCloseAsciiFile(file);
}

}  // namespace
