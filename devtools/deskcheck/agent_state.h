// What the program under check says of its windows when it is idle (the
// test agent's read-back over X, VOKA_TEST_AGENT=x11:<window>), parsed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace deskcheck {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
};

struct FontSpec {
  std::string face;
  int height = 0;
  int weight = 0;
  bool italic = false;
};

struct WinRec {
  uint32_t hwnd = 0;
  uint32_t parent = 0;  // 0: top-level
  uint32_t owner = 0;
  unsigned long xid = 0;  // its X window (top-level windows on the screen)
  uint32_t style = 0;
  uint32_t ex_style = 0;
  int id = 0;
  bool visible = false;
  bool enabled = false;
  Box rect;    // screen
  Box client;  // screen
  std::string cls;
  FontSpec font;
  std::string text;  // code page 1252
};

struct MenuEntry {
  uint32_t hwnd = 0;  // the frame (bar) or the tracking window (menu)
  int index = 0;
  Box rect;  // screen
  uint32_t state = 0;
  uint32_t type = 0;
  bool sub = false;
  std::string text;
  bool Separator() const { return (type & 0x800) != 0; }
  bool Grayed() const { return (state & 0x3) != 0; }
};

// A part the program draws in a window itself (a tool-bar button, a box
// of a form), as its describers tell it.
struct DrawnPart {
  uint32_t hwnd = 0;
  std::string kind;
  int id = 0;
  Box rect;  // screen
  int state = 0;
  std::string text;
};

struct ComboList {
  std::vector<std::string> items;
  int dropped_width = 0;
  bool owner_draw = false;
};

struct AgentState {
  long serial = -1;
  uint32_t active = 0, focus = 0, capture = 0;
  // Every window that took the focus since the state before, in order.
  std::vector<uint32_t> trail;
  std::vector<WinRec> windows;  // top-level first in z-order, each followed by its descendants
  std::vector<MenuEntry> bar;   // menu bars of top-level windows
  std::vector<MenuEntry> menu;  // items of open popup menus
  std::map<uint32_t, ComboList> combos;
  std::vector<DrawnPart> parts;

  const WinRec* Find(uint32_t hwnd) const;
  // Visible top-level windows, topmost first.
  std::vector<const WinRec*> Tops() const;
  // Every descendant of hwnd.
  std::vector<const WinRec*> Descendants(uint32_t hwnd) const;
  // The top-level window that holds hwnd.
  uint32_t TopOf(uint32_t hwnd) const;
  // Items of the open popup shown by tracking window hwnd.
  std::vector<MenuEntry> MenuOf(uint32_t hwnd) const;
  // The parts of that kind drawn in hwnd (0: in any window).
  // The first part of that kind drawn in the window (id < 0: any id), or null.
  const DrawnPart* Part(uint32_t hwnd, const std::string& kind, int id = -1) const;
};

// False on a malformed dump.
bool ParseAgentState(const std::string& text, AgentState* out);

std::string Unescape(const std::string& field);

}  // namespace deskcheck
