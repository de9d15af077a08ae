// What X shows equals the pictures the headless back end writes, and
// drawing on the screen DC shows over the windows until it is undone.
#include "fixtures/dialog_ids.h"
#include "x11_test_support.h"

#include <cairo.h>

using namespace wintest;
using namespace xtest;

namespace {

uint32_t Rgb(XImage* img, int x, int y) { return static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF; }

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

class XPictures : public XTest {
 protected:
  HWND ShowDialog() {
    HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, nullptr, 0);
    SetDlgItemTextA(dlg, IDC_NAME, "Benzene");
    for (const char* s : {"Carbon", "Hydrogen", "Oxygen"})
      SendDlgItemMessageA(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Wholly on the screen, so every pixel can be read back.
    SetWindowPos(dlg, 0, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dlg, SW_SHOW);
    return dlg;
  }
  // The root window's pixel at a screen point.
  uint32_t ScreenPixel(int x, int y) {
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return 0xFFFFFFFF;
    uint32_t p = Rgb(img, 0, 0);
    XDestroyImage(img);
    return p;
  }
};

TEST_F(XPictures, ScreenshotEqualsTheHeadlessPicture) {
  HWND dlg = ShowDialog();
  ASSERT_NE(dlg, 0u);
  HMENU bar = GetMenu(dlg);
  ASSERT_NE(bar, 0u);
  ::Window xid = Shown(dlg);
  ASSERT_NE(xid, 0u);
  ProgramCaughtUp(dlg);  // anything still to paint is on X
  std::string path = std::string(getenv("VOKA_HOME") ? getenv("VOKA_HOME") : "/tmp") + "/x11_dialog.png";
  ASSERT_TRUE(VokaWriteWindowPng(dlg, path.c_str()));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(dpy_, xid, &a));
  int sx = 0, sy = 0;
  ::Window child;
  XTranslateCoordinates(dpy_, xid, DefaultRootWindow(dpy_), 0, 0, &sx, &sy, &child);
  XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), sx, sy, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr) << sx << "," << sy << " " << a.width << "x" << a.height;
  // The X window starts where the menu bar starts, inside caption and frame.
  RECT wr;
  GetWindowRect(dlg, &wr);
  POINT client = {0, 0};
  ClientToScreen(dlg, &client);
  int ox = client.x - wr.left;
  int oy = client.y - wr.top - GetSystemMetrics(SM_CYMENU);
  const uint8_t* data = cairo_image_surface_get_data(png);
  int stride = cairo_image_surface_get_stride(png);
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      uint32_t want = *reinterpret_cast<const uint32_t*>(data + (oy + y) * stride + (ox + x) * 4) & 0xFFFFFF;
      if (!Near(Rgb(img, x, y), want)) ++differ;
    }
  EXPECT_LE(differ, a.width * a.height / 200) << "of " << a.width * a.height;
  XDestroyImage(img);
  // The PNG bytes that cairo keeps beside the picture go first; held on
  // to, they keep the picture alive.
  cairo_surface_set_mime_data(png, CAIRO_MIME_TYPE_PNG, nullptr, 0, nullptr, nullptr);
  cairo_surface_destroy(png);
  DestroyWindow(dlg);
}

TEST_F(XPictures, ScreenDrawingShowsOverWindowsUntilUndone) {
  HWND dlg = ShowDialog();
  ASSERT_NE(Shown(dlg), 0u);
  ProgramCaughtUp(dlg);
  POINT probe = {50, 40};
  ClientToScreen(dlg, &probe);
  RECT r = {0, 0, 60, 40};
  OffsetRect(&r, probe.x - 30, probe.y - 20);
  uint32_t before = ScreenPixel(probe.x, probe.y);
  // Save the bits, draw a list on the screen, copy the bits back: as the
  // popup list of a dialog does.
  HDC screen = GetDC(0);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP saved = CreateCompatibleBitmap(screen, 60, 40);
  HGDIOBJ old = SelectObject(mem, saved);
  BitBlt(mem, 0, 0, 60, 40, screen, r.left, r.top, SRCCOPY);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(screen, &r, red);
  ReleaseDC(0, screen);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(probe.x, probe.y) == 0xFF0000; }));
  screen = GetDC(0);
  BitBlt(screen, r.left, r.top, 60, 40, mem, 0, 0, SRCCOPY);
  ReleaseDC(0, screen);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(probe.x, probe.y) == before; }))
      << std::hex << before << " " << ScreenPixel(probe.x, probe.y);
  SelectObject(mem, old);
  DeleteObject(saved);
  DeleteObject(red);
  DeleteDC(mem);
  DestroyWindow(dlg);
}

}  // namespace
