// The sketch preview: a ring core drawn by the host shows its bonds where
// the ring lies; a structure without height (a straight chain) is still
// drawn when fitted; sketch 0 leaves only the background and the frame.
#include "addins/common/sketch_preview.h"

#include "addins/common/tests/host_chemistry_fixture.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void KeepPng(HWND window, const char* name) {
  if (const char* keep = std::getenv("VOKA_PNG_DIR"))
    VokaWriteWindowPng(window, (std::string(keep) + "/" + name).c_str());
}

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; }

// Dark pixels inside the rectangle (client coordinates).
int DarkPixels(HWND window, int left, int top, int right, int bottom) {
  HDC dc = GetDC(window);
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (Dark(GetPixel(dc, x, y))) ++n;
  ReleaseDC(window, dc);
  return n;
}

HWND NewControl(int width, int height) {
  return CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
}

// A control that draws its sketch when painted, as the dialogs' pictures
// do, so a PNG of it shows the preview.
struct PaintedSketch {
  XILCallbackProc host = nullptr;
  int32_t sketch = 0;
  bool fit = true;
};
PaintedSketch g_painted;

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != WM_PAINT) return DefWindowProc(window, message, w, l);
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  DrawSketchPreview(g_painted.host, window, g_painted.sketch, g_painted.fit, 0x22);
  return 0;
}

HWND NewPaintedControl(int width, int height) {
  static const bool registered = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = PreviewProc;
    c.lpszClassName = "AddinsPreviewTest";
    return RegisterClassA(&c) != 0;
  }();
  if (!registered) return 0;
  return CreateWindow("AddinsPreviewTest", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
}

// ---- Over the host's own drawing -------------------------------------------

class SketchPreviewTest : public addins_test::HostChemistryTest {
 protected:
  // Benzene with R1 on its first atom, the ring's centre at (cx, cy) in
  // 1/720 inch, R1 to the right.
  int32_t RingCore(double cx, double cy, double radius) {
    int32_t mol = NewMol();
    std::vector<int32_t> ring;
    for (int i = 0; i < 6; ++i)
      ring.push_back(AddAtom(mol, 6, cx + radius * std::cos(i * M_PI / 3), cy + radius * std::sin(i * M_PI / 3)));
    for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
    int32_t r = AddAtom(mol, 275, cx + 2 * radius, cy);
    Set(5108, r, 1);
    AddBond(r, ring[0]);
    return InSketch(mol);
  }
};

TEST_F(SketchPreviewTest, FittedRingCoreShowsItsBondsWhereTheRingLies) {
  // Far from the origin and small, as a pasted core arrives: the picture
  // is moved and scaled into the control.
  int32_t sketch = RingCore(3000, 2000, 100);
  const int width = 300, height = 200;
  g_painted = {kHost, sketch, true};
  HWND window = NewPaintedControl(width, height);
  ASSERT_NE(window, 0u);
  bool written = false;
  EXPECT_EQ(DrawSketchPreview(kHost, window, sketch, true, 0x22, HostSketchBoundingBox, &written), 1);
  EXPECT_TRUE(written);
  // The ring fills the left part of the fitted picture, "R1" the right:
  // the ring's bonds leave ink across the left half's middle, and its
  // centre stays empty.
  int ringInk = DarkPixels(window, 5, 5, width / 2 - 10, height - 5);
  EXPECT_GT(ringInk, 200) << "the ring's bonds are drawn";
  // Both the upper and the lower bonds of the ring.
  EXPECT_GT(DarkPixels(window, 5, 5, width / 2 - 10, height / 2 - 20), 40);
  EXPECT_GT(DarkPixels(window, 5, height / 2 + 20, width / 2 - 10, height - 5), 40);
  // The ring's inside, between its bonds, stays empty.
  EXPECT_EQ(DarkPixels(window, 80, 80, 110, 120), 0);
  KeepPng(window, "addins-preview-ring-core.png");
  DestroyWindow(window);
}

TEST_F(SketchPreviewTest, RingCoreAtItsOwnSize) {
  int32_t sketch = RingCore(3000, 2000, 200);
  g_painted = {kHost, sketch, false};
  HWND window = NewPaintedControl(300, 200);
  EXPECT_EQ(DrawSketchPreview(kHost, window, sketch, false, 0x22), 1);
  EXPECT_GT(DarkPixels(window, 5, 5, 295, 195), 100);
  KeepPng(window, "addins-preview-ring-core-natural.png");
  DestroyWindow(window);
}

// ---- Over a scripted host --------------------------------------------------

struct ScriptedHost {
  std::vector<uint8_t> picture;
  double box[4] = {0, 100, 1000, 100};  // left, top, right, bottom: no height
  int deletedBuffers = 0;
  bool writes = true;
  int32_t failedWrite = -1;  // what a failed write answers
};
ScriptedHost* g_scripted = nullptr;

// A metafile of a horizontal line, as the host writes a straight chain.
std::vector<uint8_t> ChainPicture() {
  HDC dc = CreateMetaFile(nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 1000, 1, nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 1000, 0);
  HMETAFILE mf = CloseMetaFile(dc);
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<uint8_t> bytes(16 + size, 0);
  GetMetaFileBitsEx(mf, size, bytes.data() + 16);
  DeleteMetaFile(mf);
  bytes[0] = 8;  // MM_ANISOTROPIC
  return bytes;
}

void Scripted(XILArgs* r, int32_t number) {
  ScriptedHost& h = *g_scripted;
  switch (number) {
    case 2067:
      if (!h.writes) {
        if (h.failedWrite != -1) *static_cast<int32_t*>(r->result) = h.failedWrite;
        return;
      }
      *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(h.picture.size());
      *static_cast<int32_t*>(r->result) = 7001;
      return;
    case -2:
      *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(h.picture.size());
      *static_cast<const uint8_t**>(r->result) = h.picture.data();
      return;
    case 2071:
      for (int i = 0; i < 4; ++i) *static_cast<double*>(r->args[i + 1]) = h.box[i];
      return;
    case 50: ++h.deletedBuffers; return;
    default: return;
  }
}

class ScriptedPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    host.picture = ChainPicture();
    g_scripted = &host;
    window = NewControl(240, 120);
    ASSERT_NE(window, 0u);
  }
  void TearDown() override {
    DestroyWindow(window);
    g_scripted = nullptr;
  }
  int Ink() { return 240 * 120 - 2 * (240 + 120) + 4 - Blank(); }
  int Blank() {
    HDC dc = GetDC(window);
    COLORREF background = GetSysColor(COLOR_WINDOW);
    int n = 0;
    for (int y = 1; y < 119; ++y)
      for (int x = 1; x < 239; ++x)
        if (GetPixel(dc, x, y) == background) ++n;
    ReleaseDC(window, dc);
    return n;
  }
  ScriptedHost host;
  HWND window = 0;
};

TEST_F(ScriptedPreview, FittedChainWithoutHeightIsDrawn) {
  EXPECT_EQ(DrawSketchPreview(Scripted, 0, 5, true, 0), 0);
  EXPECT_EQ(DrawSketchPreview(Scripted, window, 0, true, 0), 1);
  EXPECT_EQ(Ink(), 0);
  EXPECT_EQ(DrawSketchPreview(Scripted, window, 5, true, 0x22), 1);
  EXPECT_GT(Ink(), 0);
  EXPECT_EQ(host.deletedBuffers, 1) << "the host buffer is given back";
}

TEST_F(ScriptedPreview, ZeroWidthOrEmptyBoxStillPlaysThePicture) {
  const double boxes[][4] = {{100, 0, 100, 1000}, {0, 0, 0, 0}, {500, 500, 400, 400}};
  for (const auto& b : boxes) {
    for (int i = 0; i < 4; ++i) host.box[i] = b[i];
    bool written = false;
    EXPECT_EQ(DrawSketchPreview(Scripted, window, 5, true, 0x22, HostSketchBoundingBox, &written), 1);
    EXPECT_TRUE(written);
  }
  EXPECT_EQ(host.deletedBuffers, 3);
}

TEST_F(ScriptedPreview, APictureTheHostCannotWriteLeavesTheFrameOnly) {
  host.writes = false;
  for (int32_t answer : {-1, 0}) {  // the preset, and the host's failure answer
    host.failedWrite = answer;
    bool written = true;
    EXPECT_EQ(DrawSketchPreview(Scripted, window, 5, true, 0x22, HostSketchBoundingBox, &written), 1);
    EXPECT_FALSE(written) << answer;
    EXPECT_EQ(Ink(), 0);
  }
  EXPECT_EQ(host.deletedBuffers, 0);
}

}  // namespace
