// The Mac-to-PC conversion of sketch records, one record class per row:
// zeroed, pair-then-longs, byte-then-words, 16- and 32-bit values, and the
// font names each Mac typeface becomes.
#include <string>
#include <vector>

#include "converter/formats/sketch_file.h"
#include "sketch_bytes.h"
#include "test_env.h"

namespace {

class SketchMacClassesTest : public FormatsTest {
 protected:
  std::string MacToPC(const std::string& mac) {
    MemBuffer in(mac);
    std::vector<uint8_t> out(65536);
    FileBuffer* w = HbRegisterMemBuffer(out.data(), static_cast<uint32_t>(out.size()));
    EXPECT_EQ(QvxSketchMacToPC(in.get(), w), 1);
    std::string s(reinterpret_cast<const char*>(out.data()), HbTell(w));
    HbUnregister(w);
    return s;
  }
};

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

TEST_F(SketchMacClassesTest, RecordDataByClass) {
  struct {
    const char* name;
    int tag;
    std::string mac, pc;
  } cases[] = {
      {"zeroed 7", 7, Bytes({1, 2, 3, 4}), Bytes({0, 0, 0, 0})},
      {"zeroed 10", 10, Bytes({1, 2, 3, 4}), Bytes({0, 0, 0, 0})},
      {"pair then longs 17", 17, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), Bytes({2, 1, 4, 3, 8, 7, 6, 5})},
      {"byte then words 24", 24, Bytes({9, 1, 2, 3, 4}), Bytes({9, 2, 1, 4, 3})},
      {"byte then words 51", 51, Bytes({9, 1, 2}), Bytes({9, 2, 1})},
      {"byte then words 60", 60, Bytes({9, 1, 2, 3, 4}), Bytes({9, 2, 1, 4, 3})},
      {"words 96", 96, Bytes({1, 2, 3, 4}), Bytes({2, 1, 4, 3})},
      {"words 226", 226, Bytes({1, 2}), Bytes({2, 1})},
      {"longs 70", 70, Bytes({1, 2, 3, 4}), Bytes({4, 3, 2, 1})},
      {"longs 227", 227, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), Bytes({4, 3, 2, 1, 8, 7, 6, 5})},
      {"copied 5", 5, Bytes({1, 2, 3, 4}), Bytes({1, 2, 3, 4})},
      {"one byte of a word tag", 23, Bytes({7}), Bytes({7})},
  };
  for (const auto& c : cases) {
    SketchBytes mac(true), pc;
    mac.Header().Rec(c.tag, c.mac).End();
    pc.Header().Rec(c.tag, c.pc).End();
    EXPECT_EQ(MacToPC(mac.str()), pc.str()) << c.name;
  }
}

TEST_F(SketchMacClassesTest, FontNames) {
  struct {
    const char* mac;
    const char* pc;
  } cases[] = {{"Courier", "Courier"}, {"courier new", "Courier"}, {"Times", "NewTimesRoman"},
               {"Tms Rmn", "Times"},   {"Geneva", "Arial"},      {"Symbol", "Arial"}};
  for (const auto& c : cases) {
    SketchBytes mac(true), pc;
    std::string name = c.mac;
    mac.Header().Rec(11, SketchBytes::B(static_cast<int>(name.size())) + name + mac.W(140) + SketchBytes::B(7)).End();
    std::string pc_name = c.pc;
    pc.Header().Rec(11, SketchBytes::B(static_cast<int>(pc_name.size())) + pc_name + pc.W(140) + SketchBytes::B(7)).End();
    EXPECT_EQ(MacToPC(mac.str()), pc.str()) << c.mac;
  }
}

// A Mac text of two runs: each run's font number and face bits become a PC
// style entry; the text size is the second style entry's (14, not 10); a
// line feed is kept as a line break in the run it falls in.
TEST_F(SketchMacClassesTest, TextRunsSizeAndLineBreak) {
  SketchBytes mac(true);
  std::string d(18, '\0');
  d += Bytes({0, 5}) + "ab\ncd";
  d += Bytes({0, 24 + 4 * 2});
  d += std::string(20, '\0');
  d += Bytes({0, 0, 0, 0, 0, 3, 0, 1});  // runs: from 0 style 0, from 3 style 1
  d += std::string(6, '\0');
  std::string bold_times(18, '\0'), italic_courier(18, '\0');
  bold_times[5] = 10;
  bold_times[7] = 20;
  bold_times[8] = 1;
  italic_courier[5] = 14;
  italic_courier[7] = 22;
  italic_courier[8] = 2;
  d += bold_times + italic_courier;
  mac.Header().Rec(21, d).End();
  std::string pc = MacToPC(mac.str());
  const size_t data = 7;  // after the header record, the tag and its length
  ASSERT_GT(pc.size(), data + 28 + 70 + 10);
  EXPECT_EQ(static_cast<uint8_t>(pc[4]), 21);
  EXPECT_EQ(pc[data + 18], 2) << "two runs";
  struct {
    const char* name;
    int flags;
  } entries[] = {{"Times", 1}, {"Courier", 2}};
  for (int k = 0; k < 2; ++k) {
    size_t e = data + 28 + 35 * static_cast<size_t>(k);
    EXPECT_STREQ(pc.data() + e, entries[k].name) << k;
    EXPECT_EQ(pc[e + 32], entries[k].flags) << k;
    EXPECT_EQ(static_cast<uint8_t>(pc[e + 33]) | (static_cast<uint8_t>(pc[e + 34]) << 8), 140) << k;
  }
  EXPECT_EQ(pc.substr(data + 28 + 70, 10), std::string("a\0b\0\n\x80" "c\x01" "d\x01", 10));
}

}  // namespace
