// TrackPopupMenu: the menu is shown in a tracking window of the class
// "#32768" and a modal loop runs until an item is chosen or the menu is
// left.
#include "control_internal.h"
#include "menu_internal.h"

#include <algorithm>

namespace voka {
namespace {

constexpr UINT kChoose = WM_USER + 0x100;  // wParam: command id

struct Tracking {
  HMENU menu = 0;
  HWND owner = 0;
  bool done = false;
  UINT chosen = 0;
  int hot = -1;
};

ControlStates<Tracking*>& States() {
  static ControlStates<Tracking*> s;
  return s;
}

Tracking* Of(HWND h) {
  Tracking** t = States().Get(h);
  return t != nullptr ? *t : nullptr;
}

int ItemAt(HWND h, Tracking* t, int y) {
  Menu* m = MenuGet(t->menu);
  if (m == nullptr) return -1;
  int top = 2;
  for (size_t i = 0; i < m->items.size(); ++i) {
    int ih = MenuItemSize(t->owner, t->menu, static_cast<int>(i), false).cy;
    if (y >= top && y < top + ih) return static_cast<int>(i);
    top += ih;
  }
  (void)h;
  return -1;
}

bool Selectable(const MenuItem& it) {
  return !(it.type & MFT_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

void Choose(Tracking* t, int index) {
  Menu* m = MenuGet(t->menu);
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  if (!Selectable(it) || it.sub != 0) return;  // submenus open on their own items
  t->chosen = it.id;
  t->done = true;
}

LRESULT CALLBACK TrackProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Tracking* t = Of(h);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc != 0 && t != nullptr) {
        RECT rc;
        GetClientRect(h, &rc);
        CtlFill(dc, rc, GetSysColor(COLOR_MENU));
        CtlEdge(dc, rc, true);
        Menu* m = MenuGet(t->menu);
        int top = 2;
        for (size_t i = 0; m != nullptr && i < m->items.size(); ++i) {
          int ih = MenuItemSize(t->owner, t->menu, static_cast<int>(i), false).cy;
          MenuDrawItem(t->owner, t->menu, static_cast<int>(i), dc, {2, top, rc.right - 2, top + ih}, false,
                       static_cast<int>(i) == t->hot);
          top += ih;
        }
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t != nullptr) {
        int i = ItemAt(h, t, GET_Y_LPARAM(lp));
        if (i != t->hot) {
          t->hot = i;
          InvalidateRect(h, nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (t != nullptr) Choose(t, ItemAt(h, t, GET_Y_LPARAM(lp)));
      return 0;
    case WM_KEYDOWN:
      if (t == nullptr) return 0;
      if (wp == VK_ESCAPE) {
        t->done = true;
      } else if (wp == VK_RETURN) {
        Choose(t, t->hot);
      } else if (wp == VK_DOWN || wp == VK_UP) {
        Menu* m = MenuGet(t->menu);
        int n = m != nullptr ? static_cast<int>(m->items.size()) : 0;
        for (int k = 1; k <= n; ++k) {
          int i = wp == VK_DOWN ? (t->hot + k) % n : ((t->hot - k) % n + n) % n;
          if (Selectable(m->items[static_cast<size_t>(i)])) {
            t->hot = i;
            break;
          }
        }
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case kChoose:
      if (t != nullptr) {
        t->chosen = static_cast<UINT>(wp);
        t->done = true;
      }
      return 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

void RegisterMenuClass() {
  WNDCLASSA wc = {};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = TrackProc;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.lpszClassName = "#32768";
  VokaRegisterSystemClass(&wc);
}

}  // namespace voka

using namespace voka;

HMENU VokaTrackedMenu(HWND h) {
  Tracking* t = Of(h);
  return t != nullptr ? t->menu : 0;
}

BOOL VokaMenuChoose(HWND h, UINT id) {
  Tracking* t = Of(h);
  if (t == nullptr) return FALSE;
  HMENU f;
  int i;
  if (!MenuFind(t->menu, id, MF_BYCOMMAND, &f, &i)) return FALSE;
  const MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  if (!Selectable(it) || it.sub != 0) return FALSE;
  PostMessageA(h, kChoose, id, 0);
  return TRUE;
}

namespace voka {

// Tracks a popup; from a menu bar the bar had its WM_INITMENU and the
// popup is the bar's item at position pos.
UINT MenuTrack(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, HMENU bar, int pos) {
  Menu* m = MenuGet(hMenu);
  if (m == nullptr || !IsWindow(hWnd)) return 0;
  SendMessageA(hWnd, WM_ENTERMENULOOP, bar == 0, 0);
  SendMessageA(hWnd, WM_INITMENU, static_cast<WPARAM>(bar != 0 ? bar : hMenu), 0);
  SendMessageA(hWnd, WM_INITMENUPOPUP, static_cast<WPARAM>(hMenu), MAKELPARAM(pos, FALSE));
  m = MenuGet(hMenu);
  if (m == nullptr) return 0;
  int w = 60, h = 4;
  for (size_t i = 0; i < m->items.size(); ++i) {
    SIZE sz = MenuItemSize(hWnd, hMenu, static_cast<int>(i), false);
    w = std::max<int>(w, sz.cx + 4);
    h += sz.cy;
  }
  if (flags & TPM_CENTERALIGN) x -= w / 2;
  else if (flags & TPM_RIGHTALIGN) x -= w;
  if (flags & TPM_VCENTERALIGN) y -= h / 2;
  else if (flags & TPM_BOTTOMALIGN) y -= h;
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
  y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
  Tracking t;
  t.menu = hMenu;
  t.owner = hWnd;
  HWND win = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, x, y, w,
                             h, hWnd, 0, 0, nullptr);
  if (win == 0) return 0;
  *States().Make(win) = &t;
  ShowWindow(win, SW_SHOWNA);
  HWND old_focus = GetFocus();
  SetFocus(win);
  HWND old_capture = GetCapture();
  ModalLoop loop;
  loop.dlg = 0;
  loop.done = [&t, win] { return t.done || !IsWindow(win); };
  loop.on_idle = [&t, win] {
    // Nobody chooses: the menu is left without a command.
    t.done = true;
    PostMessageA(win, WM_NULL, 0, 0);
  };
  RunModalLoop(&loop);
  if (IsWindow(win)) DestroyWindow(win);
  if (old_focus != 0 && IsWindow(old_focus)) SetFocus(old_focus);
  (void)old_capture;
  SendMessageA(hWnd, WM_EXITMENULOOP, bar == 0, 0);
  return t.chosen;
}

}  // namespace voka

BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int, HWND hWnd, const RECT*) {
  if (MenuGet(hMenu) == nullptr || !IsWindow(hWnd)) return FALSE;
  UINT chosen = MenuTrack(hMenu, flags, x, y, hWnd, 0, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0 && !(flags & TPM_NONOTIFY) && IsWindow(hWnd))
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen != 0;
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, LPTPMPARAMS) {
  return TrackPopupMenu(hMenu, flags, x, y, 0, hWnd, nullptr);
}
