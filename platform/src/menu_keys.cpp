// The menu bar worked from the keyboard and the mouse: Alt (pressed and
// released alone) or F10 selects the bar's first menu, Left and Right move
// along the bar, Down, Up or Enter open the selected menu, a letter opens
// the menu of that mnemonic, Esc leaves; Alt+letter opens the menu of the
// mnemonic at once. In an open menu Left and Right step to the next menu
// of the bar and Esc goes back to the selected bar.
#include "control_internal.h"
#include "menu_internal.h"
#include "window_internal.h"

#include <cctype>

namespace voka {
namespace {

constexpr char kKeysClass[] = "VokaMenuBarKeys";

// What the selected bar is asked to do next.
struct BarSelection {
  HMENU bar = 0;
  int index = 0;
  enum Action { kNone, kMove, kOpen, kSelect, kLeave } action = kNone;
  int direction = 0;
  bool done = false;
};

BarSelection* g_selection = nullptr;  // while the bar is selected

int BarMnemonic(HMENU bar, int c) {
  Menu* m = MenuGet(bar);
  int lower = std::tolower(c & 0xFF);
  for (size_t i = 0; m != nullptr && i < m->items.size(); ++i) {
    if (!(m->items[i].type & MFT_SEPARATOR) && MenuMnemonic(m->items[i].text) == lower) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The next item of the bar in that direction, round the ends, skipping
// separators.
int NextBarItem(HMENU bar, int index, int direction) {
  Menu* m = MenuGet(bar);
  int n = m != nullptr ? static_cast<int>(m->items.size()) : 0;
  for (int k = 1; k <= n; ++k) {
    int i = ((index + direction * k) % n + n) % n;
    if (!(m->items[static_cast<size_t>(i)].type & MFT_SEPARATOR)) return i;
  }
  return index;
}

// A typed character that is no mnemonic of the bar: the window says what
// it means (an item to open or to select, close, or nothing).
int AskMenuChar(HWND hwnd, HMENU bar, int c, int* action) {
  LRESULT r = SendMessageA(hwnd, WM_MENUCHAR, MAKEWPARAM(c & 0xFF, 0), static_cast<LPARAM>(bar));
  *action = HIWORD(r);
  int i = static_cast<int>(LOWORD(r));
  Menu* m = MenuGet(bar);
  if ((*action == MNC_EXECUTE || *action == MNC_SELECT) &&
      (m == nullptr || static_cast<size_t>(i) >= m->items.size() ||
       (m->items[static_cast<size_t>(i)].type & MFT_SEPARATOR))) {
    *action = MNC_IGNORE;
  }
  return i;
}

void BarMenuChar(BarSelection* s, HWND hwnd, int c) {
  int action = MNC_IGNORE;
  int i = AskMenuChar(hwnd, s->bar, c, &action);
  if (s->done) return;
  switch (action) {
    case MNC_CLOSE:
      s->action = BarSelection::kLeave;
      s->done = true;
      break;
    case MNC_EXECUTE:
      s->index = i;
      s->action = BarSelection::kOpen;
      s->done = true;
      break;
    case MNC_SELECT:
      s->index = i;
      s->action = BarSelection::kSelect;
      s->done = true;
      break;
    default:
      MessageBeep(0);
      break;
  }
}

LRESULT CALLBACK KeysProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  BarSelection* s = g_selection;
  if (s == nullptr || s->done) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (wp) {
        case VK_LEFT:
        case VK_RIGHT:
          s->action = BarSelection::kMove;
          s->direction = wp == VK_LEFT ? -1 : 1;
          s->done = true;
          break;
        case VK_DOWN:
        case VK_UP:
        case VK_RETURN:
          s->action = BarSelection::kOpen;
          s->done = true;
          break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
          s->action = BarSelection::kLeave;
          s->done = true;
          break;
        default:
          break;
      }
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR: {
      int i = BarMnemonic(s->bar, static_cast<int>(wp));
      if (i >= 0) {
        s->index = i;
        s->action = BarSelection::kOpen;
        s->done = true;
      } else if (wp >= 0x20 && wp != 0x7F) {
        BarMenuChar(s, GetParent(h), static_cast<int>(wp));
      }
      return 0;
    }
    case WM_KILLFOCUS:
      // Focus taken elsewhere (a click on another window) leaves the bar.
      s->action = BarSelection::kLeave;
      s->done = true;
      return 0;
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Waits, with the bar item lit, for what the keys ask.
BarSelection WaitOnBar(HWND hwnd, HMENU bar, int index) {
  BarSelection s;
  s.bar = bar;
  s.index = index;
  HWND keys = CreateWindowExA(0, kKeysClass, "", WS_CHILD, 0, 0, 0, 0, hwnd, 0, 0, nullptr);
  if (keys == 0) {
    s.action = BarSelection::kLeave;
    return s;
  }
  BarSelection* outer = g_selection;
  g_selection = &s;
  auto leave = [&s] {
    s.action = BarSelection::kLeave;
    s.done = true;
  };
  // A press on the bar opens its menu (through the window's own press
  // handling); a press anywhere else leaves the bar and goes on.
  MenuRunLoop([&s] { return s.done; }, leave, [&](const MSG& m) {
    if (!MenuIsPress(m.message) || MenuBarItemAt(hwnd, bar, MenuScreenPoint(m)) >= 0) return MenuMouse::kDispatch;
    leave();
    return MenuMouse::kLeave;
  }, keys);
  g_selection = outer;
  DestroyWindow(keys);
  return s;
}

void Hilite(HWND hwnd, HMENU bar, int index, bool on) {
  if (IsWindow(hwnd) && GetMenu(hwnd) == bar) {
    HiliteMenuItem(hwnd, bar, static_cast<UINT>(index), MF_BYPOSITION | (on ? MF_HILITE : MF_UNHILITE));
  }
}

// The top-level window a key of hwnd belongs to.
HWND TopLevel(HWND hwnd) {
  HWND top = hwnd;
  while (top != 0 && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD) != 0) {
    HWND parent = GetParent(top);
    if (parent == 0) break;
    top = parent;
  }
  return top;
}

void KeyMenu(HWND hwnd, int c) {
  if (c == ' ') {
    MenuSystemLoop(hwnd);
    return;
  }
  HMENU bar = GetMenu(hwnd);
  if (MenuGet(bar) == nullptr || GetMenuItemCount(bar) <= 0) return;
  if (c != 0) {
    int i = BarMnemonic(bar, c);
    if (i < 0) {
      int action = MNC_IGNORE;
      i = AskMenuChar(hwnd, bar, c, &action);
      if (action == MNC_EXECUTE || action == MNC_SELECT) {
        MenuBarLoop(hwnd, i, true, action == MNC_EXECUTE);
      } else if (action == MNC_IGNORE) {
        MessageBeep(0);
      }
      return;
    }
    MenuBarLoop(hwnd, i, true, true);
    return;
  }
  MenuBarLoop(hwnd, NextBarItem(bar, -1, 1), true, false);
}

bool g_alt_alone = false;

// The keys DefWindowProc hands over; true when used.
bool MenuKeyHook(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSKEYDOWN:
      if (wp == VK_MENU) {
        if (!(lp & (1 << 30))) g_alt_alone = true;
        return true;
      }
      g_alt_alone = false;
      if (wp == VK_F10) {
        SendMessageA(TopLevel(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    case WM_SYSKEYUP:
      if (wp == VK_MENU && g_alt_alone) {
        g_alt_alone = false;
        SendMessageA(TopLevel(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    case WM_SYSCHAR:
      g_alt_alone = false;
      SendMessageA(TopLevel(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp & 0xFF));
      return true;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) != SC_KEYMENU) return false;
      KeyMenu(hwnd, static_cast<int>(lp & 0xFF));
      return true;
    default:
      return false;
  }
}

}  // namespace

bool MenuBarSelected() { return g_selection != nullptr; }

bool (*g_menu_key_hook)(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = MenuKeyHook;

void RegisterMenuKeysClass() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = KeysProc;
  wc.lpszClassName = kKeysClass;
  VokaRegisterSystemClass(&wc);
}

namespace {

void BarSelect(HWND hwnd, HMENU bar, int index, bool mouse) {
  MenuSendSelect(hwnd, bar, index, mouse, false);
}

// The bar's part of the menu mode: the item at index lit or its menu open,
// until a command is chosen or the bar is left.
void BarLoop(HWND hwnd, HMENU bar, int index, bool keyboard, bool open) {
  for (;;) {
    Menu* m = MenuGet(bar);
    if (m == nullptr || !IsWindow(hwnd) || GetMenu(hwnd) != bar || index < 0 ||
        static_cast<size_t>(index) >= m->items.size()) {
      return;
    }
    MenuItem it = m->items[static_cast<size_t>(index)];
    bool gray = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
    if (open && !gray) {
      if (it.type & MFT_SEPARATOR) return;
      BarSelect(hwnd, bar, index, !keyboard);
      if (it.sub == 0) {
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(it.id, 0), 0);
        return;
      }
      RECT r{};
      GetMenuItemRect(hwnd, bar, static_cast<UINT>(index), &r);
      Hilite(hwnd, bar, index, true);
      MenuTrackOptions options;
      options.keyboard = keyboard;
      options.exclude = &r;
      UINT id = MenuTrack(it.sub, TPM_VERTICAL, r.left, r.bottom, hwnd, bar, index, &options);
      Hilite(hwnd, bar, index, false);
      if (id != 0) {
        if (IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return;
      }
      if (options.switch_to >= 0) {
        // A press on the open menu's own title closes it.
        if (options.switch_to == index) return;
        index = options.switch_to;
        keyboard = false;
        continue;
      }
      if (options.bar_step != 0) {
        index = NextBarItem(bar, index, options.bar_step);
        keyboard = true;
        continue;
      }
      if (!(options.escaped && keyboard)) return;
      open = false;
      continue;
    }
    if (open && !keyboard) return;  // a press on a grayed menu
    Hilite(hwnd, bar, index, true);
    BarSelect(hwnd, bar, index, false);
    BarSelection s = WaitOnBar(hwnd, bar, index);
    Hilite(hwnd, bar, index, false);
    switch (s.action) {
      case BarSelection::kMove:
        index = NextBarItem(bar, index, s.direction);
        open = false;
        break;
      case BarSelection::kOpen:
        index = s.index;
        open = true;
        break;
      case BarSelection::kSelect:
        index = s.index;
        open = false;
        break;
      default:
        return;
    }
  }
}

}  // namespace

void MenuBarLoop(HWND hwnd, int index, bool keyboard, bool open_now) {
  HMENU bar = GetMenu(hwnd);
  if (MenuTrackSwitchBar(hwnd, index)) return;
  if (g_selection != nullptr) {
    // The bar is selected already: a press opens the menu it hit.
    g_selection->index = index;
    g_selection->action = BarSelection::kOpen;
    g_selection->done = true;
    return;
  }
  Menu* m = MenuGet(bar);
  if (m == nullptr || !IsWindow(hwnd) || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  // A press on a grayed menu or a separator starts nothing.
  if (open_now && !keyboard && ((it.state & (MF_GRAYED | MF_DISABLED)) || (it.type & MFT_SEPARATOR))) return;
  SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(bar), 0);
  BarLoop(hwnd, bar, index, keyboard, open_now);
  if (IsWindow(hwnd)) {
    MenuSendSelectEnd(hwnd);
    SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
  }
}

}  // namespace voka
