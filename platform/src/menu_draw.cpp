// Measuring and drawing menu items, in popups and in menu bars; the menu
// bar painter of windows.
#include "control_internal.h"
#include "menu_internal.h"
#include "window_internal.h"

#include <algorithm>

namespace voka {
namespace {

// Gives the text as it appears, for measuring. A "&" is dropped and the character after it kept,
// so "Save && E&xit" becomes "Save & Exit"; one at the very end stays. A tab becomes four spaces,
// which reserves a gap before the shortcut text.
std::string Shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    if (s[i] == '\t') {
      out += "    ";
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace

// Painting and GetMenuItemRect both add up these widths to place bar items, so a change here moves
// the drawn items and their press areas together. A bad menu or index gives a zero size.
SIZE MenuItemSize(HWND owner, HMENU menu, int index, bool bar) {
  Menu* m = MenuGet(menu);
  SIZE sz = {0, 0};
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size()) return sz;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  int line = GetSystemMetrics(SM_CYMENU);
  if (it.type & MFT_SEPARATOR) return bar ? SIZE{8, line} : SIZE{20, 8};
  if (it.type & MFT_OWNERDRAW) {
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemID = it.id;
    mis.itemData = it.data;
    // Preset, so an owner that does not answer still gets a line of normal height. The width
    // starts at 0 and must come from the owner.
    mis.itemHeight = static_cast<UINT>(line);
    if (owner != 0) SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return {static_cast<LONG>(mis.itemWidth) + (bar ? 0 : 26), static_cast<LONG>(mis.itemHeight)};
  }
  if (it.type & MFT_BITMAP) {
    BITMAP bm = {};
    if (GetObjectA(it.bitmap, sizeof bm, &bm) == 0) return {20, line};
    return {bm.bmWidth + (bar ? 4 : 26), std::max<LONG>(bm.bmHeight, line)};
  }
  HWND measure = owner != 0 ? owner : GetDesktopWindow();
  int w = CtlTextWidth(measure, Shown(it.text));
  // The margins match MenuDrawItem: 8 pixels each side in a bar; in a popup 20 on the left for the
  // check mark and 20 on the right for the submenu arrow. Text 50 wide gives 66 or 90.
  return {w + (bar ? 16 : 40), line};
}

void MenuDrawItem(HWND owner, HMENU menu, int index, HDC dc, const RECT& rc, bool bar, bool hilite) {
  Menu* m = MenuGet(menu);
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
  // A copy, not a reference: the owner runs its own code during WM_DRAWITEM and may change the
  // menu's items.
  const MenuItem it = m->items[static_cast<size_t>(index)];
  bool gray = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
  hilite = hilite || (it.state & MF_HILITE);
  CtlFill(dc, rc, GetSysColor(hilite ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (it.type & MFT_SEPARATOR) {
    // A dark row above a light one looks like a groove. With top 10 and bottom 18, y is 14, so row
    // 13 is dark and row 14 light.
    int y = (rc.top + rc.bottom) / 2;
    CtlFill(dc, {rc.left + 2, y - 1, rc.right - 2, y}, GetSysColor(COLOR_BTNSHADOW));
    CtlFill(dc, {rc.left + 2, y, rc.right - 2, y + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  int x = rc.left + (bar ? 8 : 20);
  if (!bar && (it.state & MF_CHECKED)) {
    int cy = (rc.top + rc.bottom) / 2;
    COLORREF c = GetSysColor(COLOR_MENUTEXT);
    if (it.type & MFT_RADIOCHECK) {
      CtlFill(dc, {rc.left + 7, cy - 2, rc.left + 12, cy + 3}, c);
    } else {
      for (int i = 0; i < 7; ++i) {
        // Draws a tick from seven columns two pixels high. Their offsets from `cy` are -1, 0, 1,
        // 2, 1, 0, -1, down to the middle and up again.
        int yy = cy + (i < 3 ? i - 1 : 3 - (i - 2));
        CtlFill(dc, {rc.left + 5 + i, yy, rc.left + 6 + i, yy + 2}, c);
      }
    }
  }
  if (it.type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = it.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (hilite ? ODS_SELECTED : 0) | (gray ? ODS_GRAYED : 0) |
                    ((it.state & MF_CHECKED) ? ODS_CHECKED : 0);
    dis.hwndItem = menu;
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = it.data;
    // The owner draws in the menu's colours unless it picks its own.
    COLORREF old_text = SetTextColor(dc, GetSysColor(gray ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    COLORREF old_back = SetBkColor(dc, GetSysColor(COLOR_MENU));
    if (owner != 0) SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    // Put back because the same dc goes on to draw the items that follow.
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
    return;
  }
  if (it.type & MFT_BITMAP) {
    BITMAP bm = {};
    if (GetObjectA(it.bitmap, sizeof bm, &bm) != 0) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, it.bitmap);
      BitBlt(dc, bar ? rc.left + 2 : x, rc.top + (rc.bottom - rc.top - bm.bmHeight) / 2, bm.bmWidth,
             bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The bitmap must be selected out before the DC is deleted, or it would stay tied to it.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
    return;
  }
  // Gray wins over highlight, so a disabled item under the selection still reads as disabled.
  COLORREF tc = GetSysColor(gray ? COLOR_GRAYTEXT : hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (!bar && it.sub != 0) {
    // A submenu's item points to where its menu opens.
    int cy = (rc.top + rc.bottom) / 2;
    // Four columns 7, 5, 3 and 1 pixels high form a triangle pointing right.
    for (int i = 0; i < 4; ++i) CtlFill(dc, {rc.right - 12 + i, cy - 3 + i, rc.right - 11 + i, cy + 4 - i}, tc);
  }
  std::string text = it.text;
  std::string accel;
  // Splits at the first tab: "Open\tCtrl+O" draws "Open" at the left and "Ctrl+O" at the right
  // edge of the same rectangle.
  size_t tab = text.find('\t');
  if (tab != std::string::npos) {
    accel = text.substr(tab + 1);
    text = text.substr(0, tab);
  }
  HWND measure = owner != 0 ? owner : GetDesktopWindow();
  RECT tr = {x, rc.top, rc.right - 4, rc.bottom};
  CtlText(measure, dc, text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE, tc);
  if (!accel.empty()) CtlText(measure, dc, accel, tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, tc);
}

// The bar of a window: items left to right, wrapping to further lines is
// not done (the bar keeps one line).
void PaintMenuBar(HWND hwnd, HMENU menu, RECT bar) {
  Menu* m = MenuGet(menu);
  if (m == nullptr) return;
  m->owner = hwnd;
  // The bar lies outside the client area, so the DC must cover the whole window.
  HDC dc = GetWindowDC(hwnd);
  if (dc == 0) return;
  int x = bar.left;
  for (size_t i = 0; i < m->items.size(); ++i) {
    SIZE sz = MenuItemSize(hwnd, menu, static_cast<int>(i), true);
    // The last visible item is cut at the bar's edge, and items starting beyond it are not drawn.
    RECT r = {x, bar.top, std::min<LONG>(x + sz.cx, bar.right), bar.bottom};
    if (r.left >= bar.right) break;
    MenuDrawItem(hwnd, menu, static_cast<int>(i), dc, r, true, false);
    x += sz.cx;
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace voka

// Answers in screen coordinates, and only for the menu that is the window's bar; a popup's handle
// gives FALSE.
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT rc) {
  using namespace voka;
  Menu* m = MenuGet(hMenu);
  if (m == nullptr || rc == nullptr || uItem >= m->items.size() || GetMenu(hWnd) != hMenu) return FALSE;
  RECT wr, cr;
  GetWindowRect(hWnd, &wr);
  GetClientRect(hWnd, &cr);
  POINT o = {0, 0};
  ClientToScreen(hWnd, &o);
  // The bar is one line directly above the client area. With the client origin at (100, 80), a
  // line of 20 and items 40 and 50 wide, item 1 is {140, 60, 190, 80}.
  int h = GetSystemMetrics(SM_CYMENU);
  int x = o.x;
  for (UINT i = 0; i < uItem; ++i) x += MenuItemSize(hWnd, hMenu, static_cast<int>(i), true).cx;
  SIZE sz = MenuItemSize(hWnd, hMenu, static_cast<int>(uItem), true);
  *rc = {x, o.y - h, x + sz.cx, o.y};
  return TRUE;
}

namespace {

// A press on the bar: a popup item opens its menu under it, a plain item
// is chosen at once.
void PressMenuBar(HWND hwnd, POINT p) {
  using namespace voka;
  HMENU bar = GetMenu(hwnd);
  Menu* m = MenuGet(bar);
  if (m == nullptr) return;
  for (size_t i = 0; i < m->items.size(); ++i) {
    RECT r;
    // `p` is a screen point, like the rectangle. PtInRect leaves out the right edge, so a point
    // between two neighbours belongs to one item only.
    if (!GetMenuItemRect(hwnd, bar, static_cast<UINT>(i), &r) || !PtInRect(&r, p)) continue;
    MenuBarLoop(hwnd, static_cast<int>(i), false, true);
    return;
  }
}

// The constructor of the static object below installs these hooks during program start-up, so
// window code can reach the menus through plain function pointers.
struct BarHooks {
  BarHooks() {
    voka::g_menu_bar_painter = voka::PaintMenuBar;
    voka::g_menu_bar_press = PressMenuBar;
    // False marks a press with the mouse; the default would treat the menu as opened by a key and
    // light its first item.
    voka::g_system_menu_press = [](HWND hwnd) { voka::MenuSystemLoop(hwnd, false); };
  }
} g_bar_hooks;

}  // namespace
