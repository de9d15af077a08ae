// The drawing log: what a window DC under a scaled mapping draws is noted
// with logical and device points and the pen, while the pixels still land
// on the window; metafile DCs and other windows stay out of the log.
#include "gdi_test_support.h"
#include "platform/draw_recorder.h"
#include "window_test_support.h"

using namespace wintest;

namespace {

// The recorder is driven through free functions, not through an object the test owns. Stopping it
// and emptying the log after each test keeps records and the chosen window from reaching the next
// one.
class DrawRecorder : public WindowTest {
 protected:
  void TearDown() override {
    VokaDrawRecorderStop();
    VokaDrawRecorderClear();
    WindowTest::TearDown();
  }
  // Ten logical units to one device pixel, as a drawing program maps
  // its virtual units.
  static void MapTenToOne(HDC dc) {
    // The mode comes first because the extents count only under a scalable mapping. A device
    // coordinate is then the logical one times 100/1000, so 600 becomes 60.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, 1000, nullptr);
    SetViewportExtEx(dc, 100, 100, nullptr);
  }
  static COLORREF ClientPixel(HWND w, int x, int y) {
    HDC dc = GetDC(w);
    // GetPixel takes logical coordinates; MM_TEXT makes x and y plain client pixels even if the DC
    // was left with another mapping.
    SetMapMode(dc, MM_TEXT);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
  }
};

TEST_F(DrawRecorder, LogsLinesWithBothUnitsAndThePenWhileDrawing) {
  HWND w = MakeTop("R", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150);
  Pump();
  VokaDrawRecorderStart(w);
  HDC dc = GetDC(w);
  MapTenToOne(dc);
  HPEN pen = CreatePen(PS_SOLID, 30, RGB(200, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 100, 200, nullptr);
  LineTo(dc, 600, 200);
  // The pen has to leave the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(w, dc);
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  ASSERT_EQ(log.size(), 1u);
  const VokaDrawRecord& r = log[0];
  EXPECT_EQ(r.kind, VOKA_DRAW_LINE);
  EXPECT_EQ(r.window, w);
  ASSERT_EQ(r.logical.size(), 2u);
  EXPECT_EQ(r.logical[0].x, 100);
  EXPECT_EQ(r.logical[1].x, 600);
  // One record carries both units: (100, 200) to (600, 200) is (10, 20) to (60, 20) on the device.
  EXPECT_EQ(r.device[0].x, 10);
  EXPECT_EQ(r.device[0].y, 20);
  EXPECT_EQ(r.device[1].x, 60);
  EXPECT_EQ(r.pen_style & PS_STYLE_MASK, UINT(PS_SOLID));
  EXPECT_EQ(r.pen_width, 30);
  // The width scales like the points: 30 logical units give 3 pixels.
  EXPECT_EQ(r.pen_device_width, 3);
  EXPECT_EQ(r.pen_color, RGB(200, 0, 0));
  EXPECT_FALSE(r.pen_none);
  // The line is on the window as well.
  EXPECT_EQ(ClientPixel(w, 30, 20), RGB(200, 0, 0));
  // The first take emptied the log, and reading a pixel back from the window adds no record.
  EXPECT_TRUE(VokaDrawRecorderTake().empty());
}

TEST_F(DrawRecorder, LogsEachKindOfPrimitive) {
  HWND w = MakeTop("R", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150);
  Pump();
  VokaDrawRecorderStart(w);
  HDC dc = GetDC(w);
  MapTenToOne(dc);
  POINT tri[3] = {{0, 0}, {100, 0}, {0, 100}};
  Polygon(dc, tri, 3);
  Polyline(dc, tri, 3);
  Rectangle(dc, 10, 10, 50, 50);
  Ellipse(dc, 10, 10, 50, 50);
  Arc(dc, 0, 0, 100, 100, 100, 50, 0, 50);
  SetPixel(dc, 70, 80, RGB(1, 2, 3));
  RECT box = {0, 0, 40, 40};
  InvertRect(dc, &box);
  TextOutA(dc, 200, 300, "NH", 2);
  ReleaseDC(w, dc);
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  std::vector<VokaDrawKind> kinds;
  for (const auto& r : log) kinds.push_back(r.kind);
  // Records come in the order of the calls. InvertRect has no kind of its own and is logged as a
  // filled rectangle.
  EXPECT_EQ(kinds, (std::vector<VokaDrawKind>{VOKA_DRAW_POLYGON, VOKA_DRAW_POLYLINE,
                                              VOKA_DRAW_RECTANGLE, VOKA_DRAW_ELLIPSE,
                                              VOKA_DRAW_ARC, VOKA_DRAW_PIXEL,
                                              VOKA_DRAW_FILL_RECT, VOKA_DRAW_TEXT}));
  ASSERT_EQ(log.size(), 8u);
  // The triangle's third corner, (0, 100), lands on device y 10.
  EXPECT_EQ(log[0].device[2].y, 10);
  // An arc keeps four points, since the call passes eight coordinates: two corners of the box,
  // then the start and end of the curve.
  EXPECT_EQ(log[4].logical.size(), 4u);
  // A pixel has neither pen nor brush, so its colour is found in the brush field.
  EXPECT_EQ(log[5].brush_color, RGB(1, 2, 3));
  EXPECT_EQ(log[5].device[0].x, 7);
  // The raster operation tells an inversion from an ordinary fill; 0x55 in the third byte means
  // that the destination is inverted.
  EXPECT_EQ(log[6].rop, DWORD(0x55) << 16);
  EXPECT_EQ(log[7].text, "NH");
  EXPECT_EQ(log[7].device[0].x, 20);
}

TEST_F(DrawRecorder, LeavesOutOtherWindowsAndMetafiles) {
  HWND a = MakeTop("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = MakeTop("B", WS_POPUP | WS_VISIBLE, 120, 0, 100, 100);
  Pump();
  VokaDrawRecorderStart(a);
  // Recording names window a, so a line on b must leave the log empty.
  HDC db = GetDC(b);
  MoveToEx(db, 0, 0, nullptr);
  LineTo(db, 10, 10);
  ReleaseDC(b, db);
  EXPECT_TRUE(VokaDrawRecorderTake().empty());

  // Window 0 lifts the window filter, so the log stays empty here only because the DC belongs to a
  // metafile.
  VokaDrawRecorderStart(0);
  HDC meta = CreateMetaFileA(nullptr);
  MoveToEx(meta, 0, 0, nullptr);
  LineTo(meta, 10, 10);
  DeleteMetaFile(CloseMetaFile(meta));
  EXPECT_TRUE(VokaDrawRecorderTake().empty());
  // With no window named every other DC is logged, memory bitmaps too.
  gditest::Surface s(20, 20);
  // Drops whatever making the surface may have logged, so the count of one below belongs to the
  // LineTo; MoveToEx adds nothing.
  VokaDrawRecorderClear();
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 10, 10);
  EXPECT_EQ(VokaDrawRecorderTake().size(), 1u);
  VokaDrawRecorderStop();
  // Drawing after the stop still works but is no longer noted.
  LineTo(s.dc(), 0, 10);
  EXPECT_TRUE(VokaDrawRecorderTake().empty());
}

}  // namespace
