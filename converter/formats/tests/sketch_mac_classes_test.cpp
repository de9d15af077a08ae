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

}  // namespace
