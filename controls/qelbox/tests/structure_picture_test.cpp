// Placing the core's structure metafile in a box and playing it with the
// window origin and extent rewritten; buffers that are no metafile.
#include "controls/qelbox/structure_picture.h"

#include "controls/common/tests/recording_server.h"
#include "controls/common/vokadispatch.h"

#include "platform/byte_order.h"
#include "platform/draw_recorder.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A core buffer: the 16-byte header (extents in 0.01 mm) and a metafile in
// the core's units (1/720 inch) that sets its window to one inch by half an
// inch and frames it.
std::vector<uint8_t> CoreBuffer(int32_t xExt, int32_t yExt) {
  HDC mf = CreateMetaFile(nullptr);
  SetWindowOrgEx(mf, 0, 0, nullptr);
  SetWindowExtEx(mf, 720, 360, nullptr);
  Rectangle(mf, 0, 0, 720, 360);
  HMETAFILE made = CloseMetaFile(mf);
  UINT size = GetMetaFileBitsEx(made, 0, nullptr);
  std::vector<uint8_t> out(16 + size);
  voka::PutLE32(out.data(), MM_ANISOTROPIC);
  voka::PutLE32(out.data() + 4, static_cast<uint32_t>(xExt));
  voka::PutLE32(out.data() + 8, static_cast<uint32_t>(yExt));
  GetMetaFileBitsEx(made, size, out.data() + 16);
  DeleteMetaFile(made);
  return out;
}

RECT Placed(int32_t scaleType, int32_t xExt, int32_t yExt, RECT box) {
  CStructurePicture p;
  p.SetDisplayOptions(0, 0, 0.3, scaleType, 0);
  std::vector<uint8_t> buffer = CoreBuffer(xExt, yExt);
  EXPECT_TRUE(p.TakeMetafileBuffer(buffer.data(), buffer.size()));
  p.ComputePlacement(96, 96, box);
  return p.placement();
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(StructurePicture, PlacementByScaleType) {
  // 2540 x 1270 (0.01 mm) is one inch by half an inch: 96 x 48 pixels.
  struct Case {
    int32_t scale;
    int32_t x, y;
    RECT box;
    RECT placed;
  } cases[] = {
      // Scale down if needed: a small picture keeps its size, centred.
      {1, 2540, 1270, {10, 20, 209, 119}, {10 + 52, 20 + 26, 10 + 147, 20 + 73}},
      // ... a wide one is fitted like scale type 0: full width.
      {1, 5080, 1270, {0, 0, 99, 99}, {0, 37, 99, 61}},
      // Fit: a box wider than the aspect asks takes the full height, centred.
      {0, 2540, 2540, {0, 0, 199, 99}, {50, 0, 149, 99}},
      // As drawn: larger than the box, it starts at 0, 0 (not the box's corner).
      {2, 5080, 5080, {30, 30, 129, 129}, {0, 0, 192, 192}},
      {3, 2540, 1270, {30, 30, 229, 129}, {52, 26, 148, 74}},
  };
  for (const Case& c : cases) {
    RECT got = Placed(c.scale, c.x, c.y, c.box);
    EXPECT_TRUE(Same(got, c.placed)) << c.scale << ": " << got.left << "," << got.top << "," << got.right << ","
                                     << got.bottom;
  }
}

TEST(StructurePicture, PlayingRewritesTheWindowToThePlacement) {
  CStructurePicture p;
  p.SetDisplayOptions(0, 0, 0.3, 0, 0);
  std::vector<uint8_t> buffer = CoreBuffer(2540, 1270);
  ASSERT_TRUE(p.TakeMetafileBuffer(buffer.data(), buffer.size()));
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bits = CreateCompatibleBitmap(screen, 300, 300);
  HGDIOBJ old = SelectObject(dc, bits);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  RECT box{10, 10, 10 + 2 * dpi - 1, 10 + 2 * dpi - 1};  // two inches square
  VokaDrawRecorderStart(0);
  p.DrawPicture(dc, box, 0, 0);
  VokaDrawRecorderStop();
  std::vector<VokaDrawRecord> drawn = VokaDrawRecorderTake();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].kind, VOKA_DRAW_RECTANGLE);
  // The frame lands on the placement: full width, centred in height.
  const RECT& pl = p.placement();
  EXPECT_NEAR(drawn[0].device[0].x, pl.left, 1);
  EXPECT_NEAR(drawn[0].device[0].y, pl.top, 1);
  EXPECT_NEAR(drawn[0].device[1].x, pl.right, 2);
  EXPECT_NEAR(drawn[0].device[1].y, pl.bottom, 2);
  SelectObject(dc, old);
  DeleteObject(bits);
  DeleteDC(dc);
  ReleaseDC(0, screen);
}

TEST(StructurePicture, BuffersThatAreNoPictureAndEmptyExtentsDrawNothing) {
  CStructurePicture p;
  std::vector<uint8_t> buffer = CoreBuffer(2540, 1270);
  EXPECT_FALSE(p.TakeMetafileBuffer(buffer.data(), 15));  // shorter than the header
  EXPECT_FALSE(p.TakeMetafileBuffer(buffer.data(), 16));
  std::vector<uint8_t> junk(buffer.begin(), buffer.begin() + 16);
  junk.insert(junk.end(), 40, 0xAB);
  EXPECT_FALSE(p.TakeMetafileBuffer(junk.data(), junk.size()));
  EXPECT_EQ(p.metafile(), HMETAFILE(0));
  EXPECT_EQ(p.PictureWidth(), 0);

  // A zero extent or a box without room: nothing placed, nothing drawn.
  for (auto ext : {std::pair<int32_t, int32_t>{0, 1270}, {2540, 0}, {-5, 1270}}) {
    std::vector<uint8_t> b = CoreBuffer(ext.first, ext.second);
    ASSERT_TRUE(p.TakeMetafileBuffer(b.data(), b.size()));
    EXPECT_FALSE(p.ComputePlacement(96, 96, RECT{0, 0, 99, 99}));
  }
  ASSERT_TRUE(p.TakeMetafileBuffer(buffer.data(), buffer.size()));
  EXPECT_FALSE(p.ComputePlacement(96, 96, RECT{0, 0, -1, 99}));
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  VokaDrawRecorderStart(0);
  p.DrawPicture(dc, RECT{0, 0, -1, 50}, 0, 0);
  VokaDrawRecorderStop();
  EXPECT_TRUE(VokaDrawRecorderTake().empty());
  DeleteDC(dc);
  ReleaseDC(0, screen);
}

// The picture against a stand-in core: which sketch id the metafile is
// asked for (negated from a 2.0 core on, which then leaves the packed
// sketch out), and where in the sketch a press lands (the placement spans
// the bounding box stretched by 1.05).
class PictureCore : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
  }
  void TearDown() override {
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  // The id the core was asked to render sketch 7 as, from a core that
  // knows (or not) the 2.0 probe.
  int32_t MetafileIdAsked(bool level2) {
    voka_controls::ResetClientModuleForTest();
    testcore::RecordingServer server;
    if (level2) server.Method("GetVOKAVersion", 8200);
    int32_t asked = 0;
    server.Method("WriteSystemMetafileToBuffer", 8300, [&asked](DISPPARAMS* p, VARIANT* r) {
      asked = p->rgvarg[1].lVal;
      testcore::SetResultLong(r, 0);  // no buffer: nothing to fetch
      return S_OK;
    });
    CVOKADispatch client;
    client.SetServer("Voka.TestCore", 0);
    EXPECT_EQ(client.ConnectToServer(), 1);
    CStructurePicture p;
    p.SetClient(&client);
    p.SetSketch(7);
    EXPECT_FALSE(p.BuildMetafile(0, RECT{0, 0, 99, 99}));
    p.SetClient(nullptr);
    client.ReleaseServer();
    return asked;
  }
};

TEST_F(PictureCore, A20CoreIsAskedForTheNegatedIdAnOlderOneForTheId) {
  EXPECT_EQ(MetafileIdAsked(true), -7);
  EXPECT_EQ(MetafileIdAsked(false), 7);
}

TEST_F(PictureCore, ThePlacementsCornersAreTheBoundingBoxsTopLeftAndItsExtentTimesOnePointOhFive) {
  testcore::RecordingServer server;
  server.Method("GetSketchBoundingBox", 8400, [](DISPPARAMS* p, VARIANT*) {
    *p->rgvarg[3].pdblVal = 10;   // left
    *p->rgvarg[2].pdblVal = 20;   // top
    *p->rgvarg[1].pdblVal = 110;  // right
    *p->rgvarg[0].pdblVal = 220;  // bottom
    return S_OK;
  });
  std::vector<std::pair<double, double>> touched;
  server.Method("GetSkObjIDOfTouchedObject", 8401, [&touched](DISPPARAMS* p, VARIANT* r) {
    touched.emplace_back(p->rgvarg[1].dblVal, p->rgvarg[0].dblVal);
    testcore::SetResultLong(r, 0);
    return S_OK;
  });
  CVOKADispatch client;
  client.SetServer("Voka.TestCore", 0);
  ASSERT_EQ(client.ConnectToServer(), 1);
  CStructurePicture p;
  p.SetClient(&client);
  p.SetDisplayOptions(0, 0, 0.3, 0, 0);
  std::vector<uint8_t> buffer = CoreBuffer(2540, 1270);
  ASSERT_TRUE(p.TakeMetafileBuffer(buffer.data(), buffer.size()));
  p.SetSketch(7);
  ASSERT_TRUE(p.TakeMetafileBuffer(buffer.data(), buffer.size()));
  ASSERT_TRUE(p.ComputePlacement(96, 96, RECT{0, 0, 199, 99}));
  const RECT at = p.placement();
  int32_t id = 0, type = 0;
  p.ClickInPicture(at.left, at.top, &id, &type);
  p.ClickInPicture(at.right, at.bottom, &id, &type);
  EXPECT_EQ(type, -1);  // no object there: the type stays unknown
  ASSERT_EQ(touched.size(), 2u);
  EXPECT_DOUBLE_EQ(touched[0].first, 10);
  EXPECT_DOUBLE_EQ(touched[0].second, 20);
  EXPECT_DOUBLE_EQ(touched[1].first, 10 + 100 * 1.05);
  EXPECT_DOUBLE_EQ(touched[1].second, 20 + 200 * 1.05);
  p.SetClient(nullptr);
  client.ReleaseServer();
}

}  // namespace
