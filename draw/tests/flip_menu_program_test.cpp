// Object > Flip > Horizontal and Vertical as the user meets them: items
// drawn with their pictures, chosen from the keyboard by their letters, and
// each flipping the selected molecule; the menu opened again and again.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/sketch_menus.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776;

class FlipMenu : public CanvasProgramTest {
 protected:
  // Alt, then the letters, as the user types them into the menus.
  void Keys(std::vector<const char*> letters) {
    TypeMenuKeys(letters);
    Pump();
  }
  // The atoms of the first molecule, in item order.
  std::vector<SkRealPoint> Atoms() {
    std::vector<SkRealPoint> out;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) { out.push_back(SkGetAtomXY(s, i)); });
    return out;
  }
  // The item's state as the menu shows it after the bar was opened.
  UINT ItemState(int32_t id) {
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
    return GetMenuState(GetMenu(frame), static_cast<UINT>(id), MF_BYCOMMAND);
  }
};

// Benzene selected: Alt, O, F, H mirrors it left to right and Alt, O, F,
// V top to bottom; each item is enabled and owner-drawn every time the
// menu opens.
TEST_F(FlipMenu, HorizontalAndVerticalFlipTheSelectionFromTheKeyboard) {
  Menu(kSelectAll);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int32_t id : {kFlipHorizontalItem, kFlipVerticalItem}) {
      UINT state = ItemState(id);
      ASSERT_NE(state, 0xFFFFFFFFu);
      EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u) << id;
      EXPECT_NE(state & MF_OWNERDRAW, 0u) << id;
    }
  }
  std::vector<SkRealPoint> before = Atoms();
  ASSERT_EQ(before.size(), 6u);
  // An atom off the vertical middle of the ring, and its mirror place.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const SkRealPoint& p : before) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  Keys({"o", "f", "h"});
  std::vector<SkRealPoint> flipped = Atoms();
  ASSERT_EQ(flipped.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_NEAR(flipped[k].x, minX + maxX - before[k].x, 2.0) << k;
    EXPECT_NEAR(flipped[k].y, before[k].y, 2.0) << k;
  }
  Keys({"o", "f", "v"});
  std::vector<SkRealPoint> both = Atoms();
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_NEAR(both[k].x, flipped[k].x, 2.0) << k;
    EXPECT_NEAR(both[k].y, minY + maxY - before[k].y, 2.0) << k;
  }
}

}  // namespace

namespace {

// The Flip items' pictures let the menu's colour show round the flag, on
// an enabled and on a grayed item alike: no white square beside the text.
TEST_F(FlipMenu, ThePicturesShowTheMenuColourRoundTheFlag) {
  HWND frame = QELGetFrameHandle();
  HMENU bar = GetMenu(frame);
  const COLORREF menu = GetSysColor(COLOR_MENU);
  for (UINT state : {0u, static_cast<UINT>(ODS_GRAYED)}) {
    for (int32_t id : {kFlipHorizontalItem, kFlipVerticalItem}) {
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_DATA;
      ASSERT_TRUE(GetMenuItemInfoA(bar, static_cast<UINT>(id), FALSE, &info));
      ASSERT_NE(info.dwItemData, 0u);
      HDC screen = GetDC(frame);
      HDC dc = CreateCompatibleDC(screen);
      HBITMAP surface = CreateCompatibleBitmap(screen, 120, 24);
      ReleaseDC(frame, screen);
      HGDIOBJ old = SelectObject(dc, surface);
      RECT all = {0, 0, 120, 24};
      HBRUSH brush = CreateSolidBrush(menu);
      FillRect(dc, &all, brush);
      DeleteObject(brush);
      SetBkColor(dc, menu);
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_MENU;
      d.itemID = static_cast<UINT>(id);
      d.itemAction = ODA_DRAWENTIRE;
      d.itemState = state;
      d.hDC = dc;
      d.rcItem = all;
      d.itemData = info.dwItemData;
      EXPECT_EQ(QELDrawMenuItem(reinterpret_cast<LPARAM>(&d)), 1);
      // The corners of the 16 x 16 picture are outside the flag.
      for (POINT p : {POINT{0, 0}, POINT{15, 0}, POINT{0, 15}, POINT{15, 15}})
        EXPECT_EQ(GetPixel(dc, p.x, p.y), menu) << id << " state " << state << " at " << p.x << "," << p.y;
      SelectObject(dc, old);
      DeleteObject(surface);
      DeleteDC(dc);
    }
  }
}

}  // namespace
