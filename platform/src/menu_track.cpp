// TrackPopupMenu: the menu is shown in a tracking window of the class
// "#32768" and a modal loop runs until an item is chosen or the menu is
// left. A submenu opens in a tracking window of its own beside its item
// (pointed at, clicked, or Right, Enter or its mnemonic), with a loop
// nested in its parent's.
#include "control_internal.h"
#include "menu_internal.h"

#include <algorithm>
#include <cctype>

namespace voka {
namespace {

constexpr UINT kChoose = WM_USER + 0x100;  // wParam: command id

struct Tracking {
  HMENU menu = 0;
  HWND owner = 0;
  HWND win = 0;
  bool done = false;
  UINT chosen = 0;
  int hot = -1;
  Tracking* parent = nullptr;
  Tracking* child = nullptr;
  int child_index = -1;
  int pending_open = -1;  // a submenu pointed at while another was open
  bool from_bar = false;
  bool cancel_all = false;  // the whole menu is left, not one level
  int bar_step = 0;         // Left or Right in a popup of the menu bar
  bool escaped = false;
  int switch_to = -1;       // a press on another menu of the bar
};

Tracking* g_bar_popup = nullptr;  // the open popup of a menu bar

ControlStates<Tracking*>& States() {
  static ControlStates<Tracking*> s;
  return s;
}

Tracking* Of(HWND h) {
  Tracking** t = States().Get(h);
  return t != nullptr ? *t : nullptr;
}

// The top of item index in the tracking window's client area, -1 when
// there is no such item.
int ItemTop(Tracking* t, int index) {
  Menu* m = MenuGet(t->menu);
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size()) return -1;
  int top = 2;
  for (int i = 0; i < index; ++i) top += MenuItemSize(t->owner, t->menu, i, false).cy;
  return top;
}

int ItemAt(Tracking* t, int y) {
  Menu* m = MenuGet(t->menu);
  if (m == nullptr) return -1;
  int top = 2;
  for (size_t i = 0; i < m->items.size(); ++i) {
    int ih = MenuItemSize(t->owner, t->menu, static_cast<int>(i), false).cy;
    if (y >= top && y < top + ih) return static_cast<int>(i);
    top += ih;
  }
  return -1;
}

bool Selectable(const MenuItem& it) {
  return !(it.type & MFT_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

const MenuItem* ItemOf(Tracking* t, int index) {
  Menu* m = MenuGet(t->menu);
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size()) return nullptr;
  return &m->items[static_cast<size_t>(index)];
}

bool OpensSubmenu(Tracking* t, int index) {
  const MenuItem* it = ItemOf(t, index);
  return it != nullptr && it->sub != 0 && Selectable(*it);
}

int FirstSelectable(HMENU menu) {
  Menu* m = MenuGet(menu);
  for (size_t i = 0; m != nullptr && i < m->items.size(); ++i) {
    if (Selectable(m->items[i])) return static_cast<int>(i);
  }
  return -1;
}

void SetHot(Tracking* t, int index) {
  if (index == t->hot) return;
  t->hot = index;
  if (t->win != 0) InvalidateRect(t->win, nullptr, FALSE);
}

UINT TrackLevel(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, Tracking* parent, bool keyboard,
                Tracking* out);

// Opens the submenu of item index beside it and tracks it; again for a
// submenu pointed at meanwhile.
void OpenChild(Tracking* t, int index, bool keyboard) {
  while (!t->done && OpensSubmenu(t, index) && t->child == nullptr) {
    const MenuItem* it = ItemOf(t, index);
    HMENU sub = it->sub;
    SetHot(t, index);
    RECT wr{};
    GetWindowRect(t->win, &wr);
    int top = ItemTop(t, index);
    Tracking child;
    t->child = &child;
    t->child_index = index;
    t->pending_open = -1;
    SendMessageA(t->owner, WM_INITMENUPOPUP, static_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
    UINT chosen = TrackLevel(sub, 0, wr.right - 3, wr.top + top, t->owner, t, keyboard, &child);
    t->child = nullptr;
    t->child_index = -1;
    if (chosen != 0 && !t->done) {
      t->chosen = chosen;
      t->done = true;
    }
    if (child.cancel_all) {
      t->cancel_all = true;
      t->done = true;
    }
    if (t->done || !IsWindow(t->win)) return;
    SetFocus(t->win);
    index = t->pending_open;
    keyboard = false;
  }
}

// The first selectable item whose mnemonic is c, -1 when none.
int MnemonicItem(Tracking* t, char c) {
  Menu* m = MenuGet(t->menu);
  for (size_t i = 0; m != nullptr && i < m->items.size(); ++i) {
    if (Selectable(m->items[i]) && MenuMnemonic(m->items[i].text) ==
                                       std::tolower(static_cast<unsigned char>(c))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Choose(Tracking* t, int index, bool keyboard) {
  const MenuItem* it = ItemOf(t, index);
  if (it == nullptr || !Selectable(*it)) return;
  if (it->sub != 0) {
    OpenChild(t, index, keyboard);
    return;
  }
  t->chosen = it->id;
  t->done = true;
}

void MoveHot(Tracking* t, int direction) {
  Menu* m = MenuGet(t->menu);
  int n = m != nullptr ? static_cast<int>(m->items.size()) : 0;
  for (int k = 1; k <= n; ++k) {
    int i = direction > 0 ? (t->hot + k) % n : ((t->hot - k) % n + n) % n;
    if (Selectable(m->items[static_cast<size_t>(i)])) {
      SetHot(t, i);
      return;
    }
  }
}

void KeyDown(Tracking* t, WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      t->escaped = true;
      t->done = true;
      break;
    case VK_RETURN:
      Choose(t, t->hot, true);
      break;
    case VK_DOWN:
    case VK_UP:
      MoveHot(t, key == VK_DOWN ? 1 : -1);
      break;
    case VK_RIGHT:
      if (OpensSubmenu(t, t->hot)) {
        OpenChild(t, t->hot, true);
      } else if (t->from_bar) {
        t->bar_step = 1;
        t->done = true;
      }
      break;
    case VK_LEFT:
      if (t->parent != nullptr) {
        t->done = true;  // back to the menu this one came from
      } else if (t->from_bar) {
        t->bar_step = -1;
        t->done = true;
      }
      break;
    default:
      break;
  }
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
        int i = ItemAt(t, GET_Y_LPARAM(lp));
        if (i < 0) return 0;
        if (t->child != nullptr) {
          // Pointing at another item closes the open submenu.
          if (i == t->child_index) return 0;
          t->child->done = true;
          SetHot(t, i);
          t->pending_open = OpensSubmenu(t, i) ? i : -1;
          return 0;
        }
        SetHot(t, i);
        if (OpensSubmenu(t, i)) OpenChild(t, i, false);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (t != nullptr && t->child == nullptr) Choose(t, ItemAt(t, GET_Y_LPARAM(lp)), false);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (t != nullptr) KeyDown(t, wp);
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (t != nullptr) {
        int i = MnemonicItem(t, static_cast<char>(wp));
        if (i >= 0) {
          SetHot(t, i);
          Choose(t, i, true);
        }
      }
      return 0;
    case kChoose:
      if (t != nullptr) {
        t->chosen = static_cast<UINT>(wp);
        t->done = true;
        for (Tracking* c = t->child; c != nullptr; c = c->child) c->done = true;
      }
      return 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Shows one level in a tracking window and runs its loop; the chosen id
// or 0. out holds the level's state.
UINT TrackLevel(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, Tracking* parent, bool keyboard,
                Tracking* out) {
  Menu* m = MenuGet(hMenu);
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
  Tracking& t = *out;
  t.menu = hMenu;
  t.owner = hWnd;
  t.parent = parent;
  if (keyboard) t.hot = FirstSelectable(hMenu);
  HWND owner_window = parent != nullptr ? parent->win : hWnd;
  HWND win = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, x, y, w,
                             h, owner_window, 0, 0, nullptr);
  if (win == 0) return 0;
  t.win = win;
  *States().Make(win) = &t;
  ShowWindow(win, SW_SHOWNA);
  HWND old_focus = GetFocus();
  SetFocus(win);
  ModalLoop loop;
  loop.dlg = 0;
  loop.done = [&t, win] { return t.done || !IsWindow(win); };
  loop.on_idle = [&t, win] {
    // Nobody chooses: the menu is left without a command.
    t.done = true;
    t.cancel_all = true;
    PostMessageA(win, WM_NULL, 0, 0);
  };
  RunModalLoop(&loop);
  if (IsWindow(win)) DestroyWindow(win);
  t.win = 0;
  if (parent == nullptr && old_focus != 0 && IsWindow(old_focus)) SetFocus(old_focus);
  return t.chosen;
}

}  // namespace

void RegisterMenuClass() {
  WNDCLASSA wc = {};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = TrackProc;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.lpszClassName = "#32768";
  VokaRegisterSystemClass(&wc);
  RegisterMenuKeysClass();
}

int MenuMnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::tolower(static_cast<unsigned char>(text[i + 1]));
  }
  return -1;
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
UINT MenuTrack(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, HMENU bar, int pos,
               MenuTrackOptions* options) {
  Menu* m = MenuGet(hMenu);
  if (m == nullptr || !IsWindow(hWnd)) return 0;
  SendMessageA(hWnd, WM_ENTERMENULOOP, bar == 0, 0);
  SendMessageA(hWnd, WM_INITMENU, static_cast<WPARAM>(bar != 0 ? bar : hMenu), 0);
  SendMessageA(hWnd, WM_INITMENUPOPUP, static_cast<WPARAM>(hMenu), MAKELPARAM(pos, FALSE));
  Tracking t;
  t.from_bar = bar != 0;
  bool keyboard = options != nullptr && options->keyboard;
  Tracking* outer = g_bar_popup;
  if (bar != 0) g_bar_popup = &t;
  UINT chosen = TrackLevel(hMenu, flags, x, y, hWnd, nullptr, keyboard, &t);
  g_bar_popup = outer;
  if (options != nullptr) {
    options->bar_step = t.bar_step;
    options->escaped = t.escaped && !t.cancel_all;
    options->switch_to = t.switch_to;
  }
  if (IsWindow(hWnd)) SendMessageA(hWnd, WM_EXITMENULOOP, bar == 0, 0);
  return chosen;
}

bool MenuTrackSwitchBar(HWND hwnd, int index) {
  Tracking* t = g_bar_popup;
  if (t == nullptr || t->owner != hwnd) return false;
  t->switch_to = index;
  t->done = true;
  for (Tracking* c = t->child; c != nullptr; c = c->child) c->done = true;
  return true;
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
