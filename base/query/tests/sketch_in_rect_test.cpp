// The structure picture of the dialogs: the structure fills the rectangle
// about its centre, leaves the rest of the window alone, and the caller's
// structure keeps its coordinates.
#include "base/forms/sketch_handles.h"
#include "base/query/sketch_in_rect.h"
#include "base/query/tests/query_sketches.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/memory/small_alloc.h"
#include "platform/draw_recorder.h"
#include "platform/platform.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SketchInRectTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    RECT r{0, 0, 299, 199};
    window_ = QELCreateWindow("picture", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
  }
  void TearDown() override {
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  // The box around the dark pixels inside `area` (empty when none), and
  // the count of dark pixels outside it.
  RECT Ink(const RECT& area, int* outside) {
    HDC dc = GetDC(window_->window);
    RECT ink{area.right, area.bottom, area.left, area.top};
    *outside = 0;
    for (int y = 0; y < 190; ++y)
      for (int x = 0; x < 290; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384) continue;
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) {
          ++*outside;
          continue;
        }
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x);
        ink.bottom = std::max<LONG>(ink.bottom, y);
      }
    ReleaseDC(window_->window, dc);
    return ink;
  }
  QELWindowRecord* window_ = nullptr;
};

std::vector<uint8_t> Bytes(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(sketch, &length);
  std::vector<uint8_t> out(bytes, bytes + length);
  qelfree(bytes);
  UnlockSketch(sketch);
  return out;
}

TEST_F(SketchInRectTest, TheStructureFillsTheRectangleAboutItsCentre) {
  QELGlobalHandle sketch = CarbonChlorine();
  ASSERT_NE(sketch, 0u);
  std::vector<uint8_t> before = Bytes(sketch);
  const RECT area{40, 30, 240, 150};
  DrawSketchInRect(window_, &area, sketch);
  int outside = 0;
  RECT ink = Ink(area, &outside);
  ASSERT_LT(ink.left, ink.right) << "nothing drawn";
  EXPECT_EQ(outside, 0);
  // The bounding box holds the chlorine label's whole character cell, so
  // the ink itself sits only roughly about the centre.
  EXPECT_NEAR((ink.left + ink.right) / 2, (area.left + area.right) / 2, (area.right - area.left) / 10);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, (area.top + area.bottom) / 2, (area.bottom - area.top) / 8);
  // A C-Cl bond is wide, not tall: it spans most of the width.
  EXPECT_GT(ink.right - ink.left, (area.right - area.left) / 2);
  EXPECT_EQ(Bytes(sketch), before);
  DeleteSketchHandle(sketch);
}

TEST_F(SketchInRectTest, NoSketchDrawsNothing) {
  const RECT area{40, 30, 240, 150};
  DrawSketchInRect(window_, &area, 0);
  int outside = 0;
  RECT ink = Ink(area, &outside);
  EXPECT_GE(ink.left, ink.right);
}

// A nitro group whose nitrogen and oxide oxygen carry a molfile valence
// (N+(IV), O-(I)), drawn small as a form box draws it: its N-O bonds are
// lines that reach the labels, not dots under them. The picture is kept
// in VOKA_PNG_DIR.
TEST_F(SketchInRectTest, TheBondsOfAChargedAtomWithAValenceReachItsLabel) {
  const char* molfile =
      "nitromethane\n  test\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
      "   -1.3000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.0000    0.0000    0.0000 N   0  3  0  0  0  4  0  0  0  0  0  0\n"
      "    0.6500    1.1258    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.6500   -1.1258    0.0000 O   0  5  0  0  0  1  0  0  0  0  0  0\n"
      "  1  2  1  0\n  2  3  2  0\n  2  4  1  0\nM  CHG  2   2   1   4  -1\nM  END\n";
  FILE* f = fmemopen(const_cast<char*>(molfile), std::strlen(molfile), "r");
  Sketch* read = ReadMolfileStream(f, 0);
  std::fclose(f);
  ASSERT_NE(read, nullptr);
  QELGlobalHandle sketch = UnlockSketch(read);
  const RECT area{20, 20, 140, 110};
  VokaDrawRecorderStart(window_->window);
  DrawSketchInRect(window_, &area, sketch);
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  VokaDrawRecorderStop();
  // The texts drawn, and the longest line drawn from near each oxygen.
  POINT n{-1, -1};
  std::vector<POINT> oxygens;
  for (const VokaDrawRecord& r : log)
    if (r.kind == VOKA_DRAW_TEXT && !r.device.empty()) {
      if (r.text == "N") n = r.device[0];
      if (r.text == "O") oxygens.push_back(r.device[0]);
    }
  ASSERT_GE(n.x, 0) << "the nitrogen's label";
  ASSERT_EQ(oxygens.size(), 2u);
  for (const POINT& o : oxygens) {
    double gap = std::hypot(o.x - n.x, o.y - n.y);
    double longest = 0;
    for (const VokaDrawRecord& r : log) {
      if ((r.kind != VOKA_DRAW_LINE && r.kind != VOKA_DRAW_POLYLINE) || r.device.size() < 2) continue;
      for (size_t k = 1; k < r.device.size(); ++k) {
        POINT a = r.device[k - 1], b = r.device[k];
        // A line of this bond: both ends on the segment between the labels.
        auto off = [&](POINT p) {
          double dx = o.x - n.x, dy = o.y - n.y;
          return std::abs((p.x - n.x) * dy - (p.y - n.y) * dx) / gap;
        };
        if (off(a) > 6 || off(b) > 6) continue;
        longest = std::max(longest, std::hypot(double(b.x - a.x), double(b.y - a.y)));
      }
    }
    // Between two labels a fifth of the way or so remains at this size;
    // a bond measured in another mapping than drawn was a dot.
    EXPECT_GT(longest, gap * 0.14) << "the bond to the oxygen at " << o.x << "," << o.y << " is "
                                  << longest << " pixels of " << gap;
  }
  const char* keep = std::getenv("VOKA_PNG_DIR");
  if (keep != nullptr && *keep)
    VokaWriteWindowPng(window_->window, (std::string(keep) + "/form_box_nitro_valence.png").c_str());
  DeleteSketchHandle(sketch);
}

}  // namespace
