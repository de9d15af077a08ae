// Menu objects behind HMENU handles.
#pragma once

#include "platform/menus.h"

#include <functional>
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

// How a popup tracked from a menu bar was opened and left.
struct MenuTrackOptions {
  bool keyboard = false;  // in: opened by a key, its first item lit
  bool system = false;    // in: the window menu
  const RECT* exclude = nullptr;  // in: a screen rectangle the menu must not cover
  int bar_step = 0;       // out: -1 or 1 when Left or Right asked for the next menu of the bar
  bool escaped = false;   // out: Esc closed it (the bar stays selected)
  int switch_to = -1;     // out: a press on the bar asked for the menu at that position
};

// Tracks a popup (from a bar: the bar and the item's position); the
// chosen command or 0. Without a bar the menu mode starts and ends here;
// from a bar, MenuBarLoop starts and ends it.
UINT MenuTrack(HMENU popup, UINT flags, int x, int y, HWND owner, HMENU bar, int pos,
               MenuTrackOptions* options = nullptr);

// While a popup of hwnd's menu bar is open: closes it, asking its bar for
// the menu at index instead (the same index: none). False when no popup of
// that bar is open.
bool MenuTrackSwitchBar(HWND hwnd, int index);

// The menu a tracking window shows and the window it was opened for (its
// items are measured for that one), for the test agent's read-back; false
// for any other window. The items lie one under the other from 2 pixels
// below the top of the window's client area.
bool MenuTrackedMenu(HWND win, HMENU* menu, HWND* owner);

// The mnemonic of an item text (the character after a single "&"), in
// lower case; -1 when it has none.
int MenuMnemonic(const std::string& text);

// The menu bar worked from the keyboard: Alt or F10 selects the bar, an
// Alt+letter opens the menu of that mnemonic.
void RegisterMenuKeysClass();
// A press on a window's menu bar at item index, or a key (the item of
// that mnemonic, or 0: select the bar's first item).
void MenuBarLoop(HWND hwnd, int index, bool keyboard, bool open_now);
// Whether the keyboard works a menu bar now (its keys window has the focus).
bool MenuBarSelected();

// What a menu loop does with a mouse message: the usual, drop it, or end
// the loop leaving it queued.
enum class MenuMouse { kDispatch, kEat, kLeave };
// The modal loop of a menu: runs until done() answers true; mouse messages
// pass through mouse() before they are taken from the queue. WM_QUIT, or
// nothing left to happen (the headless rule), calls cancel(). Keys go to
// keys, whatever window has the focus: a menu never takes the focus from
// the window the user works in.
void MenuRunLoop(const std::function<bool()>& done, const std::function<void()>& cancel,
                 const std::function<MenuMouse(const MSG&)>& mouse, HWND keys);
bool MenuIsPress(UINT msg);
// The screen point of a mouse message.
POINT MenuScreenPoint(const MSG& m);
// The item of hwnd's bar under a screen point, -1 when none.
int MenuBarItemAt(HWND hwnd, HMENU bar, POINT p);

// WM_MENUSELECT to the owner for item index of menu (lit), and the one that
// says the menu mode ended.
void MenuSendSelect(HWND owner, HMENU menu, int index, bool mouse, bool system);
void MenuSendSelectEnd(HWND owner);

// The window menu of hwnd below its caption's window-menu square, opened
// by a key (its first item lit) or a press; the choice goes to hwnd as
// WM_SYSCOMMAND.
void MenuSystemLoop(HWND hwnd, bool keyboard = true);

}  // namespace voka
