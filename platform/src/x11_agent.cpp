// The test agent's read-back for a checker in another process, on X: with
// the setting VOKA_TEST_AGENT=x11:<window id> the program watches that X
// window (the checker's own) for a property _VOKA_AGENT_PING. When the
// program next waits for input with nothing left to do, it writes the
// state of all its windows there (_VOKA_AGENT_STATE: every window with its
// class, place, style, font and text, the items of menu bars, open menus
// and combo boxes, the active and focus windows) and then the ping's
// number as _VOKA_AGENT_PONG. The checker thus drives the program only by
// the X server's own mouse and keys and learns, without a clock, when the
// program has done what they asked.
//
// Nothing here runs unless the setting asks for it; the clock stays the
// machine's (unlike VOKA_TEST_AGENT=1), so timing that the user meets (a
// double-click time, a repeat delay) is the real one.
#include "control_internal.h"
#include "menu_internal.h"
#include "platform/test_agent.h"
#include "x11_internal.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace voka {

namespace {

struct AgentLink {
  bool decided = false;
  XID watched = 0;  // the checker's window (0: not asked for)
  Atom ping = 0, pong = 0, state = 0;
  long asked = -1;     // last ping read
  long answered = -1;  // last ping answered
  std::vector<HWND> trail;  // windows that took the focus since the last answer
};

AgentLink& L() {
  static AgentLink l;
  return l;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string Num(long long v) { return std::to_string(v); }

std::string Rect(const RECT& r) {
  return Num(r.left) + "\t" + Num(r.top) + "\t" + Num(r.right) + "\t" + Num(r.bottom);
}

std::string ClassOf(HWND h) {
  char cls[128] = {0};
  GetClassNameA(h, cls, sizeof cls);
  return cls;
}

// The font a control draws its text with, as the controls pick it.
std::string FontOf(HWND h) {
  HFONT f = static_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
  if (f == 0) f = DialogFont();
  LOGFONTA lf = {};
  if (f == 0 || GetObjectA(f, sizeof lf, &lf) == 0) return "\t0\t0\t0";
  return Escaped(lf.lfFaceName) + "\t" + Num(lf.lfHeight) + "\t" + Num(lf.lfWeight) + "\t" + Num(lf.lfItalic);
}

void ComboItems(HWND h, std::string* out) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  bool owner_draw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  if (owner_draw && !(style & CBS_HASSTRINGS)) return;
  LRESULT n = SendMessageA(h, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n && i < 500; ++i) {
    LRESULT len = SendMessageA(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len < 0) continue;
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(strlen(text.c_str()));
    *out += "item\t" + Num(h) + "\t" + Num(i) + "\t" + Escaped(text) + "\n";
  }
  *out += "drop\t" + Num(h) + "\t" + Num(SendMessageA(h, CB_GETDROPPEDWIDTH, 0, 0)) + "\t" +
          (owner_draw ? "1" : "0") + "\n";
}

void MenuLine(const char* kind, HWND h, HMENU menu, size_t i, const RECT& r, std::string* out) {
  Menu* m = MenuGet(menu);
  if (m == nullptr || i >= m->items.size()) return;
  const MenuItem& it = m->items[i];
  *out += std::string(kind) + "\t" + Num(h) + "\t" + Num(static_cast<long long>(i)) + "\t" + Rect(r) + "\t" +
          Num(it.state) + "\t" + Num(it.type) + "\t" + (it.sub != 0 ? "1" : "0") + "\t" + Escaped(it.text) + "\n";
}

// Measuring a bar item draws on the owner's fonts (owner-drawn items ask
// the program): slow enough to matter at every answer, so each item's
// size is kept while its text and kind stay the same.
SIZE ItemSize(HWND h, HMENU menu, size_t i, bool bar) {
  static std::map<std::tuple<HWND, HMENU, size_t, bool>, std::pair<std::string, SIZE>> sizes;
  Menu* m = MenuGet(menu);
  const MenuItem& it = m->items[i];
  std::string key = it.text + "\x01" + std::to_string(it.type) + "\x01" + std::to_string(it.bitmap);
  auto at = sizes.find({h, menu, i, bar});
  if (at != sizes.end() && at->second.first == key) return at->second.second;
  SIZE sz = MenuItemSize(h, menu, static_cast<int>(i), bar);
  sizes[{h, menu, i, bar}] = {key, sz};
  return sz;
}

void Describe(HWND h, std::string* out) {
  VokaWindowInfo info;
  if (!VokaAgentWindowInfo(h, &info)) return;
  XID xid = 0;
  auto shown = X().windows.find(h);
  if (shown != X().windows.end() && shown->second.mapped) xid = shown->second.xid;
  std::string cls = ClassOf(h);
  *out += "win\t" + Num(h) + "\t" + Num(info.parent) + "\t" + Num(GetWindow(h, GW_OWNER)) + "\t" +
          Num(static_cast<long long>(xid)) + "\t" + Num(info.style) + "\t" +
          Num(static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE))) + "\t" + Num(info.id) + "\t" +
          (info.visible ? "1" : "0") + "\t" + (info.enabled ? "1" : "0") + "\t" + Rect(info.rect) + "\t" +
          Rect(info.client) + "\t" + Escaped(cls) + "\t" + FontOf(h) + "\t" + Escaped(info.text) + "\n";
  if (strcasecmp(cls.c_str(), "ComboBox") == 0) ComboItems(h, out);
  if (info.parent == 0 && info.menu != 0 && GetMenu(h) == info.menu) {
    // The bar's items left to right above the client area, as
    // GetMenuItemRect places them (each measured once).
    Menu* m = MenuGet(info.menu);
    POINT o = {0, 0};
    ClientToScreen(h, &o);
    int height = GetSystemMetrics(SM_CYMENU);
    int x = o.x;
    for (size_t i = 0; m != nullptr && i < m->items.size(); ++i) {
      SIZE sz = ItemSize(h, info.menu, i, true);
      MenuLine("bar", h, info.menu, i, RECT{x, o.y - height, x + sz.cx, o.y}, out);
      x += sz.cx;
    }
  }
  for (const VokaDrawnPart& part : VokaAgentDrawnParts(h))
    *out += "part\t" + Num(h) + "\t" + Escaped(part.kind) + "\t" + Num(part.id) + "\t" + Rect(part.rect) + "\t" +
            Num(part.state) + "\t" + Escaped(part.text) + "\n";
  HMENU tracked = 0;
  HWND owner = 0;
  if (MenuTrackedMenu(h, &tracked, &owner)) {
    Menu* m = MenuGet(tracked);
    RECT client;
    GetClientRect(h, &client);
    POINT o = {0, 0};
    ClientToScreen(h, &o);
    int top = o.y + 2;
    for (size_t i = 0; i < m->items.size(); ++i) {
      int height = ItemSize(owner, tracked, i, false).cy;
      MenuLine("menu", h, tracked, i, RECT{o.x + client.left, top, o.x + client.right, top + height}, out);
      top += height;
    }
  }
  for (const VokaWindowInfo& child : VokaAgentListWindows(h)) Describe(child.hwnd, out);
}

void Put(Atom property, Atom type, int format, const unsigned char* data, int n) {
  XChangeProperty(X().dpy, L().watched, property, type, format, PropModeReplace, data, n);
}

}  // namespace

void XAgentStart() {
  AgentLink& l = L();
  l = AgentLink();
  l.decided = true;
  const char* v = getenv("VOKA_TEST_AGENT");
  if (v == nullptr || strncmp(v, "x11:", 4) != 0) return;
  char* end = nullptr;
  unsigned long id = strtoul(v + 4, &end, 0);
  if (id == 0 || end == v + 4) return;
  l.watched = static_cast<XID>(id);
  l.ping = XInternAtom(X().dpy, "_VOKA_AGENT_PING", False);
  l.pong = XInternAtom(X().dpy, "_VOKA_AGENT_PONG", False);
  l.state = XInternAtom(X().dpy, "_VOKA_AGENT_STATE", False);
  XSelectInput(X().dpy, l.watched, PropertyChangeMask);
}

bool XAgentEvent(XEvent* ev) {
  AgentLink& l = L();
  if (l.watched == 0 || ev->type != PropertyNotify || ev->xproperty.window != l.watched) return false;
  if (ev->xproperty.atom != l.ping || ev->xproperty.state != PropertyNewValue) return true;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(X().dpy, l.watched, l.ping, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data != nullptr && format == 32 && n == 1)
    l.asked = reinterpret_cast<long*>(data)[0];
  if (data != nullptr) XFree(data);
  return true;
}

void XAgentFocusSeen(HWND hwnd) {
  AgentLink& l = L();
  if (l.watched != 0 && l.trail.size() < 4096) l.trail.push_back(hwnd);
}

void XAgentIdle() {
  AgentLink& l = L();
  if (l.watched == 0 || l.asked == l.answered || !XUp()) return;
  l.answered = l.asked;
  std::string out = "pong\t" + Num(l.asked) + "\n";
  out += "state\t" + Num(GetActiveWindow()) + "\t" + Num(GetFocus()) + "\t" + Num(GetCapture()) + "\n";
  out += "trail";
  for (HWND h : l.trail) out += "\t" + Num(h);
  out += "\n";
  l.trail.clear();
  for (HWND h : WinTopLevels()) Describe(h, &out);
  Put(l.state, XA_STRING, 8, reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
  long serial = l.asked;
  Put(l.pong, XA_CARDINAL, 32, reinterpret_cast<const unsigned char*>(&serial), 1);
  XFlush(X().dpy);
}

}  // namespace voka
