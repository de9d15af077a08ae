/*
 * Checks how ReadTextLine and WriteTextLine behave on each medium: a FILE, a PL string buffer,
 * packed memory, and none at all. The PL buffer is a fake reached through a table of functions,
 * which the fixture installs before each of its tests and removes afterwards. The medium is chosen
 * by the FILE argument and by global modes, so a test that turns a mode on has to turn it off
 * again or later tests would see it. Most cases concern line ends, lines longer than the caller's
 * room, and the end of the data.
 */
#include "sketch/molfile/ct_line_io.h"

#include "core/memory/small_alloc.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/seams/pl_line_buffer_seam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A PL string buffer as the PL core keeps one: a capacity, a position, and
// reads that stop at CR, LF, a NUL or the caller's room.
struct FakePLBuffer {
  std::string bytes;
  size_t position = 0;
  bool released = false;
};
FakePLBuffer* g_buffer = nullptr;

int Select(int32_t) { return g_buffer ? 1 : 0; }
void Release() { g_buffer->released = true; }
// Returns 0 only when the position is at the end of the bytes. At a NUL it returns 1 with empty
// text and no line end, and the position stays there, so further reads give the same.
int ReadLine(char* out, size_t size, int* eol) {
  *eol = 0;
  out[0] = 0;
  FakePLBuffer& b = *g_buffer;
  if (b.position >= b.bytes.size()) return 0;
  size_t n = 0;
  // One byte is kept for the terminator. When the text fills the room, the loop stops before
  // looking at the line end, which stays unread with *eol at 0.
  while (n + 1 < size && b.position < b.bytes.size()) {
    char c = b.bytes[b.position];
    if (c == 0) break;
    if (c == '\r' || c == '\n') {
      ++b.position;
      // CR LF counts as one line end; without this step the LF would give an extra empty line.
      if (c == '\r' && b.position < b.bytes.size() && b.bytes[b.position] == '\n') ++b.position;
      *eol = 1;
      break;
    }
    out[n++] = c;
    ++b.position;
  }
  out[n] = 0;
  return 1;
}
// Overwrites the bytes in place and never grows them. The count tells the caller about a cut:
// "abc" with its line end gives 4 in 8 bytes, but only 3 in 3 bytes.
int32_t WriteLine(const char* text, int lineEnd) {
  FakePLBuffer& b = *g_buffer;
  int32_t n = 0;
  for (const char* p = text; *p && b.position < b.bytes.size(); ++p, ++n) b.bytes[b.position++] = *p;
  if (lineEnd && b.position < b.bytes.size()) {
    b.bytes[b.position++] = '\n';
    ++n;
  }
  return n;
}

class PLBufferMedium : public ::testing::Test {
 protected:
  void SetUp() override {
    static const PLLineBufferOps ops = {Select, Release, ReadLine, WriteLine};
    SetPLLineBufferOps(&ops);
    g_buffer = &buffer_;
  }
  void TearDown() override {
    // The mode goes off first, because that calls Release, which needs both the table and
    // g_buffer.
    SetPLBufferLineMode(1, 0);
    SetPLLineBufferOps(nullptr);
    g_buffer = nullptr;
  }
  void Use(const std::string& bytes) {
    buffer_.bytes = bytes;
    buffer_.position = 0;
    SetPLBufferLineMode(1, 1);
  }
  // The default room of 110 yields at most 109 characters; size must not exceed the 256 bytes of
  // line. "<end>" sets a failed read apart from an empty line.
  std::string Next(int32_t size = 110) {
    char line[256];
    if (!ReadTextLine(nullptr, line, size)) return "<end>";
    return line;
  }
  FakePLBuffer buffer_;
};

TEST_F(PLBufferMedium, LineEndsOfEveryKindSplitLines) {
  Use(std::string("a\r\nb\rc\nd", 8));
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(Next(), "b");
  EXPECT_EQ(Next(), "c");
  EXPECT_EQ(Next(), "d");
  EXPECT_EQ(Next(), "<end>");
}

TEST_F(PLBufferMedium, ANulEndsTheData) {
  // The explicit length keeps the four NULs, which a plain C string would lose.
  Use(std::string("M  V30\n\0\0\0\0", 11));
  EXPECT_EQ(Next(), "M  V30");
  EXPECT_EQ(Next(), "<end>");
}

TEST_F(PLBufferMedium, ALongLineIsCutAndItsRestSkipped) {
  Use(std::string(150, 'x') + "\nnext\n");
  // Of the 150 characters 109 are returned, and the other 41 must not turn up as a line of their
  // own.
  EXPECT_EQ(Next(), std::string(109, 'x'));
  EXPECT_EQ(LastTextLineWasCut(), 1);
  EXPECT_EQ(Next(), "next");
  EXPECT_EQ(LastTextLineWasCut(), 0);
  // A line exactly as long as the room leaves only its line end behind.
  Use(std::string(109, 'y') + "\r\nafter\n");
  EXPECT_EQ(Next(), std::string(109, 'y'));
  EXPECT_EQ(LastTextLineWasCut(), 0);
  EXPECT_EQ(Next(), "after");
}

TEST_F(PLBufferMedium, AWriteThatDoesNotFitFailsAndLaterWritesToo) {
  // Five bytes take half of the ten digits and leave no room, so even "z" fails afterwards.
  Use(std::string(5, '\0'));
  EXPECT_EQ(WriteTextLine(nullptr, "0123456789"), 0);
  EXPECT_EQ(buffer_.bytes, "01234");
  EXPECT_EQ(WriteTextLine(nullptr, "z"), 0);
  Use(std::string(8, '\0'));
  EXPECT_EQ(WriteTextLine(nullptr, "abc"), 1);
  EXPECT_EQ(buffer_.bytes.substr(0, 4), "abc\n");
  SetPLBufferLineMode(1, 0);
  EXPECT_TRUE(buffer_.released);
  EXPECT_EQ(IsPLBufferLineModeForTest(), 0);
}

TEST_F(PLBufferMedium, AFileGivenWinsOverTheModes) {
  Use("buffer line\n");
  SetMemoryLineMode(1);
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(WriteTextLine(f, "file line"), 1);
  // A stream needs repositioning between writing and reading.
  rewind(f);
  char line[110];
  ASSERT_EQ(ReadTextLine(f, line, sizeof line), 1);
  EXPECT_STREQ(line, "file line");
  EXPECT_EQ(ReadTextLine(f, line, sizeof line), 0);
  fclose(f);
  EXPECT_EQ(Next(), "buffer line");  // the PL buffer wins over memory
  SetMemoryLineMode(0);
}

TEST(FileMedium, LongLinesAreCutAndLineEndPairsEndOneLine) {
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  // Four lines: the 150 letters, "M  END" ended by CR LF, an empty one ended by LF CR, and "last"
  // with no end.
  std::string text = std::string(150, 'L') + "\nM  END\r\n\n\rlast";
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  char line[110];
  ASSERT_EQ(ReadTextLine(f, line, sizeof line), 1);
  EXPECT_EQ(std::string(line), std::string(109, 'L'));
  EXPECT_EQ(LastTextLineWasCut(), 1);
  ASSERT_EQ(ReadTextLine(f, line, sizeof line), 1);
  EXPECT_STREQ(line, "M  END");
  EXPECT_EQ(LastTextLineWasCut(), 0);
  ASSERT_EQ(ReadTextLine(f, line, sizeof line), 1);  // LF CR is one end
  EXPECT_STREQ(line, "");
  ASSERT_EQ(ReadTextLine(f, line, sizeof line), 1);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(ReadTextLine(f, line, sizeof line), 0);
  fclose(f);
}

TEST(NoMedium, ReadsAndWritesFail) {
  // The old content shows that a failed read still empties the caller's line.
  char line[16] = "junk";
  EXPECT_EQ(ReadTextLine(nullptr, line, sizeof line), 0);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(WriteTextLine(nullptr, "x"), 0);
}

TEST(MemoryMedium, LinesTravelAsPackedStringsAndEndAtTheBufferEnd) {
  PackBufferInit();
  SetMemoryLineMode(1);
  EXPECT_EQ(WriteTextLine(nullptr, "first"), 1);
  EXPECT_EQ(WriteTextLine(nullptr, std::string(120, 'w').c_str()), 1);
  EXPECT_EQ(WriteTextLine(nullptr, "third"), 1);
  int32_t n = 0;
  uint8_t* bytes = PackGetBuffer(&n);
  ASSERT_NE(bytes, nullptr);
  UnpackBufferInit(bytes, n);
  char line[110];
  ASSERT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  EXPECT_STREQ(line, "first");
  EXPECT_EQ(LastTextLineWasCut(), 0);
  // A packed line longer than the room is skipped whole.
  ASSERT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  // Here the text is empty, not cut to 109 characters as with a file; only the cut flag tells it
  // from a blank line.
  EXPECT_STREQ(line, "");
  EXPECT_EQ(LastTextLineWasCut(), 1);
  ASSERT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  EXPECT_STREQ(line, "third");
  EXPECT_EQ(ReadTextLine(nullptr, line, sizeof line), 0);
  // Unpacking ends before the bytes it reads from are freed.
  UnpackBufferEnd();
  SetMemoryLineMode(0);
  qelfree(bytes);
}

}  // namespace
