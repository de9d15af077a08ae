// The sketch writer's bond display records for each stereo value, and the
// bond length below which a drawing is scaled up before it is written.
#include <cstdint>
#include <cstring>
#include <string>

#include "converter/formats/rosdal.h"
#include "converter/formats/sketch_file.h"
#include "test_env.h"

namespace {

class SketchWriterBondsTest : public FormatsTest {
 protected:
  std::string WriteTwoAtoms(int32_t length, uint16_t stereo) {
    EXPECT_EQ(QvxReadRosdal("1(X0,Y0),2(X100,Y0),1-2.", 1), 1);
    QvxAtom(1, 2)->x = length;
    QvxBond(1, 1)->bond_stereo = stereo;
    std::string path = File("b.skc");
    EXPECT_EQ(QvxWriteSketch(1, path.c_str(), 4), 0);
    return Read(path);
  }
};

// After the order record (tag 40, one byte 1) come the display records:
// tag 82 byte 1 for a reversed bond, then tag 41 with the display byte.
TEST_F(SketchWriterBondsTest, StereoGivesDisplayRecords) {
  const std::string order("\x28\x03\x00\x01", 4);
  const std::string rev("\x52\x03\x00\x01", 4);
  auto disp = [](int v) { return std::string("\x29\x03\x00", 3) + static_cast<char>(v); };
  struct {
    uint16_t stereo;
    std::string after;
  } cases[] = {
      {1, rev + disp(6)}, {2, rev + disp(6)}, {3, disp(1)}, {4, disp(6)},
      {10, disp(6)},      {6, disp(4)},       {7, rev + disp(1)},
  };
  for (const auto& c : cases) {
    std::string s = WriteTwoAtoms(8000, c.stereo);
    size_t at = s.find(order);
    ASSERT_NE(at, std::string::npos) << c.stereo;
    EXPECT_EQ(s.substr(at + 4, c.after.size()), c.after) << c.stereo;
  }
  for (uint16_t plain : {0, 5, 8}) {
    std::string s = WriteTwoAtoms(8000, plain);
    size_t at = s.find(order);
    ASSERT_NE(at, std::string::npos) << plain;
    EXPECT_NE(s[at + 4], '\x29') << plain;
    EXPECT_NE(s[at + 4], '\x52') << plain;
  }
}

// Coordinates are written as (v + 10000) / 10000 x 180 points; a drawing
// whose bonds are shorter than 7500 is first scaled to bonds of 8000.
TEST_F(SketchWriterBondsTest, ShortBondsAreScaledTo8000) {
  struct {
    int32_t length;
    float x;  // of the second atom
  } cases[] = {{7000, 324.0f}, {7499, 324.0f}, {7500, 315.0f}, {12000, 396.0f}};
  for (const auto& c : cases) {
    std::string s = WriteTwoAtoms(c.length, 0);
    // The second atom's position record: tag 22, length 10, x, y.
    size_t first = s.find(std::string("\x16\x0A\x00", 3));
    ASSERT_NE(first, std::string::npos);
    size_t second = s.find(std::string("\x16\x0A\x00", 3), first + 1);
    ASSERT_NE(second, std::string::npos);
    float x1, x2;
    std::memcpy(&x1, s.data() + first + 3, 4);
    std::memcpy(&x2, s.data() + second + 3, 4);
    EXPECT_FLOAT_EQ(x1, 180.0f) << c.length;
    EXPECT_NEAR(x2, c.x, 0.01) << c.length;
  }
}

}  // namespace
