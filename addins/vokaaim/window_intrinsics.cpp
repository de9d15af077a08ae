/*
 * Reads and changes the window that is active at the moment of a call, its dialog controls and the
 * host's menu bar, and looks through the titles of top-level windows. Nothing is remembered
 * between calls, so two calls in a row can act on different windows when the activation changes.
 * Item functions go from an id to a handle through Control; the menu functions go from a host menu
 * number through MenuPosition and HostSubMenu to a popup. Rectangles travel as left, top, right
 * and bottom and become a width and height just before a window is moved.
 */
#include "addins/vokaaim/window_intrinsics.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace vokaaim {

namespace {

// Gives 0 both without an active window and without such an item, so callers need one test.
HWND Control(int32_t id) {
  HWND active = GetActiveWindow();
  return active != 0 ? GetDlgItem(active, id) : 0;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, so characters above 127 pass through unsigned char
  // first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The menu bar position of a host menu number, -1 when not accepted.
int MenuPosition(bool drawHost, int32_t number, bool forText) {
  // After the number come the positions for counting in the draw and base host, then those for
  // item texts. Number 2304 is counted at 6 in the draw host and 7 in the base host, but its texts
  // are reachable just in the draw host.
  struct Row {
    int32_t number;
    int draw, base, drawText, baseText;
  } rows[] = {{256, 8, 9, 8, 8}, {512, 0, 0, 0, 0},  {768, 1, 1, 1, 1},    {1024, 2, 2, 2, 2},   {1280, 3, 3, 3, 3},
              {1536, 4, 4, 4, 4}, {1792, -1, 5, -1, 5}, {2048, -1, 6, -1, 6}, {2304, 6, 7, 6, -1}};
  for (const Row& r : rows) {
    if (r.number != number) continue;
    if (forText) return drawHost ? r.drawText : r.baseText;
    return drawHost ? r.draw : r.base;
  }
  return -1;
}

HMENU HostSubMenu(bool drawHost, int32_t number, bool forText) {
  int position = MenuPosition(drawHost, number, forText);
  if (position < 0) return 0;
  // A child window has no menu bar, so the walk climbs to the window that can have one. The
  // WS_CHILD test ends it there, because GetParent of a popup window gives its owner.
  HWND window = GetActiveWindow();
  while (window != 0 && GetParent(window) != 0 && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  HMENU bar = window != 0 ? GetMenu(window) : 0;
  if (bar == 0) return 0;
  char first[255] = "";
  GetMenuStringA(bar, 0, first, sizeof first, MF_BYPOSITION);
  // A maximized document window puts its system menu before "&File".
  if (strcasecmp(first, "&File") != 0) ++position;
  // Number 1024 has position 2 and becomes 3 behind a system menu. An entry that opens no popup
  // gives 0, like a missing bar.
  return GetSubMenu(bar, position);
}

}  // namespace

void SetDefaultDialogButton(int32_t id) {
  HWND active = GetActiveWindow();
  if (active == 0) return;
  // The old default button is drawn plain before the new one is set; otherwise two buttons could
  // show the default border.
  LRESULT current = SendMessageA(active, DM_GETDEFID, 0, 0);
  if (HIWORD(current) == DC_HASDEFID)
    SendDlgItemMessageA(active, LOWORD(current), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendMessageA(active, DM_SETDEFID, static_cast<WPARAM>(id & 0xFFFF), 0);
  SendDlgItemMessageA(active, id & 0xFFFF, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

std::string GetDialogItemText(int32_t id) {
  HWND control = Control(id);
  if (control == 0) return std::string();
  char text[256] = "";
  GetWindowTextA(control, text, sizeof text);
  return text;
}

void SetDialogItemText(int32_t id, const char* text) {
  if (HWND control = Control(id)) SetWindowTextA(control, text);
}

void ShowDialogItem(int32_t id, bool visible) {
  if (HWND control = Control(id)) ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
}

void GetActiveWindowRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  RECT rect = {0, 0, 0, 0};
  if (HWND active = GetActiveWindow()) GetWindowRect(active, &rect);
  *l = rect.left;
  *t = rect.top;
  *r = rect.right;
  *b = rect.bottom;
}

// Corners 10, 20, 110, 70 give a width of 100 and a height of 50.
bool MoveActiveWindow(int32_t l, int32_t t, int32_t r, int32_t b) {
  HWND active = GetActiveWindow();
  return active != 0 && MoveWindow(active, l, t, r - l, b - t, TRUE) != FALSE;
}

void GetDesktopSize(int32_t* width, int32_t* height) {
  RECT rect = {0, 0, 0, 0};
  GetWindowRect(GetDesktopWindow(), &rect);
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
}

void ShowActiveWindow(int command) {
  if (HWND active = GetActiveWindow()) ShowWindow(active, command);
}

void SetListBoxTabStop(int32_t id, int32_t tab) {
  // With a count of 1, the list box repeats the distance as evenly spaced tab stops. The address
  // of the parameter is enough because SendMessage returns after the message was handled.
  if (HWND control = Control(id)) SendMessageA(control, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
}

void CenterActiveWindow() {
  HWND active = GetActiveWindow();
  if (active == 0) return;
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  RECT ref = {0, 0, screenW, screenH}, own = {};
  HWND parent = GetParent(active);
  if (parent != 0) GetWindowRect(parent, &ref);
  GetWindowRect(active, &own);
  int w = own.right - own.left, h = own.bottom - own.top;
  // Centres a size between low and high, then keeps it on the screen. Between 100 and 500, a size
  // of 200 starts at 300 - 100 = 200. Between 900 and 1000 on a screen of 1024, a size of 300
  // would start at 800 and is pulled back to 724.
  auto place = [](int low, int high, int size, int screen) {
    int at = (low + high) / 2;
    if (at < size / 2) return 0;
    at -= size / 2;
    if (at + size > screen) at = screen - size;
    return at;
  };
  SetWindowPos(active, 0, place(ref.left, ref.right, w, screenW), place(ref.top, ref.bottom, h, screenH), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}

bool GetDialogItemRect(int32_t id, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  HWND control = Control(id);
  if (control == 0) return false;
  RECT rect = {};
  GetWindowRect(control, &rect);
  // Client coordinates are what MoveDialogItem expects, so a rectangle read here can be changed
  // and passed back. When the item is missing the outputs stay untouched.
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(GetActiveWindow(), &corners[0]);
  ScreenToClient(GetActiveWindow(), &corners[1]);
  *l = corners[0].x;
  *t = corners[0].y;
  *r = corners[1].x;
  *b = corners[1].y;
  return true;
}

bool MoveDialogItem(int32_t id, int32_t l, int32_t t, int32_t r, int32_t b) {
  HWND control = Control(id);
  return control != 0 && MoveWindow(control, l, t, r - l, b - t, TRUE) != FALSE;
}

void SetActiveWindowTitle(const char* title) {
  if (HWND active = GetActiveWindow()) SetWindowTextA(active, title);
}

int32_t SetActiveWindowHandle(int32_t window) {
  HWND previous = SetActiveWindow(static_cast<HWND>(window));
  return static_cast<int32_t>(previous);
}

int32_t GetHostMenuItemCount(bool drawHost, int32_t menuNumber) {
  HMENU menu = HostSubMenu(drawHost, menuNumber, false);
  return menu != 0 ? GetMenuItemCount(menu) : -1;
}

std::string GetHostMenuItemText(bool drawHost, int32_t menuNumber, int32_t item) {
  HMENU menu = HostSubMenu(drawHost, menuNumber, true);
  if (menu == 0 || item < 1) return std::string();
  char text[255] = "";
  // Items count from 1, menu positions from 0. An entry without text, such as a separator, gives
  // an empty string too.
  if (GetMenuStringA(menu, static_cast<UINT>(item - 1), text, sizeof text, MF_BYPOSITION) <= 0) return std::string();
  return text;
}

bool IsWindowTitleOpen(const char* text) {
  struct Titles {
    std::string joined;
  } titles;
  // The callback can capture nothing, so the collected titles travel through the data parameter;
  // the local object lives long enough because EnumWindows returns after the walk.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* t = reinterpret_cast<Titles*>(data);
        char title[260] = "";
        GetWindowTextA(window, title, sizeof title);
        std::string piece = std::string(" ") + title;
        // Returning FALSE ends the walk, so windows after the first 4096 collected characters are
        // not looked at.
        if (t->joined.size() + piece.size() > 4096) return FALSE;
        t->joined += piece;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&titles));
  return Lower(titles.joined).find(Lower(text)) != std::string::npos;
}

}  // namespace vokaaim
