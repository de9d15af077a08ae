// TrackPopupMenu: the menu is shown in a tracking window of the class
// "#32768" and a modal loop runs until an item is chosen or the menu is
// left. A submenu opens in a tracking window of its own beside its item
// (pointed at, clicked, or Right, Enter or its mnemonic), with a loop
// nested in its parent's. The loop looks at each mouse message before it
// is taken from the queue: inside a menu it goes on as usual, on the
// menu bar it switches menus, and a press anywhere else ends the menu and
// stays queued for the window under the pointer.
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
  int pending_click = -1;   // an item clicked while a submenu was open
  bool system = false;      // the window menu
  HMENU bar = 0;            // the bar this popup belongs to
  int bar_pos = -1;         // and its position there
  bool silent = false;      // TPM_NONOTIFY: the owner hears nothing of the menu
};

Tracking* Root(Tracking* t) {
  while (t->parent != nullptr) t = t->parent;
  return t;
}

// Ends every level of the menu, without a command.
void CancelAll(Tracking* t) {
  for (Tracking* l = t; l != nullptr; l = l->parent) {
    l->done = true;
    l->cancel_all = true;
  }
  for (Tracking* c = t->child; c != nullptr; c = c->child) {
    c->done = true;
    c->cancel_all = true;
  }
}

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

void SetHot(Tracking* t, int index, bool mouse = false) {
  if (index == t->hot) return;
  t->hot = index;
  if (t->win != 0) InvalidateRect(t->win, nullptr, FALSE);
  if (index >= 0 && !Root(t)->silent) MenuSendSelect(t->owner, t->menu, index, mouse, Root(t)->system);
}

UINT TrackLevel(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, Tracking* parent, bool keyboard,
                Tracking* out, const RECT* exclude);
void Choose(Tracking* t, int index, bool keyboard);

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
    int item_h = MenuItemSize(t->owner, t->menu, index, false).cy;
    // Beside its item, on the other side when the screen ends.
    RECT item = {wr.left + 3, wr.top + top, wr.right - 3, wr.top + top + item_h};
    Tracking child;
    t->child = &child;
    t->child_index = index;
    t->pending_open = -1;
    t->pending_click = -1;
    if (!Root(t)->silent)
      SendMessageA(t->owner, WM_INITMENUPOPUP, static_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
    UINT chosen = TrackLevel(sub, 0, wr.right - 3, wr.top + top, t->owner, t, keyboard, &child, &item);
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
    index = t->pending_open;
    keyboard = false;
    if (t->pending_click >= 0) {
      int clicked = t->pending_click;
      t->pending_click = -1;
      if (!OpensSubmenu(t, clicked)) {
        Choose(t, clicked, false);
        return;
      }
      index = clicked;
    }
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

// A typed character no item has for its mnemonic: the owner says what it
// means.
void MenuChar(Tracking* t, int c) {
  WORD flags = static_cast<WORD>(MF_POPUP | (Root(t)->system ? MF_SYSMENU : 0));
  // A silent menu answers for its owner: the character means nothing.
  LRESULT r = Root(t)->silent ? 0
                              : SendMessageA(t->owner, WM_MENUCHAR, MAKEWPARAM(c & 0xFF, flags),
                                             static_cast<LPARAM>(t->menu));
  if (t->done) return;
  int pos = static_cast<int>(LOWORD(r));
  const MenuItem* it = ItemOf(t, pos);
  switch (HIWORD(r)) {
    case MNC_CLOSE:
      CancelAll(t);
      break;
    case MNC_EXECUTE:
      if (it != nullptr && Selectable(*it)) {
        SetHot(t, pos);
        Choose(t, pos, true);
      }
      break;
    case MNC_SELECT:
      if (it != nullptr && Selectable(*it)) SetHot(t, pos);
      break;
    default:
      MessageBeep(0);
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
          SetHot(t, i, true);
          t->pending_open = OpensSubmenu(t, i) ? i : -1;
          return 0;
        }
        SetHot(t, i, true);
        if (OpensSubmenu(t, i)) OpenChild(t, i, false);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (t != nullptr) {
        int i = ItemAt(t, GET_Y_LPARAM(lp));
        if (t->child == nullptr) {
          SetHot(t, i, true);
          Choose(t, i, false);
        } else if (i >= 0 && i != t->child_index) {
          // An item of this menu clicked while a submenu is open: the
          // submenu closes first.
          t->child->done = true;
          for (Tracking* c = t->child->child; c != nullptr; c = c->child) c->done = true;
          t->pending_click = i;
        }
      }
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
        } else if (wp >= 0x20 && wp != 0x7F) {
          MenuChar(t, static_cast<int>(wp));
        }
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a menu never takes the activation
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

// The menu loop sees every mouse message first, as the menu holds the
// mouse while it is open.
MenuMouse FilterMouse(Tracking* t, const MSG& m) {
  POINT p = MenuScreenPoint(m);
  for (Tracking* l = t; l != nullptr; l = l->parent) {
    RECT r;
    if (l->win != 0 && GetWindowRect(l->win, &r) && PtInRect(&r, p)) return MenuMouse::kDispatch;
  }
  Tracking* root = Root(t);
  bool press = MenuIsPress(m.message);
  if (root->bar != 0) {
    int i = MenuBarItemAt(root->owner, root->bar, p);
    if (i >= 0) {
      const Menu* bm = MenuGet(root->bar);
      const MenuItem& it = bm->items[static_cast<size_t>(i)];
      bool opens = it.sub != 0 && Selectable(it);
      // A press on the bar switches to its menu (or closes the open one);
      // pointing switches only to another menu that opens.
      bool move = m.message == WM_NCMOUSEMOVE || m.message == WM_MOUSEMOVE;
      if (press || (move && opens && i != root->bar_pos)) MenuTrackSwitchBar(root->owner, i);
      return MenuMouse::kEat;
    }
  }
  if (press) {
    // Outside every menu: the menu closes and the press goes on to the
    // window under it.
    CancelAll(t);
    return MenuMouse::kLeave;
  }
  return MenuMouse::kEat;
}

// The modal loop of one level: runs until the level is done.
void RunMenuLoop(Tracking* t) {
  MenuRunLoop([t] { return t->done || !IsWindow(t->win); }, [t] { CancelAll(t); },
              [t](const MSG& m) { return FilterMouse(t, m); }, t->win);
}

bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where a menu of w x h goes: aligned to (x, y) as the flags ask, kept on
// the screen, and moved off the excluded rectangle — first along the axis
// the flags name, else along the other.
POINT PlaceMenu(int x, int y, int w, int h, UINT flags, const RECT* exclude) {
  if (flags & TPM_CENTERALIGN) x -= w / 2;
  else if (flags & TPM_RIGHTALIGN) x -= w;
  if (flags & TPM_VCENTERALIGN) y -= h / 2;
  else if (flags & TPM_BOTTOMALIGN) y -= h;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  x = std::clamp(x, 0, std::max(0, sw - w));
  y = std::clamp(y, 0, std::max(0, sh - h));
  if (exclude == nullptr || !Overlaps({x, y, x + w, y + h}, *exclude)) return {x, y};
  const RECT& ex = *exclude;
  auto vertical = [&](POINT* out) {
    if (ex.bottom + h <= sh) *out = {x, static_cast<int>(ex.bottom)};
    else if (ex.top - h >= 0) *out = {x, static_cast<int>(ex.top) - h};
    else return false;
    return true;
  };
  auto horizontal = [&](POINT* out) {
    if (ex.right + w <= sw) *out = {static_cast<int>(ex.right), y};
    else if (ex.left - w >= 0) *out = {static_cast<int>(ex.left) - w, y};
    else return false;
    return true;
  };
  POINT p = {x, y};
  if (flags & TPM_VERTICAL) {
    if (!vertical(&p)) horizontal(&p);
  } else {
    if (!horizontal(&p)) vertical(&p);
  }
  return p;
}

// Shows one level in a tracking window and runs its loop; the chosen id
// or 0. out holds the level's state.
UINT TrackLevel(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, Tracking* parent, bool keyboard,
                Tracking* out, const RECT* exclude) {
  Menu* m = MenuGet(hMenu);
  if (m == nullptr) return 0;
  int w = 60, h = 4;
  for (size_t i = 0; i < m->items.size(); ++i) {
    SIZE sz = MenuItemSize(hWnd, hMenu, static_cast<int>(i), false);
    w = std::max<int>(w, sz.cx + 4);
    h += sz.cy;
  }
  POINT at = PlaceMenu(x, y, w, h, flags, exclude);
  Tracking& t = *out;
  t.menu = hMenu;
  t.owner = hWnd;
  t.parent = parent;
  HWND owner_window = parent != nullptr ? parent->win : hWnd;
  HWND win = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, at.x, at.y,
                             w, h, owner_window, 0, 0, nullptr);
  if (win == 0) return 0;
  t.win = win;
  *States().Make(win) = &t;
  if (keyboard) SetHot(&t, FirstSelectable(hMenu));
  // Shown without the activation and run without the focus: the window the
  // menu was opened over stays active and keeps its focus (a text being
  // typed there goes on after the command), while the loop hands the keys
  // to the innermost open menu.
  ShowWindow(win, SW_SHOWNA);
  RunMenuLoop(&t);
  if (IsWindow(win)) DestroyWindow(win);
  t.win = 0;
  return t.chosen;
}

}  // namespace

bool MenuIsPress(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

POINT MenuScreenPoint(const MSG& m) {
  POINT p = {GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  if (m.message >= WM_MOUSEMOVE && m.hwnd != 0) ClientToScreen(m.hwnd, &p);
  return p;
}

int MenuBarItemAt(HWND hwnd, HMENU bar, POINT p) {
  Menu* m = MenuGet(bar);
  if (m == nullptr || !IsWindow(hwnd) || GetMenu(hwnd) != bar) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    RECT r;
    if (GetMenuItemRect(hwnd, bar, static_cast<UINT>(i), &r) && PtInRect(&r, p)) return static_cast<int>(i);
  }
  return -1;
}

void MenuRunLoop(const std::function<bool()>& done, const std::function<void()>& cancel,
                 const std::function<MenuMouse(const MSG&)>& mouse, HWND keys) {
  struct Ctx {
    const std::function<void()>* cancel;
  } ctx{&cancel};
  VokaPushIdleHandler(
      [](void* c) {
        // Nobody answers: the menu is left without a command.
        (*static_cast<Ctx*>(c)->cancel)();
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
      },
      &ctx);
  while (!done()) {
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      cancel();  // left queued for the loops outside
      break;
    }
    bool is_mouse = (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) ||
                    (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK);
    MenuMouse a = is_mouse ? mouse(m) : MenuMouse::kDispatch;
    if (a == MenuMouse::kLeave) break;
    PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
    if (a == MenuMouse::kEat) continue;
    if (keys != 0 && m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) m.hwnd = keys;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  VokaPopIdleHandler();
}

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

BOOL VokaInMenuMode(void) { return MenuBarSelected() || FindWindowA("#32768", nullptr) != 0 ? TRUE : FALSE; }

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

// Tracks a popup; from a menu bar the menu mode is the bar loop's, and
// the popup is the bar's item at position pos.
UINT MenuTrack(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, HMENU bar, int pos,
               MenuTrackOptions* options) {
  Menu* m = MenuGet(hMenu);
  if (m == nullptr || !IsWindow(hWnd)) return 0;
  bool system = options != nullptr && options->system;
  bool notify = !(flags & TPM_NONOTIFY);
  if (bar == 0 && notify) {
    SendMessageA(hWnd, WM_ENTERMENULOOP, !system, 0);
    SendMessageA(hWnd, WM_INITMENU, static_cast<WPARAM>(hMenu), 0);
  }
  if (notify) SendMessageA(hWnd, WM_INITMENUPOPUP, static_cast<WPARAM>(hMenu), MAKELPARAM(pos, system));
  Tracking t;
  t.silent = !notify;
  t.from_bar = bar != 0;
  t.bar = bar;
  t.bar_pos = bar != 0 ? pos : -1;
  t.system = system;
  bool keyboard = options != nullptr && options->keyboard;
  Tracking* outer = g_bar_popup;
  if (bar != 0) g_bar_popup = &t;
  UINT chosen = TrackLevel(hMenu, flags, x, y, hWnd, nullptr, keyboard, &t,
                           options != nullptr ? options->exclude : nullptr);
  g_bar_popup = outer;
  if (options != nullptr) {
    options->bar_step = t.bar_step;
    options->escaped = t.escaped && !t.cancel_all;
    options->switch_to = t.switch_to;
  }
  if (bar == 0 && notify && IsWindow(hWnd)) {
    MenuSendSelectEnd(hWnd);
    SendMessageA(hWnd, WM_EXITMENULOOP, !system, 0);
  }
  return chosen;
}

void MenuSendSelect(HWND owner, HMENU menu, int index, bool mouse, bool system) {
  Menu* m = MenuGet(menu);
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size() || !IsWindow(owner)) return;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  UINT flags = (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
               (it.type & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) | MF_HILITE;
  if (it.sub != 0) flags |= MF_POPUP;
  if (mouse) flags |= MF_MOUSESELECT;
  if (system) flags |= MF_SYSMENU;
  UINT item = it.sub != 0 ? static_cast<UINT>(index) : it.id;
  SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(item, flags), static_cast<LPARAM>(menu));
}

void MenuSendSelectEnd(HWND owner) {
  if (IsWindow(owner)) SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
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

// The rectangle of the classic call is not used, as documented.
BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int, HWND hWnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, flags, x, y, hWnd, nullptr);
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT flags, int x, int y, HWND hWnd, LPTPMPARAMS params) {
  if (MenuGet(hMenu) == nullptr || !IsWindow(hWnd)) return FALSE;
  MenuTrackOptions options;
  if (params != nullptr && params->cbSize >= sizeof(TPMPARAMS)) options.exclude = &params->rcExclude;
  UINT chosen = MenuTrack(hMenu, flags, x, y, hWnd, 0, 0, &options);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0 && !(flags & TPM_NONOTIFY) && IsWindow(hWnd))
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen != 0;
}

namespace voka {

bool MenuTrackedMenu(HWND win, HMENU* menu, HWND* owner) {
  Tracking* t = Of(win);
  if (t == nullptr || t->win != win || MenuGet(t->menu) == nullptr) return false;
  *menu = t->menu;
  *owner = t->owner;
  return true;
}

}  // namespace voka
