/*
 * Builds graphic objects in a slot and checks their stored bytes. An object is opened with
 * QvxGraphicBegin, filled by points, properties and text data, and closed with QvxGraphicEnd; the
 * tests then fetch it by number and read its fields at the gobj offsets. One object is open at a
 * time, and the calls that fill it do not name it, so their order decides where the values go.
 */
#include "converter/store/graphic_objects.h"

#include <gtest/gtest.h>

#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

namespace {

class GraphicObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // An object left open by an earlier test would make the next QvxGraphicBegin return 0, so it
    // is closed before slot 1 is allocated anew.
    QvxGraphicEnd();
    ASSERT_EQ(QvxMem(1, 1, 1, 1), 1);
  }
};

TEST_F(GraphicObjects, ShapeCornersAreOrdered) {
  ASSERT_EQ(QvxGraphicBegin(1, kShapeRectangle), 1);
  // x and y are sorted separately: the points (10, 50) and (0, 20) are stored as (0, 20) and (10,
  // 50).
  QvxGraphicPoints(10, 50, 0, 20);
  QvxGraphicEnd();
  uint8_t* o = QvxGraphic(1, 1);
  EXPECT_EQ(o[0], kGraphicShape);
  EXPECT_EQ(o[1], kShapeRectangle);
  EXPECT_EQ(GobjGet32(o, gobj::kX1), 0);
  EXPECT_EQ(GobjGet32(o, gobj::kY1), 20);
  EXPECT_EQ(GobjGet32(o, gobj::kX2), 10);
  EXPECT_EQ(GobjGet32(o, gobj::kY2), 50);
  EXPECT_EQ(QvxGraphicLength(1, 1), 34);
}

TEST_F(GraphicObjects, LineWithArrowHead) {
  QvxGraphicBegin(1, 1);
  QvxGraphicPoints(0, 0, 100, -5);
  QvxGraphicProperty(4, 1);
  QvxGraphicProperty(5, 4);
  QvxGraphicProperty(2, 1);
  QvxGraphicEnd();
  uint8_t* o = QvxGraphic(1, 1);
  EXPECT_EQ(QvxGraphicLength(1, 1), 30);
  EXPECT_EQ(o[gobj::kArrowFlags], 1);
  EXPECT_EQ(o[gobj::kHeadStyle], 4);
  EXPECT_EQ(o[gobj::kLineStyle], 1);
  // A line keeps its points in the order given, unlike a shape: y2 stays -5 although y1 is 0.
  EXPECT_EQ(GobjGet32(o, gobj::kY2), -5);
}

TEST_F(GraphicObjects, TextObjectTakesPropertiesGivenBeforeIt) {
  QvxGraphicBegin(1, 64);
  QvxGraphicPoints(5, 6, 0, 0);
  QvxGraphicProperty(17, 4000);
  QvxGraphicProperty(18, 10);
  ASSERT_EQ(QvxGraphicText(8), 1);
  // Text is stored as pairs of a character and a style byte, ended by a zero pair. The carriage
  // return 13 counts as a character and starts the second line, which gives length 3 and 2 lines.
  const uint8_t data[8] = {'O', 0, 'H', 0x80, 13, 0, 0, 0};
  QvxGraphicTextData(data, 8);
  QvxGraphicEnd();
  uint8_t* o = QvxGraphic(1, 1);
  EXPECT_EQ(QvxGraphicLength(1, 1), 44);
  EXPECT_EQ(GobjGet32(o, gobj::kLogHeight), 4000);
  EXPECT_EQ(GobjGet32(o, gobj::kPointSize), 10);
  EXPECT_EQ(GobjGet32(o, gobj::kTextX), 5);
  EXPECT_EQ(QvxTextObjectLength(o, 44), 3);
  EXPECT_EQ(QvxTextObjectLineCount(o, 44), 2);
  char plain[8];
  EXPECT_EQ(QvxTextObjectPlain(o, 44, plain, sizeof plain), 3);
  EXPECT_STREQ(plain, "OH\r");
}

TEST_F(GraphicObjects, UnknownKindBlocksUntilEnd) {
  // The call returns 1 though nothing is stored, so its result does not prove that an object
  // exists. Until QvxGraphicEnd the next object is refused.
  EXPECT_EQ(QvxGraphicBegin(1, 20), 1);
  EXPECT_EQ(QvxGraphicCount(1), 0);
  EXPECT_EQ(QvxGraphicBegin(1, 1), 0);
  QvxGraphicEnd();
  EXPECT_EQ(QvxGraphicBegin(1, 1), 1);
  QvxGraphicEnd();
  EXPECT_EQ(QvxGraphicText(4), 0);
}

TEST_F(GraphicObjects, TextRunsEscapesAndExtent) {
  QvxGraphicBegin(1, 64);
  QvxGraphicPoints(1000, 2000, 0, 0);
  QvxGraphicProperty(17, 400);
  QvxGraphicText(10);
  // "a" plain, "2" superscript, "3" subscript, then the end pair.
  const uint8_t data[10] = {'a', 0, '2', 0x08, '3', 0x80, 0, 0, 0, 0};
  QvxGraphicTextData(data, 10);
  QvxGraphicEnd();
  uint8_t* o = QvxGraphic(1, 1);
  int len = QvxGraphicLength(1, 1);
  EXPECT_EQ(QvxTextObjectRuns(o, len), 3);
  int start, style;
  QvxTextObjectRun(2, &start, &style);
  // QvxTextObjectRun names no object; it answers from what the last QvxTextObjectRuns call found,
  // so that call has to come first. Runs are numbered from 1.
  EXPECT_EQ(start, 2);
  EXPECT_EQ(style, 0x80);
  QvxTextObjectRun(3, &start, &style);
  EXPECT_EQ(start, 4);
  // The run tables hold 20 entries: 19 runs and the end entry, later style
  // changes join the last run.
  QvxGraphicBegin(1, 64);
  QvxGraphicPoints(0, 0, 0, 0);
  QvxGraphicText(52);
  uint8_t many[52] = {};
  // The style changes with each character, which asks for 25 runs where 19 can be kept.
  for (int i = 0; i < 25; ++i) {
    many[2 * i] = static_cast<uint8_t>('a' + i);
    many[2 * i + 1] = i % 2 ? 0x08 : 0;
  }
  QvxGraphicTextData(many, 52);
  QvxGraphicEnd();
  EXPECT_EQ(QvxTextObjectRuns(QvxGraphic(1, 2), QvxGraphicLength(1, 2)), 19);
  QvxTextObjectRun(19, &start, &style);
  EXPECT_EQ(start, 26);
  EXPECT_EQ(QvxTextObjectRuns(o, len), 3);
  char esc[32];
  QvxTextObjectEscaped(o, len, esc, sizeof esc);
  // A style change becomes a control character in front of the text: 2 before the superscript and
  // 1 before the subscript.
  EXPECT_STREQ(esc, "a\x02" "2\x01" "3");
  int32_t box[4];
  EXPECT_EQ(QvxTextObjectExtent(o, len, box), 400);
  // With height 400 a character counts as 200 wide. The box begins 200 / 3 = 66 left of x = 1000,
  // at 934, ends at 1000 + 3 * 200 = 1600, and reaches from y = 2000 up to 1600.
  EXPECT_EQ(box[0], 1000 - 200 / 3);
  EXPECT_EQ(box[2], 1000 + 3 * 200);
  EXPECT_EQ(box[1], 1600);
  EXPECT_EQ(box[3], 2000);
}

TEST_F(GraphicObjects, TextHelpersStopAtTheObjectsEnd) {
  uint8_t o[40] = {64};
  for (int i = 26; i < 40; ++i) o[i] = 'x';  // no terminating pair
  // The text starts at byte 36, so a 40 byte object has room for two pairs. With a length of 10
  // there is no text at all and the result is 0.
  EXPECT_EQ(QvxTextObjectLength(o, 40), 2);
  EXPECT_EQ(QvxTextObjectLength(o, 10), 0);
}

TEST(PointConversions, WidenAndCopy) {
  Point16 p{-3, 7};
  Point32 w{};
  WidenPoint(&p, &w);
  EXPECT_EQ(w.x, -3);
  EXPECT_EQ(w.w, 0);
  Rect16 r{-1, -2, 3, 4};
  Rect32 rw{};
  WidenRect(&r, &rw);
  EXPECT_EQ(rw.y1, -2);
}

}  // namespace
