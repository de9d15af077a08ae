// Menu objects behind HMENU handles.
#pragma once

#include "platform/menus.h"

#include <string>
#include <vector>

namespace voka {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_ bits: bitmap, owner-draw, separator, breaks
  UINT state = 0;          // MF_GRAYED/MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
  UINT id = 0;
  HMENU sub = 0;
  std::string text;
  HBITMAP bitmap = 0;  // MF_BITMAP content
  ULONG_PTR data = 0;  // owner-draw data
  HBITMAP checked_bmp = 0;
  HBITMAP unchecked_bmp = 0;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
  HWND owner = 0;  // window that shows it as its bar (for owner-draw)
};

Menu* MenuGet(HMENU h);
// The menu and index of an item: by position in m, or by command in m and
// its submenus. False when there is none.
bool MenuFind(HMENU m, UINT item, UINT flags, HMENU* found, int* index);

// Size of an item in a popup (width, height) and in a bar.
SIZE MenuItemSize(HWND owner, HMENU menu, int index, bool bar);
// Draws one item at rc on dc.
void MenuDrawItem(HWND owner, HMENU menu, int index, HDC dc, const RECT& rc, bool bar, bool hilite);

// Tracks a popup (from a bar: the bar and the item's position); the
// chosen command or 0.
UINT MenuTrack(HMENU popup, UINT flags, int x, int y, HWND owner, HMENU bar, int pos);

}  // namespace voka
