// The sketch writer's graphic objects: the object type of each shape, the
// bracket's 60 x 60 record, the closing records of every shape, and the
// size word of a text's style entries (point size x 10, else height / 14).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/rosdal.h"
#include "converter/formats/sketch_file.h"
#include "converter/store/graphic_objects.h"
#include "test_env.h"

namespace {

class SketchWriterObjectsTest : public FormatsTest {
 protected:
  std::string Written() {
    std::string path = File("o.skc");
    EXPECT_EQ(QvxWriteSketch(1, path.c_str(), 4), 0);
    return Read(path);
  }
  static std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back(static_cast<char>(b));
    return s;
  }
  void Molecule() { ASSERT_EQ(QvxReadRosdal("1(X0,Y0),2(X100,Y0),1-2.", 1), 1); }
  void AddText(int32_t point_size, int32_t height) {
    QvxGraphicBegin(1, kGraphicText);
    QvxGraphicPoints(0, 0, 0, 0);
    QvxGraphicProperty(18, point_size);
    QvxGraphicProperty(17, height);
    if (QvxGraphicText(2)) QvxGraphicTextData("A\x01\0\x01", 4);
    QvxGraphicEnd();
  }
};

TEST_F(SketchWriterObjectsTest, ShapeTypesAndTheirRecords) {
  const std::string closing = Bytes({8, 2, 0, 9, 3, 0, 0});
  struct {
    int subtype;
    int type;
    std::string between;  // after the box record, before the closing records
  } cases[] = {
      {kShapeRectangle, 2, ""},
      {kShapeEllipse, 6, ""},
      {kShapeBrackets, 21, Bytes({15, 6, 0, 60, 0, 60, 0})},
  };
  for (const auto& c : cases) {
    QvxMemFree(1);
    Molecule();
    QvxGraphicBegin(1, c.subtype);
    QvxGraphicPoints(0, 0, 20000, 10000);
    QvxGraphicEnd();
    std::string s = Written();
    size_t at = s.find(Bytes({3, 3, 0, c.type}));
    ASSERT_NE(at, std::string::npos) << c.subtype;
    EXPECT_EQ(s.substr(at + 4, 3), Bytes({13, 10, 0})) << c.subtype;
    EXPECT_EQ(s.substr(at + 4 + 11, c.between.size() + closing.size()), c.between + closing) << c.subtype;
  }
}

// An ellipse with different start and end angles is an arc: object type 7,
// its arrow byte, head style 4, its box and the two end points (tag 16).
TEST_F(SketchWriterObjectsTest, ArcObject) {
  Molecule();
  QvxGraphicBegin(1, kShapeEllipse);
  QvxGraphicPoints(0, 0, 20000, 20000);
  QvxGraphicEnd();
  uint8_t* o = QvxGraphic(1, 1);
  GobjPut16(o, gobj::kStartAngle, 0);
  GobjPut16(o, gobj::kEndAngle, 90);
  o[gobj::kArcArrows] = 2;
  std::string s = Written();
  size_t at = s.find(Bytes({3, 3, 0, 7, 56, 3, 0, 2, 57, 3, 0, 4, 13, 10, 0}));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(s.substr(at + 15 + 8, 3), Bytes({16, 10, 0}));
  EXPECT_EQ(s.substr(at + 15 + 8 + 11, 7), Bytes({8, 2, 0, 9, 3, 0, 0}));
}

// Atoms of two fragments given in turn are written fragment by fragment.
TEST_F(SketchWriterObjectsTest, FragmentsOneAfterTheOther) {
  ASSERT_EQ(QvxReadRosdal("1(X0,Y0),2(X0,Y100),3(X20,Y0),4(X20,Y100),1-3,2-4.", 1), 1);
  std::string s = Written();
  std::vector<float> ys;
  for (size_t at = 0; (at = s.find(Bytes({22, 10, 0}), at)) != std::string::npos; at += 11) {
    float y;
    std::memcpy(&y, s.data() + at + 7, 4);
    ys.push_back(y);
  }
  ASSERT_EQ(ys.size(), 4u);
  // The first two written atoms share a row, and so do the last two.
  EXPECT_FLOAT_EQ(ys[0], ys[1]);
  EXPECT_FLOAT_EQ(ys[2], ys[3]);
  EXPECT_NE(ys[0], ys[2]);
}

TEST_F(SketchWriterObjectsTest, TextSizeWord) {
  struct {
    int32_t point_size, height;
    int size;  // tenths of a point
  } cases[] = {{12, 6666, 120}, {0, 2800, 200}, {0, 1400, 100}};
  for (const auto& c : cases) {
    QvxMemFree(1);
    Molecule();
    AddText(c.point_size, c.height);
    std::string s = Written();
    size_t at = s.find(Bytes({3, 3, 0, 9, 8, 2, 0, 13, 10, 0}));
    ASSERT_NE(at, std::string::npos) << c.point_size;
    size_t text = at + 10 + 8;
    ASSERT_EQ(s[text], 21) << c.point_size;
    // Data after the tag and length; the first style entry's size word
    // follows its 32-byte name and its flag byte.
    size_t size_at = text + 3 + 28 + 33;
    ASSERT_LT(size_at + 1, s.size());
    int size = static_cast<uint8_t>(s[size_at]) | (static_cast<uint8_t>(s[size_at + 1]) << 8);
    EXPECT_EQ(size, c.size) << c.point_size << " " << c.height;
    // Read back, the text record gives the same character and style, then
    // the closing zero pair: they follow the 28-byte head and the 35-byte
    // style entry.
    MemBuffer b(s);
    ASSERT_EQ(QvxReadSketch(b.get(), 1), 1) << c.point_size;
    ASSERT_EQ(QvxGraphicCount(1), 1) << c.point_size;
    const uint8_t* o = QvxGraphic(1, 1);
    ASSERT_GE(QvxGraphicLength(1, 1), gobj::kTextData + 4) << c.point_size;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(o) + gobj::kTextData, 4), std::string("A\x01\0\0", 4))
        << c.point_size;
  }
}

}  // namespace
