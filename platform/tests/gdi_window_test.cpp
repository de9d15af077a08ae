// Drawing on windows: window DCs, painting, scrolling, backgrounds of
// brush objects, and a picture of lines, shapes and fills.
#include "gdi_test_support.h"
#include "window_test_support.h"

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace wintest;

namespace {

// Adds a scratch directory of its own to the window fixture for each test, plus a way to read back
// single client pixels. The directory name comes from the system, so runs in parallel do not write
// over each other's files.
class GdiWindow : public WindowTest {
 protected:
  std::string dir_;
  void SetUp() override {
    WindowTest::SetUp();
    const char* base = getenv("TMPDIR");
    // An unset TMPDIR and an empty one both fall back to /tmp. The string must be a writable
    // buffer, because mkdtemp replaces the six X characters in place; dir_ is therefore set only
    // after that call succeeded.
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/voka-gdi-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    WindowTest::TearDown();
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)!system(cmd.c_str());
  }
  // A pixel of the client area, read through a DC of the whole window so
  // that the client DC's own state does not matter.
  static COLORREF ClientPixel(HWND w, int x, int y) {
    // A window DC has its origin at the window's outer corner, so the client point goes through
    // screen coordinates. With a client origin at screen (4, 23) and a window at (0, 0), client
    // (2, 2) would be read at (6, 25).
    POINT p = {x, y};
    ClientToScreen(w, &p);
    RECT wr;
    GetWindowRect(w, &wr);
    HDC dc = GetWindowDC(w);
    COLORREF c = GetPixel(dc, p.x - wr.left, p.y - wr.top);
    ReleaseDC(w, dc);
    return c;
  }
};

TEST_F(GdiWindow, ClientDrawingLandsInTheClientArea) {
  HWND w = MakeTop("D", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
  Pump();
  HDC dc = GetDC(w);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // PATCOPY paints with the selected brush. The square covers 0 to 2 on both axes, so (2, 2) is
  // its last black pixel and (3, 3) still shows the class background.
  PatBlt(dc, 0, 0, 3, 3, PATCOPY);
  ReleaseDC(w, dc);
  EXPECT_EQ(ClientPixel(w, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(ClientPixel(w, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(ClientPixel(w, 3, 3), GetSysColor(COLOR_WINDOW));
  // Nothing is drawn outside the client area.
  HDC whole = GetWindowDC(w);
  COLORREF frame = GetPixel(whole, 5, 5);
  ReleaseDC(w, whole);
  dc = GetDC(w);
  // The rectangle spans -50 to -11 on both axes, wholly up and left of the client origin, so
  // clipping must discard all of it.
  PatBlt(dc, -50, -50, 40, 40, BLACKNESS);
  RECT box;
  GetClipBox(dc, &box);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_TRUE(EqualRect(&box, &client));
  ReleaseDC(w, dc);
  whole = GetWindowDC(w);
  EXPECT_EQ(GetPixel(whole, 5, 5), frame);
  ReleaseDC(w, whole);
}

TEST_F(GdiWindow, PaintingIsClippedToThePaintRectangle) {
  HWND w = MakeTop("P", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  Pump();
  RECT r = {10, 10, 20, 20};
  InvalidateRect(w, &r, FALSE);
  Handlers()[w] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The figure covers the whole client area on purpose: only the clip set by BeginPaint can hold
    // it to 10..19, since the right and bottom edges of a RECT are exclusive.
    Rectangle(dc, 0, 0, 60, 40);
    EndPaint(h, &ps);
    return true;
  };
  // Sends WM_PAINT at once instead of leaving it to the message loop, so the handler has to be
  // installed before this call and the pixels can be checked right after it.
  UpdateWindow(w);
  EXPECT_EQ(ClientPixel(w, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(ClientPixel(w, 19, 19), RGB(0, 0, 0));
  EXPECT_NE(ClientPixel(w, 20, 20), RGB(0, 0, 0));
  EXPECT_NE(ClientPixel(w, 5, 5), RGB(0, 0, 0));
}

TEST_F(GdiWindow, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
  HWND w = MakeTop("S", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  Pump();
  HDC dc = GetDC(w);
  SetPixel(dc, 10, 10, RGB(255, 0, 0));
  ReleaseDC(w, dc);
  // Clears any pending update area, so that the rectangle read below comes from the scroll alone.
  ValidateRect(w, nullptr);
  // The red pixel moves from (10, 10) to (10 + 5, 10 + 3) = (15, 13). Five columns on the left and
  // three rows at the top are left uncovered.
  ASSERT_TRUE(ScrollWindow(w, 5, 3, nullptr, nullptr));
  EXPECT_EQ(ClientPixel(w, 15, 13), RGB(255, 0, 0));
  EXPECT_NE(ClientPixel(w, 10, 10), RGB(255, 0, 0));
  RECT u;
  ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.top, 0);
  EXPECT_EQ(u.right, 60);  // the L-shaped strip is covered by its bounding box
  // ScrollDC reports the uncovered part as a region.
  ValidateRect(w, nullptr);
  dc = GetDC(w);
  // ScrollDC fills in an existing region and does not create one, so an empty region is made first
  // and deleted by the test.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  RECT ur;
  // Moving the content 4 to the left uncovers columns 56 to 59 of 60: 57 lies in the region and 55
  // does not. The red pixel goes from x = 15 to 11.
  ASSERT_TRUE(ScrollDC(dc, -4, 0, nullptr, nullptr, rgn, &ur));
  EXPECT_EQ(ur.left, 56);
  EXPECT_EQ(ur.right, 60);
  EXPECT_TRUE(PtInRegion(rgn, 57, 20));
  EXPECT_FALSE(PtInRegion(rgn, 55, 20));
  EXPECT_EQ(GetPixel(dc, 11, 13), RGB(255, 0, 0));
  DeleteObject(rgn);
  ReleaseDC(w, dc);
  EXPECT_FALSE(ScrollWindow(static_cast<HWND>(0x01000077), 1, 1, nullptr, nullptr));
}

TEST_F(GdiWindow, BackgroundOfABrushObject) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
  wc.lpszClassName = "HatchedBack";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "HatchedBack", "H", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0, 0, 0,
                           nullptr);
  UpdateWindow(w);
  // The hatch repeats every 8 pixels with its lines in column 7 and row 7. So (7, 3) hits the
  // vertical line, (3, 7) the horizontal one, and (3, 3) falls in a gap, which is filled white.
  EXPECT_EQ(ClientPixel(w, 7, 3), RGB(255, 0, 0));
  EXPECT_EQ(ClientPixel(w, 3, 7), RGB(255, 0, 0));
  EXPECT_EQ(ClientPixel(w, 3, 3), RGB(255, 255, 255));
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  DestroyWindow(w);
  UnregisterClassA("HatchedBack", 0);
  DeleteObject(wc.hbrBackground);
}

TEST_F(GdiWindow, BackgroundOfAStockBrush) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  // Stock objects belong to the system, so this test has no DeleteObject for the brush.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "GreyBack";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "GreyBack", "G", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0, 0, 0, nullptr);
  UpdateWindow(w);
  EXPECT_EQ(ClientPixel(w, 5, 5), RGB(128, 128, 128));
  DestroyWindow(w);
  UnregisterClassA("GreyBack", 0);
}

TEST_F(GdiWindow, PictureOfLinesShapesAndFills) {
  HWND w = MakeTop("Drawing layer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 320);
  Pump();
  HDC dc = GetDC(w);
  RECT client;
  GetClientRect(w, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Hatch fills in a row.
  for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
    HBRUSH b = CreateHatchBrush(h, RGB(0, 0, 160));
    HGDIOBJ old = SelectObject(dc, b);
    // The hatch styles run from 0 to 5, giving six boxes 50 wide that start at x = 10, 70, and so
    // on up to 310.
    Rectangle(dc, 10 + h * 60, 10, 60 + h * 60, 60);
    // A brush must not be deleted while a DC has it selected, so the old one goes back first. The
    // pens below follow the same order.
    SelectObject(dc, old);
    DeleteObject(b);
  }
  // Pens.
  int y = 80;
  for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
    HPEN p = CreatePen(style, 0, RGB(160, 0, 0));
    HGDIOBJ old = SelectObject(dc, p);
    MoveToEx(dc, 10, y, nullptr);
    LineTo(dc, 200, y);
    SelectObject(dc, old);
    DeleteObject(p);
    y += 8;
  }
  LOGBRUSH lb = {BS_SOLID, RGB(0, 128, 0), 0};
  HPEN geo = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, &lb, 0, nullptr);
  HGDIOBJ oldpen = SelectObject(dc, geo);
  POINT zig[] = {{220, 130}, {260, 80}, {300, 130}, {340, 80}, {380, 130}};
  Polyline(dc, zig, 5);
  SelectObject(dc, oldpen);
  DeleteObject(geo);
  // Shapes with a wide pen and a fill.
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HBRUSH fill = CreateSolidBrush(RGB(255, 220, 120));
  oldpen = SelectObject(dc, wide);
  HGDIOBJ oldbrush = SelectObject(dc, fill);
  Ellipse(dc, 10, 150, 110, 230);
  RoundRect(dc, 130, 150, 230, 230, 30, 20);
  // The last two points give directions from the centre (290, 190): the first points right, the
  // second up. Arcs run counterclockwise by default, so this is the upper right quarter.
  Pie(dc, 250, 150, 330, 230, 330, 190, 290, 150);
  POINT tri[] = {{350, 230}, {380, 150}, {410, 230}};
  Polygon(dc, tri, 3);
  // From the right end to the left end counterclockwise, the chord and the arc below both take the
  // upper half of their ellipse.
  Chord(dc, 10, 240, 110, 290, 110, 265, 10, 265);
  Arc(dc, 130, 240, 230, 290, 230, 265, 130, 265);
  SelectObject(dc, oldpen);
  SelectObject(dc, oldbrush);
  DeleteObject(wide);
  DeleteObject(fill);
  // An XOR rubber band drawn twice leaves nothing.
  SetROP2(dc, R2_NOT);
  Rectangle(dc, 5, 5, 400, 280);
  Rectangle(dc, 5, 5, 400, 280);
  ReleaseDC(w, dc);

  std::string path = dir_ + "/drawing.png";
  ASSERT_TRUE(VokaWriteWindowPng(w, path.c_str()));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  RECT wr;
  GetWindowRect(w, &wr);
  // The picture holds the whole window with its frame, hence the comparison with the window
  // rectangle and not the client one.
  EXPECT_EQ(cairo_image_surface_get_width(png), wr.right - wr.left);
  cairo_surface_destroy(png);
  EXPECT_EQ(ClientPixel(w, 60, 190), RGB(255, 220, 120));  // inside the ellipse
  EXPECT_EQ(ClientPixel(w, 5, 5), RGB(255, 255, 255));     // the rubber band is gone
}

}  // namespace
