// The pictures of the pen menus once the first form window is set up: each
// colour name in its colour, each width's line as thick as the width, each
// style's line in its style; and a picture of them for a person to look at.
#include "base/formedit/tests/formedit_fixture.h"
#include "core/framework/window_ops.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

HBITMAP ItemBitmap(UINT id) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_BITMAP;
  if (!GetMenuItemInfoA(GetMenu(QELGetFrameHandle()), id, FALSE, &info)) return 0;
  return (info.fType & MFT_BITMAP) ? info.hbmpItem : HBITMAP(0);
}

Picture ItemPicture(UINT id) {
  Picture p;
  HBITMAP bitmap = ItemBitmap(id);
  if (!bitmap) return p;
  BITMAP size{};
  GetObjectA(bitmap, sizeof size, &size);
  p.width = size.bmWidth;
  p.height = size.bmHeight;
  HDC memory = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteDC(memory);
  return p;
}

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200; }

// Dark pixels in the right third, where the width and style lines run.
int LinePixels(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = p.width * 2 / 3; x < p.width; ++x) n += Dark(p.At(x, y));
  return n;
}

class PenMenus : public FormEditTest {};

TEST_F(PenMenus, EntriesShowTheirColoursWidthsAndStyles) {
  std::vector<UINT> ids;
  for (UINT id = 4353; id <= 4360; ++id) ids.push_back(id);
  for (UINT id = 4097; id <= 4106; ++id) ids.push_back(id);
  for (UINT id = 4609; id <= 4612; ++id) ids.push_back(id);
  for (UINT id : ids) EXPECT_NE(ItemBitmap(id), HBITMAP(0)) << id;

  Picture red = ItemPicture(4355);
  ASSERT_GT(red.width, 0);
  int redPixels = 0;
  for (COLORREF c : red.pixels) redPixels += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
  EXPECT_GT(redPixels, 5);

  // Hairline has no line; the lines grow with the width.
  EXPECT_EQ(LinePixels(ItemPicture(4097)), 0);
  int thin = LinePixels(ItemPicture(4098)), thick = LinePixels(ItemPicture(4106));
  EXPECT_GT(thin, 0);
  EXPECT_GT(thick, 3 * thin);
  // A dotted line leaves gaps the solid one has not.
  int solid = LinePixels(ItemPicture(4609)), dotted = LinePixels(ItemPicture(4611));
  EXPECT_GT(solid, 0);
  EXPECT_GT(dotted, 0);
  EXPECT_LT(dotted, solid);

  // For a person: the three menus' pictures side by side on the form window.
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    ShowWindow(window_->window, SW_SHOW);
    UpdateWindow(window_->window);
    HDC dc = GetDC(window_->window);
    RECT client{};
    GetClientRect(window_->window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const UINT firsts[3] = {4353, 4097, 4609};
    const int counts[3] = {8, 10, 4};
    for (int menu = 0; menu < 3; ++menu) {
      for (int k = 0; k < counts[menu]; ++k) {
        HBITMAP bitmap = ItemBitmap(firsts[menu] + static_cast<UINT>(k));
        BITMAP size{};
        GetObjectA(bitmap, sizeof size, &size);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, 10 + menu * (size.bmWidth + 20), 10 + k * (size.bmHeight + 2), size.bmWidth, size.bmHeight, memory,
               0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
      }
    }
    ReleaseDC(window_->window, dc);
    EXPECT_TRUE(VokaWriteWindowPng(window_->window, (std::string(keep) + "/vokabase-pen-menus.png").c_str()));
  }
}

}  // namespace
