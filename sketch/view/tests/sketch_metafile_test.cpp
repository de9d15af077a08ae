// A sketch recorded as a metafile picture: the packed sketch it carries
// comes back whole, an empty sketch is a two-inch square, and the picture
// played back looks like the sketch painted directly.
#include "core/clipboard/data_formats.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/sketch_metafile.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int32_t CountAtoms(Sketch* s) { return CountAtomsInTree(s, 0, 1); }

class SketchMetafile : public ::testing::Test {
 protected:
  // Runs before each test because the packed sketch is looked up in the picture under
  // kQELDataFormatSketch.
  void SetUp() override { QELInitDataFormats(); }
};

TEST_F(SketchMetafile, ThePictureCarriesThePackedSketch) {
  Sketch* s = NewSketch(8);
  AddChain(s, 5, 300, 300);
  GroupSketchFragments(s);
  ViewCanvas canvas(s, 300, 200, 1.0);
  LayOutSketchForDrawing(s);
  int32_t length = 0;
  QELGlobalHandle packed = PackSketch(s, &length);
  ASSERT_NE(packed, 0u);
  QELGlobalHandle picture = MakeSketchMetafile(s, nullptr, packed, length);
  ASSERT_NE(picture, 0u);
  int32_t back_length = 0;
  QELGlobalHandle back = QELGetMetafileCommentData(picture, kQELDataFormatSketch, &back_length);
  // The lengths must agree before the bytes are compared, since memcmp reads length bytes from
  // both blocks.
  ASSERT_EQ(back_length, length);
  EXPECT_EQ(std::memcmp(QELGlobalLock(back), QELGlobalLock(packed), static_cast<size_t>(length)), 0);
  QELGlobalUnlock(back);
  QELGlobalUnlock(packed);
  // Unpacked while back is still allocated; counting the five atoms shows that the bytes make a
  // usable sketch, not merely equal ones.
  SketchHolder copy(UnpackSketchFromHandle(back, back_length));
  ASSERT_NE(copy.s, nullptr);
  EXPECT_EQ(CountAtoms(copy.s), 5);
  // Three separate releases: recording does not take over the packed handle, and the block read
  // back is the caller's to free.
  qelGlobalFree(back);
  qelGlobalFree(packed);
  QELDeleteMetafile(picture);
  // Without a packed sketch the picture carries none.
  picture = MakeSketchMetafile(s, nullptr, 0, 0);
  EXPECT_EQ(QELGetMetafileCommentData(picture, kQELDataFormatSketch, &back_length), 0u);
  QELDeleteMetafile(picture);
}

TEST_F(SketchMetafile, AnEmptySketchIsATwoInchSquare) {
  ViewCanvas canvas(nullptr, 300, 300, 1.0);
  QELGlobalHandle picture = MakeSketchMetafile(canvas.sketch(), nullptr, 0, 0);
  ASSERT_NE(picture, 0u);
  METAFILEPICT p{};
  // The extents are in hundredths of a millimetre, 2540 to the inch. The division comes last and
  // truncates: 193 * 2540 = 490220, and 490220 / 96 gives 5106.
  ASSERT_TRUE(qelReadMetafilePict(picture, &p));
  // 1441 sketch units at 7.5 a pixel: 193 pixels, at 96 an inch.
  EXPECT_EQ(p.xExt, 193 * 2540 / 96);
  EXPECT_EQ(p.yExt, 193 * 2540 / 96);
  QELDeleteMetafile(picture);
}

TEST_F(SketchMetafile, PlayedBackItLooksLikeTheSketch) {
  Sketch* s = NewSketch(8);
  AddChain(s, 4, 240, 600);
  GroupSketchFragments(s);
  ViewCanvas canvas(s, 300, 200, 1.0);
  // One rectangle serves the direct drawing, the recording and the playback target, so both
  // pictures should land on the same pixels.
  SkRect bounds = LayOutSketchForDrawing(s);
  const std::string dir = ::testing::TempDir();
  const std::string direct = dir + "/sketch_direct.png", played = dir + "/sketch_played.png";
  canvas.Clear();
  DrawSketchObjects(s, kDrawNormal, &bounds);
  ASSERT_TRUE(canvas.WritePng(direct));
  QELGlobalHandle picture = MakeSketchMetafile(s, &bounds, 0, 0);
  ASSERT_NE(picture, 0u);
  // Wiped again, or the playback would go over the direct drawing and a line missing from the
  // picture would still show.
  canvas.Clear();
  RECT where{bounds.left, bounds.top, bounds.right, bounds.bottom};
  QELDisplayMetafile(picture, &where);
  ASSERT_TRUE(canvas.WritePng(played));
  double differ = DifferentPixels(direct, played);
  // A negative result would pass the upper limit below, so it is ruled out first.
  EXPECT_GE(differ, 0.0);
  EXPECT_LT(differ, 0.05);
  QELDeleteMetafile(picture);
  std::remove(direct.c_str());
  std::remove(played.c_str());
}

}  // namespace
