// The window menu: each top-level window with WS_SYSMENU gets its own
// copy on first use; Alt+Space opens it below the window's caption and a
// choice reaches the window as WM_SYSCOMMAND.
#include "menu_internal.h"

#include <unordered_map>

namespace voka {
namespace {

std::unordered_map<HWND, HMENU>& Copies() {
  static std::unordered_map<HWND, HMENU> m;
  return m;
}

// Copies of windows that are gone are given up.
void DropStale() {
  auto& copies = Copies();
  for (auto it = copies.begin(); it != copies.end();) {
    if (!IsWindow(it->first)) {
      DestroyMenu(it->second);
      it = copies.erase(it);
    } else {
      ++it;
    }
  }
}

HMENU MakeDefault() {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return m;
}

void Enable(HMENU m, UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

// What the window's state allows: a minimized or maximized window can be
// restored, only a normal one moved, sized (with a sizing frame) or
// maximized, and the boxes the style has.
void UpdateStates(HWND hwnd, HMENU m) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  bool min = IsIconic(hwnd) != FALSE, max = IsZoomed(hwnd) != FALSE;
  Enable(m, SC_RESTORE, min || max);
  Enable(m, SC_MOVE, !max);
  Enable(m, SC_SIZE, !min && !max && (style & WS_THICKFRAME));
  Enable(m, SC_MINIMIZE, !min && (style & WS_MINIMIZEBOX));
  Enable(m, SC_MAXIMIZE, !max && (style & WS_MAXIMIZEBOX));
}

}  // namespace

void MenuSystemLoop(HWND hwnd, bool keyboard) {
  HMENU m = GetSystemMenu(hwnd, FALSE);
  if (m == 0) return;
  UpdateStates(hwnd, m);
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  int b = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : (style & WS_DLGFRAME) ? GetSystemMetrics(SM_CXDLGFRAME) : 1;
  int cap = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  MenuTrackOptions options;
  options.keyboard = keyboard;
  options.system = true;
  UINT id = MenuTrack(m, 0, wr.left + b, wr.top + b + cap, hwnd, 0, 0, &options);
  if (id != 0 && IsWindow(hwnd)) PostMessageA(hwnd, WM_SYSCOMMAND, id, 0);
}

}  // namespace voka

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  using namespace voka;
  DropStale();
  auto& copies = Copies();
  auto it = copies.find(hWnd);
  if (bRevert) {
    if (it != copies.end()) {
      DestroyMenu(it->second);
      copies.erase(it);
    }
    return 0;
  }
  if (!IsWindow(hWnd) || !(GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU)) return 0;
  if (it != copies.end() && IsMenu(it->second)) return it->second;
  HMENU m = MakeDefault();
  copies[hWnd] = m;
  return m;
}
