// Windows of other X programs. The active X window of another program
// (and the owner of the CLIPBOARD selection) appears as a window handle
// that answers only its title and its thread: no message ever goes to it,
// and every other call fails as for a destroyed window, since the handle
// names no window record.
#include "x11_internal.h"

#include <X11/Xatom.h>

namespace voka {

namespace {

constexpr HandleKind kForeignKind = static_cast<HandleKind>(static_cast<uint16_t>(HandleKind::UserFirst) + 0x25);

struct Foreign {
  XID xid;
};

std::map<XID, HWND>& Handles() {
  static std::map<XID, HWND> h;
  return h;
}

HWND HandleFor(XID xid) {
  auto it = Handles().find(xid);
  if (it != Handles().end() && HandleIsValid(it->second, kForeignKind)) return it->second;
  HWND h = HandleIssue(kForeignKind, new Foreign{xid});
  Handles()[xid] = h;
  return h;
}

// The child of the root window that holds w (what a person calls the
// window), or 0.
XID TopOf(XID w) {
  X11& x = X();
  for (int depth = 0; w != 0 && depth < 64; ++depth) {
    XID root = 0, parent = 0;
    XID* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x.dpy, w, &root, &parent, &children, &n)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

// The window of a program that holds w: under a window manager the one
// on the way up that carries WM_STATE (the manager's frame around it
// carries none), else the child of the root.
XID ClientOf(XID w) {
  X11& x = X();
  for (int depth = 0; x.has_wm && w != 0 && depth < 64; ++depth) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool has = XGetWindowProperty(x.dpy, w, x.wm_state, 0, 0, False, AnyPropertyType, &type, &format, &n, &after,
                                  &data) == Success &&
               type != None;
    if (data != nullptr) XFree(data);
    if (has) return w;
    XID root = 0, parent = 0;
    XID* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.dpy, w, &root, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    w = parent;
  }
  return TopOf(w);
}

bool Ours(XID w) {
  X11& x = X();
  return w == x.helper || w == x.overlay || XHwndOf(w) != 0;
}

XID ActiveXWindow() {
  X11& x = X();
  if (x.has_wm && x.ewmh) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XID w = 0;
    if (XGetWindowProperty(x.dpy, x.root, x.net_active, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success &&
        n == 1 && format == 32)
      w = static_cast<XID>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return w;
  }
  XID focus = 0;
  int revert = 0;
  XGetInputFocus(x.dpy, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == x.root) return 0;
  return ClientOf(focus);
}

std::string TitleOf(XID w) {
  X11& x = X();
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  bool found = false;
  for (Atom prop : {x.net_wm_name, static_cast<Atom>(XA_WM_NAME)}) {
    if (XGetWindowProperty(x.dpy, w, prop, 0, 1024, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success &&
        format == 8 && (type == x.utf8 || type == XA_STRING)) {
      title = XTextToCodePage(std::string(reinterpret_cast<char*>(data), n), type == XA_STRING);
      found = true;
    }
    if (data != nullptr) XFree(data);
    data = nullptr;
    if (found) break;
  }
  return title;
}

}  // namespace

void XForgetForeign() {
  for (auto& [xid, h] : Handles()) {
    void* object = nullptr;
    if (HandleRelease(h, kForeignKind, &object)) delete static_cast<Foreign*>(object);
  }
  Handles().clear();
}

bool XFocusWithAnotherProgram() {
  X11& x = X();
  XID focus = 0;
  int revert = 0;
  XGetInputFocus(x.dpy, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == x.root || Ours(focus)) return false;
  XID top = TopOf(focus);
  if (top == 0) return false;
  // A window manager's frame around one of ours is ours too.
  for (const auto& [hwnd, xw] : x.windows)
    if (xw.xid != 0 && (xw.xid == top || TopOf(xw.xid) == top)) return false;
  return true;
}

HWND DisplayForeignForeground() {
  if (!DisplayActive()) return 0;
  XID w = ActiveXWindow();
  if (w == 0 || Ours(w)) return 0;
  return HandleFor(w);
}

HWND DisplayForeignClipboardOwner() {
  if (!DisplayActive()) return 0;
  XID owner = XGetSelectionOwner(X().dpy, X().clipboard);
  if (owner == None || Ours(owner)) return 0;
  return HandleFor(owner);
}

bool DisplayForeignTitle(HWND hwnd, std::string* title) {
  auto* f = static_cast<Foreign*>(HandleResolve(hwnd, kForeignKind));
  if (f == nullptr || !XUp()) return false;
  *title = TitleOf(f->xid);
  return true;
}

bool DisplayIsForeign(HWND hwnd) { return HandleResolve(hwnd, kForeignKind) != nullptr; }

}  // namespace voka
