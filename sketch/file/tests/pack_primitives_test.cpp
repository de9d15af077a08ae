// The pack primitives in the binary (memory) and text forms.
#include "core/memory/small_alloc.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/file/sketch_file_symbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs pack calls into a memory buffer or a temporary text file, compares the exact bytes or
// characters, and mostly reads them back with the matching unpack calls. The pack and unpack
// position, the current text file and the range error are global state, so a test sets its source
// up before reading and releases it afterwards. Several tests end on a plain value after a string,
// to show that the reader stopped at the right place.
template <typename F>
std::vector<uint8_t> Packed(F f) {
  PackBufferInit();
  f();
  int32_t n = 0;
  uint8_t* p = PackGetBuffer(&n);
  std::vector<uint8_t> v(p, p + n);
  // PackGetBuffer hands the buffer over to its caller, so it is freed here once the bytes are
  // copied.
  qelfree(p);
  return v;
}

template <typename F>
std::string PackedText(F f) {
  FILE* t = tmpfile();
  PackAsciiFileInit(t);
  f();
  std::fflush(t);
  std::rewind(t);
  std::string out;
  for (int c; (c = std::fgetc(t)) != EOF;) out.push_back(static_cast<char>(c));
  // The same file becomes the unpack source and is rewound, so a test can read back what it just
  // packed. The file therefore outlives this function; the tests that read it close it through
  // GetPackUnpackAsciiFilePtr.
  UnpackAsciiFileInit(t);
  std::rewind(t);
  return out;
}

TEST(PackPrimitives, WordAndByteOfMinusOne) {
  auto v = Packed([] {
    PackWord(-1);
    PackByte(-1);
  });
  ASSERT_EQ(v, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
  UnpackBufferInit(v.data(), 3);
  EXPECT_EQ(UnpackWord(), -1);
  // A word comes back signed, a byte unsigned: 0xFF reads as 255, not -1.
  EXPECT_EQ(UnpackByte(), 255);
  EXPECT_TRUE(UnpackAtEnd());
  UnpackBufferEnd();
}

TEST(PackPrimitives, FloatNarrowsToSingle) {
  auto v = Packed([] { PackFloat(0.1); });
  UnpackBufferInit(v.data(), static_cast<int32_t>(v.size()));
  // Four bytes are stored, so the value read equals 0.1f widened to double, which differs from the
  // double 0.1.
  EXPECT_EQ(UnpackFloat(), static_cast<double>(0.1f));
  UnpackBufferEnd();
  EXPECT_EQ(PackedText([] { PackFloat(0.1); }), "0.10000 ");
}

TEST(PackPrimitives, WordOutsideSixteenBitsIsNotWrapped) {
  ClearPackRangeError();
  auto v = Packed([] {
    // 40000 is above 32767, the largest signed word. The call returns 0 and writes nothing, and
    // one bad side is enough to drop a whole rectangle.
    EXPECT_EQ(PackWord(40000), 0);
    EXPECT_EQ(PackRect(0, 0, 70000, 1), 0);
  });
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(GetPackRangeError(), 1);
  // The range error stays set until it is cleared, so it is reset for later tests too.
  ClearPackRangeError();
}

TEST(PackPrimitives, TextStringEscapesAndReadsBack) {
  const char* text = "a\"b\\c\rd";
  std::string out = PackedText([&] { PackString(text); });
  // A quote and a backslash get a backslash in front, and the carriage return is written as
  // backslash and n. Reading turns that pair back into a carriage return.
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\nd\" ");
  char buf[32];
  UnpackStringOrSkip(buf, 30);
  EXPECT_STREQ(buf, text);
  std::fclose(GetPackUnpackAsciiFilePtr());
  PackAsciiFileInit(nullptr);
}

TEST(PackPrimitives, LongStringIsCutAndStreamStaysInStep) {
  std::string big(300, 'x');
  auto v = Packed([&] {
    PackString(big.c_str());
    PackWord(1234);
  });
  // The length is one byte, so 255 of the 300 characters are kept: 1 + 255 + 2 bytes with the word
  // after them.
  ASSERT_EQ(v.size(), 1u + 255u + 2u);
  UnpackBufferInit(v.data(), static_cast<int32_t>(v.size()));
  char buf[300];
  UnpackStringTrunc(buf, 299);
  EXPECT_EQ(std::strlen(buf), 255u);
  EXPECT_EQ(UnpackWord(), 1234);
  UnpackBufferEnd();
}

TEST(PackPrimitives, StringReadersSkipOrCut) {
  auto v = Packed([] {
    PackString("abcd");
    PackString("abcd");
    PackByte(7);
  });
  UnpackBufferInit(v.data(), static_cast<int32_t>(v.size()));
  char buf[4];
  UnpackStringOrSkip(buf, 3);
  EXPECT_STREQ(buf, "");
  // With size 3 the binary form counts the terminator, which leaves room for "ab".
  UnpackStringTrunc(buf, 3);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(UnpackByte(), 7);
  UnpackBufferEnd();
}

// The text form reads a quoted text too long for the buffer the way the
// binary form does for the skipping reader (nothing kept), while the
// cutting reader keeps as many characters as the buffer's size; either way
// the next value is read in step.
TEST(PackPrimitives, TextStringReadersDropOrCutAndStayInStep) {
  std::string out = PackedText([] {
    PackString("abcd");
    PackString("abcd");
    PackByte(7);
  });
  EXPECT_EQ(out, "\"abcd\" \"abcd\" 7 ");
  // Four bytes for a size of 3: the text form stores three characters and then the terminator.
  char buf[4];
  UnpackStringOrSkip(buf, 3);
  EXPECT_STREQ(buf, "");
  UnpackStringTrunc(buf, 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(UnpackByte(), 7);
  std::fclose(GetPackUnpackAsciiFilePtr());
  PackAsciiFileInit(nullptr);
}

TEST(PackPrimitives, RawBytesInTextLines) {
  uint8_t data[25];
  for (int i = 0; i < 25; ++i) data[i] = static_cast<uint8_t>(i);
  std::string out = PackedText([&] { PackPtr(data, 25); });
  int lines = 0;
  for (char c : out) lines += c == '\n';
  // With 11 bytes to a line, at three characters a byte, 25 bytes split into 11, 11 and 3; the
  // last line has no line end.
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(out.substr(0, out.find('\n')).size(), 11u * 3u);
  uint8_t back[25];
  UnpackPtr(back, 25);
  EXPECT_EQ(std::memcmp(back, data, 25), 0);
  std::fclose(GetPackUnpackAsciiFilePtr());
  PackAsciiFileInit(nullptr);
}

TEST(PackPrimitives, HexWordAndSymbols) {
  std::string out = PackedText([] {
    PackHexWord(0x24);
    PackNumberOrSymbol(4, 1, BondTypeSymbols());
    PackNumberOrSymbol(14, 1, ReactingCenterSymbols());
  });
  EXPECT_EQ(out, "0024 aromatic 14 ");
  EXPECT_EQ(UnpackHexWord(), 0x24);
  EXPECT_EQ(UnpackNumberOrSymbol(1, BondTypeSymbols()), 4);
  // A decimal stands where no symbol exists and reads back.
  EXPECT_EQ(UnpackNumberOrSymbol(1, ReactingCenterSymbols()), 14);
  std::fclose(GetPackUnpackAsciiFilePtr());
  PackAsciiFileInit(nullptr);
  EXPECT_EQ(FindPackSymbolCode(BondTypeSymbols(), "DOUBLE"), 2);
  EXPECT_EQ(FindPackSymbolCode(BondTypeSymbols(), "quadruple"), kPackNoSymbol);
}

TEST(PackPrimitives, EmptyRecordLengthIsTwo) {
  auto v = Packed([] {
    PackByte(20);
    PackMarkDataLength();
    PackDataLength();
  });
  // The length word counts its own two bytes, so an empty record says 2, low byte first.
  EXPECT_EQ(v, (std::vector<uint8_t>{20, 2, 0}));
}

TEST(PackPrimitives, ReadsPastTheEndGiveZeros) {
  uint8_t one = 5;
  UnpackBufferInit(&one, 1);
  EXPECT_EQ(UnpackByte(), 5);
  // A long needs four bytes and none are left; the result is 0 and the position stays at the end.
  EXPECT_EQ(UnpackLong(), 0);
  EXPECT_TRUE(UnpackAtEnd());
  UnpackBufferEnd();
}

}  // namespace
