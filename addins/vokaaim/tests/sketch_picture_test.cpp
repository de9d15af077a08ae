// 12063 through the dispatch: a sketch drawn into a control of the active
// window with the box of its objects' group, also when that box has no
// width or height; the answers for a missing control and a picture the
// host cannot write.
#include "addins/vokaaim/sketch_picture.h"
#include "addins/vokaaim/vokaaim_app.h"

#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/tests/scratch_home.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vokaaim {
namespace {

constexpr int32_t kSketch = 5, kGroup = 77, kControl = 700;

struct PictureHost {
  std::vector<uint8_t> picture;
  double box[4] = {1000, 1000, 1600, 1400};  // left, top, right, bottom
  int32_t group = kGroup;
  bool writes = true;
  std::vector<int32_t> asked;
};
PictureHost* g_host = nullptr;

void Host(XILArgs* r, int32_t number) {
  PictureHost& h = *g_host;
  h.asked.push_back(number);
  switch (number) {
    case 2039: *static_cast<int32_t*>(r->result) = h.group; return;
    case 3002:
      if (*static_cast<int32_t*>(r->args[0]) != h.group) return;
      for (int i = 0; i < 4; ++i) *static_cast<double*>(r->args[i + 1]) = h.box[i];
      return;
    case 2067:
      if (!h.writes) return;
      *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(h.picture.size());
      *static_cast<int32_t*>(r->result) = 7001;
      return;
    case -2:
      *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(h.picture.size());
      *static_cast<const uint8_t**>(r->result) = h.picture.data();
      return;
    default: return;
  }
}

// The host's picture of the box: a frame around it and its diagonal, in
// the box's own coordinates; or a horizontal chain when the box has no
// height.
std::vector<uint8_t> Picture(const double* box) {
  HDC dc = CreateMetaFile(nullptr);
  int l = static_cast<int>(box[0]), t = static_cast<int>(box[1]);
  int r = static_cast<int>(box[2]), b = static_cast<int>(box[3]);
  SetWindowOrgEx(dc, l, t, nullptr);
  SetWindowExtEx(dc, r - l > 0 ? r - l : 1, b - t > 0 ? b - t : 1, nullptr);
  MoveToEx(dc, l, t, nullptr);
  LineTo(dc, r, b);
  if (b > t) {
    LineTo(dc, r, t);
    LineTo(dc, l, t);
  }
  HMETAFILE mf = CloseMetaFile(dc);
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<uint8_t> bytes(16 + size, 0);
  GetMetaFileBitsEx(mf, size, bytes.data() + 16);
  DeleteMetaFile(mf);
  bytes[0] = 8;  // MM_ANISOTROPIC
  return bytes;
}

class SketchPictureTest : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    g_host = &host_;
    window_ = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, 0, nullptr);
    ASSERT_NE(window_, 0u);
    control_ = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 20, 240, 120, window_,
                            static_cast<HMENU>(kControl), 0, nullptr);
    ASSERT_NE(control_, 0u);
    SetActiveWindow(window_);
    ASSERT_EQ(GetActiveWindow(), window_);
    UpdateWindow(window_);
  }
  void TearDown() override {
    DestroyWindow(window_);
    g_host = nullptr;
    ScratchHome::TearDown();
  }
  // 12063(control, sketch, fit, align); the result byte starts at 7 to
  // show that it is written.
  int Draw(int32_t control, int32_t sketch, bool fit, int32_t align) {
    uint8_t result = 7;
    uint8_t fitByte = fit ? 1 : 0;
    XILArgs a{};
    a.args[0] = &control;
    a.args[1] = &sketch;
    a.args[2] = &fitByte;
    a.args[3] = &align;
    a.result = &result;
    TheApp().Dispatch(63, &a, Host);
    return result;
  }
  // Dark pixels of the control inside its 4-pixel margin, by half.
  int Ink(int left = 5, int right = 235) {
    HDC dc = GetDC(control_);
    int n = 0;
    for (int y = 5; y < 115; ++y)
      for (int x = left; x < right; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++n;
      }
    ReleaseDC(control_, dc);
    return n;
  }
  void KeepPng(const char* name) {
    if (const char* keep = std::getenv("VOKA_PNG_DIR"))
      VokaWriteWindowPng(window_, (std::string(keep) + "/" + name).c_str());
  }
  PictureHost host_;
  HWND window_ = 0, control_ = 0;
};

TEST_F(SketchPictureTest, FittedAndCentredWithTheBoxOfAllObjects) {
  host_.picture = Picture(host_.box);
  EXPECT_EQ(Draw(kControl, kSketch, true, 0x22), 1);
  // The box is taken from a group of all objects, ungrouped afterwards.
  std::vector<int32_t> boxCalls;
  for (int32_t n : host_.asked)
    if (n == 2035 || n == 2039 || n == 3002 || n == 2040) boxCalls.push_back(n);
  EXPECT_EQ(boxCalls, (std::vector<int32_t>{2035, 2039, 3002, 2040}));
  EXPECT_EQ(std::count(host_.asked.begin(), host_.asked.end(), 50), 1) << "the buffer is given back";
  // A 3:2 picture fitted to the control's height and centred across: ink
  // on both sides of the middle, the margins beside it empty.
  EXPECT_GT(Ink(30, 120), 50);
  EXPECT_GT(Ink(120, 210), 50);
  EXPECT_EQ(Ink(5, 20), 0);
  EXPECT_EQ(Ink(220, 235), 0);
  KeepPng("vokaaim-12063-fitted.png");
}

// The fitted 3:2 picture is narrower than the control: alignment 0 keeps
// it at the left margin, bit 4 puts it against the right one, bit 2 in the
// middle (bit 2 wins over bit 4).
TEST_F(SketchPictureTest, TheAlignmentBitsPlaceTheFittedPictureAcross) {
  host_.picture = Picture(host_.box);
  const struct {
    int32_t align;
    bool left, right;
  } cases[] = {{0x00, true, false}, {0x04, false, true}, {0x02, false, false}, {0x06, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Draw(kControl, kSketch, true, c.align), 1);
    EXPECT_EQ(Ink(5, 20) > 0, c.left) << c.align;
    EXPECT_EQ(Ink(220, 235) > 0, c.right) << c.align;
  }
}

TEST_F(SketchPictureTest, ABoxWithoutWidthOrHeightIsStillDrawn) {
  const double boxes[][4] = {{1000, 1000, 1600, 1000}, {1000, 1000, 1000, 1400}, {0, 0, 0, 0}};
  for (const auto& b : boxes) {
    for (int i = 0; i < 4; ++i) host_.box[i] = b[i];
    host_.picture = Picture(host_.box);
    EXPECT_EQ(Draw(kControl, kSketch, true, 0x22), 1) << b[2] - b[0] << " x " << b[3] - b[1];
  }
  for (int i = 0; i < 4; ++i) host_.box[i] = boxes[0][i];
  host_.picture = Picture(host_.box);
  EXPECT_EQ(Draw(kControl, kSketch, true, 0x22), 1);
  EXPECT_GT(Ink(), 0) << "the chain without height is drawn";
  KeepPng("vokaaim-12063-zero-height.png");
}

TEST_F(SketchPictureTest, NothingToGroupLeavesAnEmptyBox) {
  host_.group = 0;
  double box[4] = {1, 2, 3, 4};
  EXPECT_FALSE(GetSketchBounds(Host, kSketch, &box[0], &box[1], &box[2], &box[3]));
  EXPECT_EQ(box[2], 3.0);
  EXPECT_EQ(std::count(host_.asked.begin(), host_.asked.end(), 2040), 0);
  host_.picture = Picture(host_.box);
  EXPECT_EQ(Draw(kControl, kSketch, true, 0x22), 1) << "the picture is played unscaled";
}

TEST_F(SketchPictureTest, MissingControlUnwritablePictureAndSketchZero) {
  host_.picture = Picture(host_.box);
  EXPECT_EQ(Draw(999, kSketch, true, 0x22), 0);
  EXPECT_TRUE(host_.asked.empty()) << "nothing is asked of the host";
  host_.writes = false;
  EXPECT_EQ(Draw(kControl, kSketch, true, 0x22), 0);
  EXPECT_EQ(std::count(host_.asked.begin(), host_.asked.end(), 50), 0);
  EXPECT_EQ(Draw(kControl, 0, true, 0x22), 1);
  EXPECT_EQ(Ink(), 0) << "sketch 0 leaves the filled, framed control";
}

}  // namespace
}  // namespace vokaaim
