// The bytes of an embedded data block in each form, as other programs that
// search pictures for it expect them: marker and version characters, the
// header's length (lower-case hex in the text forms), records, the extra
// value, the data lines and the trailer. Round trips through our own reader
// cannot see a change made on both sides.
#include "converter/store/embedded_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "converter/store/file_buffer.h"
#include "platform/clock.h"

namespace {

std::string Block(int form, const std::string& data, const char* type = "QVX") {
  std::vector<uint8_t> mem(100000);
  FileBuffer* b = HbRegisterMemBuffer(mem.data(), static_cast<uint32_t>(mem.size()));
  EmbedPutMarker(b, form);
  EmbedPutHeader(b, form, static_cast<int32_t>(data.size()), type, "S");
  EmbedPutText(b, form, "APP=FY");
  EmbedPutEnd(b, form);
  EmbedPutByte(b, form, 0);
  EmbedPutData(b, form, data.data(), static_cast<uint32_t>(data.size()));
  EmbedPutHeader(b, form, -1, nullptr, nullptr);
  std::string out(reinterpret_cast<const char*>(mem.data()), HbTell(b));
  HbUnregister(b);
  return out;
}

// "xy" packs into 9E 51 80 (see the splay coder's own bytes).
TEST(EmbeddedBlockBytes, EachFormByteForByte) {
  using namespace std::string_literals;
  struct {
    int form;
    std::string want;
  } cases[] = {
      {kEmbedBinaryStored,
       "\x1B\xFF\x01KorvEmbed10\0"s "\x02\0\0\0QVX\0S\0"s "APP=FY\0\0\0"s "xy" "\xFF\xFF\xFF\xFF"s},
      {kEmbedBinaryPacked,
       "\x1B\xFF\x01KorvEmbed1A\0"s "\x02\0\0\0QVX\0S\0"s "APP=FY\0\0\0"s "\x9E\x51\x80" "\xFF\xFF\xFF\xFF"s},
      {kEmbedTextPacked,
       "AscKorvEmbed1A\n2\nQVX\nS\nAPP=FY\n\n00\n9E5180\nffffffff\n"},
      {kEmbedPostScript,
       "%>AKorvEmbed1A\n%>2\n%>QVX\n%>S\n%>APP=FY\n%>\n%>00\n%>9E5180\n%>ffffffff\n"},
  };
  // In the PostScript form the empty record is a comment line too.
  for (const auto& c : cases) EXPECT_EQ(Block(c.form, "xy"), c.want) << c.form;
}

TEST(EmbeddedBlockBytes, TextLengthIsLowerCaseHex) {
  std::string block = Block(kEmbedTextPacked, std::string(202, 'a'));
  EXPECT_EQ(block.substr(15, 3), "ca\n");
}

// Packed data in the text forms: 64 upper-case hex digits (32 bytes) on
// every full line, each such line ended by "+".
TEST(EmbeddedBlockBytes, HexLinesHoldThirtyTwoBytes) {
  std::string data;
  for (int i = 0; i < 400; ++i) data.push_back(static_cast<char>(i * 37 + 11));
  for (int form : {kEmbedTextPacked, kEmbedPostScript}) {
    std::string block = Block(form, data);
    std::string prefix = form == kEmbedPostScript ? "%>" : "";
    size_t at = block.find(prefix + "00\n");
    ASSERT_NE(at, std::string::npos) << form;
    at += prefix.size() + 3;
    int full = 0;
    for (;;) {
      size_t end = block.find('\n', at);
      ASSERT_NE(end, std::string::npos) << form;
      std::string line = block.substr(at, end - at);
      ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
      line.erase(0, prefix.size());
      at = end + 1;
      if (line == "ffffffff") break;
      bool more = !line.empty() && line.back() == '+';
      if (more) line.pop_back();
      for (char ch : line) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::islower(ch)) << line;
      if (more) {
        EXPECT_EQ(line.size(), 64u) << form;
        ++full;
      } else {
        EXPECT_LE(line.size(), 64u) << form;
        EXPECT_EQ(block.substr(at), prefix + "ffffffff\n") << form;
      }
    }
    EXPECT_GE(full, 2) << form;
  }
}

// The directory keeps nine characters of a type name: a second search of
// the same data, answered from the directory, still finds a longer name.
TEST(EmbeddedBlockBytes, LongTypeNameFoundTwice) {
  std::string block = Block(kEmbedBinaryStored, "data", "STRUCTURE11");
  std::vector<uint8_t> mem(block.begin(), block.end());
  FileBuffer* b = HbRegisterMemBuffer(mem.data(), static_cast<uint32_t>(mem.size()));
  // A search for a second block reads the data to its end and completes
  // the directory; the next search is answered from it.
  EXPECT_EQ(EmbedFind(b, "structure11", 2, nullptr), 0);
  EXPECT_EQ(EmbedFind(b, "STRUCTURE11", 1, nullptr), 4);
  HbUnregister(b);
}

TEST(EmbeddedBlockBytes, DateTextFields) {
  char out[20] = {0};
  ASSERT_EQ(EmbedDateText(out), 19);
  std::string t(out);
  // "YYYY MM DD hh mm ss"
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16) EXPECT_EQ(t[i], ' ') << t;
    else EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[i]))) << t;
  }
}

// The date a block is stamped with, from the program's clock: every field
// keeps its leading zero, so a reader can cut it at fixed columns.
TEST(EmbeddedBlockBytes, DateTextOfTheClockKeepsLeadingZeros) {
  struct Case {
    WORD year, month, day, hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {2001, 2, 3, 4, 5, 6, "2001 02 03 04 05 06"},
      {1999, 12, 31, 23, 59, 58, "1999 12 31 23 59 58"},
      {2024, 10, 9, 0, 0, 0, "2024 10 09 00 00 00"},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st = {};
    st.wYear = c.year;
    st.wMonth = c.month;
    st.wDay = c.day;
    st.wHour = c.hour;
    st.wMinute = c.minute;
    st.wSecond = c.second;
    VokaClockSetLocalTime(st);
    char out[20] = {0};
    EXPECT_EQ(EmbedDateText(out), 19) << c.text;
    EXPECT_STREQ(out, c.text);
  }
  VokaClockUseReal();
}

}  // namespace
