// Top-level windows on X: each visible top-level window of the platform
// is an X window that covers its menu bar and client area (the window
// manager draws caption and frame) and shows the window's picture. Title,
// place, size, show state, stacking and activation follow the platform's
// windows in every message wait; what the user changes on X comes back
// through the events (x11_input.cpp).
#include "x11_internal.h"

#include <X11/Xatom.h>
#include <cairo-xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace voka {

namespace {

bool Captioned(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// Menus, dropped lists and tool tips: the platform opens and closes them
// itself, so no window manager may place or decorate them.
bool PlatformPopup(const Window* w) {
  if (Captioned(w) || !(w->style & WS_POPUP)) return false;
  return (w->ex_style & WS_EX_TOPMOST) || NameEqualsNoCase(w->cls->name, "tooltips_class32");
}

// The part of a window that its X window covers, in window coordinates:
// inside the caption and frame that the window manager draws instead.
RECT Inner(const Window* w, int width, int height) {
  if (!Captioned(w)) return {0, 0, width, height};
  DWORD style = w->style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE);
  DWORD ex = w->ex_style & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  return WinClientFromWindow(style, ex, false, width, height);
}

RECT AreaOnScreen(const Window* w) {
  // A minimised window is an icon of the manager's: its X window keeps
  // the place and size it comes back to.
  if (w->state == ShowState::Minimized && w->normal_rect.right > w->normal_rect.left &&
      w->normal_rect.bottom > w->normal_rect.top) {
    const RECT& r = w->normal_rect;
    RECT in = Inner(w, r.right - r.left, r.bottom - r.top);
    return {r.left + in.left, r.top + in.top, r.left + in.right, r.top + in.bottom};
  }
  POINT o = WinOriginOnScreen(w);
  RECT in = Inner(w, w->Width(), w->Height());
  return {o.x + in.left, o.y + in.top, o.x + in.right, o.y + in.bottom};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void SetTitle(XID xid, const std::string& text) {
  X11& x = X();
  std::string utf8 = VokaToUtf8(text);
  XChangeProperty(x.dpy, xid, x.net_wm_name, x.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  std::string latin1 = XTextLatin1FromCodePage(text);
  XChangeProperty(x.dpy, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

// No decorations for windows without a caption (the motif hints' flag
// for decorations, with none of them asked for).
void AskNoDecorations(XID xid) {
  long hints[5] = {2, 0, 0, 0, 0};
  XChangeProperty(X().dpy, xid, X().motif_hints, X().motif_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

XShown& Create(Window* w) {
  X11& x = X();
  XShown& s = x.windows[w->hwnd];
  RECT a = AreaOnScreen(w);
  s.area = a;
  s.override_redirect = PlatformPopup(w);
  XSetWindowAttributes attr;
  memset(&attr, 0, sizeof attr);
  attr.override_redirect = s.override_redirect ? True : False;
  attr.background_pixel = WhitePixel(x.dpy, x.screen);
  attr.bit_gravity = NorthWestGravity;
  attr.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                    KeyReleaseMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask;
  int width = std::max(1, static_cast<int>(a.right - a.left));
  int height = std::max(1, static_cast<int>(a.bottom - a.top));
  s.xid = XCreateWindow(x.dpy, x.root, a.left, a.top, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWOverrideRedirect | CWBackPixel | CWBitGravity | CWEventMask, &attr);
  XSetWMProtocols(x.dpy, s.xid, &x.wm_delete, 1);
  XSizeHints* size = XAllocSizeHints();
  // Static gravity: a window manager keeps the X window where the
  // platform puts it and sets its frame around it, so the window does not
  // slide down by a title bar's height with every move the program makes.
  size->flags = USPosition | USSize | PPosition | PSize | PWinGravity;
  size->win_gravity = StaticGravity;
  size->x = a.left;
  size->y = a.top;
  size->width = width;
  size->height = height;
  XSetWMNormalHints(x.dpy, s.xid, size);
  XFree(size);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  s.iconic = w->state == ShowState::Minimized;
  hints->initial_state = s.iconic ? IconicState : NormalState;
  XSetWMHints(x.dpy, s.xid, hints);
  XFree(hints);
  XClassHint cls;
  char res_name[] = "voka";
  char res_class[] = "Voka";
  cls.res_name = res_name;
  cls.res_class = res_class;
  XSetClassHint(x.dpy, s.xid, &cls);
  long pid = static_cast<long>(getpid());
  XChangeProperty(x.dpy, s.xid, x.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  if (!Captioned(w)) AskNoDecorations(s.xid);
  s.title = w->text;
  SetTitle(s.xid, s.title);
  s.target = cairo_xlib_surface_create(x.dpy, s.xid, DefaultVisual(x.dpy, x.screen), width, height);
  return s;
}

void Destroy(XShown& s) {
  if (s.target != nullptr) cairo_surface_destroy(s.target);
  s.target = nullptr;
  s.picture.reset();
  s.scratch.reset();
  s.has_picture = false;
  if (XUp() && s.xid != 0) XDestroyWindow(X().dpy, s.xid);
  s.xid = 0;
}

void FollowOwner(Window* w, XShown& s) {
  HWND owner = w->owner;
  if (owner == s.owner) return;
  auto it = X().windows.find(owner);
  if (owner != 0 && it == X().windows.end()) return;  // not shown yet; next round
  s.owner = owner;
  if (owner != 0)
    XSetTransientForHint(X().dpy, s.xid, it->second.xid);
  else
    XDeleteProperty(X().dpy, s.xid, XA_WM_TRANSIENT_FOR);
}

// Shows the window's picture when it changed or X lost it.
// What composing w would read: the windows shown, their places and order,
// their surfaces and when they were last drawn on.
void CompositionOf(Window* w, std::vector<int64_t>* out) {
  out->push_back(static_cast<int64_t>(w->hwnd));
  out->push_back(static_cast<int64_t>(reinterpret_cast<uintptr_t>(w->surface)));
  out->push_back(static_cast<int64_t>(w->drawn));
  out->push_back(w->nc_dirty ? 1 : 0);
  for (LONG v : {w->rect.left, w->rect.top, w->rect.right, w->rect.bottom, w->client.left, w->client.top,
                 w->client.right, w->client.bottom})
    out->push_back(v);
  out->push_back(-1);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = WinGet(*it);
    if (c != nullptr && (c->style & WS_VISIBLE)) CompositionOf(c, out);
  }
  out->push_back(-2);
}

void Repaint(Window* w, XShown& s) {
  int width = s.area.right - s.area.left;
  int height = s.area.bottom - s.area.top;
  if (width <= 0 || height <= 0 || !s.mapped || w->state == ShowState::Minimized) return;
  // Composing a window is milliseconds of pixels each time the program
  // waits: a window nothing drew on, moved, showed or hid since its last
  // picture keeps it.
  std::vector<int64_t> composition;
  CompositionOf(w, &composition);
  composition.push_back(width);
  composition.push_back(height);
  if (!s.exposed && composition == s.composed) return;
  // Two pictures of the window's size are kept (the one X shows, and one
  // to compose the next in): making them anew each time cost more than
  // composing.
  for (std::shared_ptr<cairo_surface_t>* p : {&s.picture, &s.scratch}) {
    if (*p != nullptr &&
        (cairo_image_surface_get_width(p->get()) != width || cairo_image_surface_get_height(p->get()) != height))
      p->reset();
    if (*p == nullptr)
      p->reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
  }
  cairo_t* cr = cairo_create(s.scratch.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  RECT in = Inner(w, w->Width(), w->Height());
  WinCompose(w, cr, -in.left, -in.top);
  cairo_destroy(cr);
  cairo_surface_flush(s.scratch.get());
  // What composing drew (a frame painted on the way) is part of this
  // picture.
  s.composed.clear();
  CompositionOf(w, &s.composed);
  s.composed.push_back(width);
  s.composed.push_back(height);
  size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(s.scratch.get()));
  bool same = s.has_picture && memcmp(cairo_image_surface_get_data(s.scratch.get()),
                                      cairo_image_surface_get_data(s.picture.get()), stride * height) == 0;
  std::swap(s.picture, s.scratch);
  s.has_picture = true;
  if (same && !s.exposed) return;
  // Through a surface of its own over the same pixels: what cairo keeps
  // of a picture it put on X goes with it.
  cairo_surface_t* shown = cairo_image_surface_create_for_data(cairo_image_surface_get_data(s.picture.get()),
                                                               CAIRO_FORMAT_RGB24, width, height,
                                                               static_cast<int>(stride));
  cairo_t* out = cairo_create(s.target);
  cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(out, shown, 0, 0);
  cairo_paint(out);
  cairo_destroy(out);
  cairo_surface_destroy(shown);
  cairo_surface_flush(s.target);
  s.exposed = false;
}

void FollowGeometry(Window* w, XShown& s) {
  RECT a = AreaOnScreen(w);
  if (SameRect(a, s.area)) return;
  s.area = a;
  int width = std::max(1, static_cast<int>(a.right - a.left));
  int height = std::max(1, static_cast<int>(a.bottom - a.top));
  s.config_serial = NextRequest(X().dpy);
  XMoveResizeWindow(X().dpy, s.xid, a.left, a.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
  cairo_xlib_surface_set_size(s.target, width, height);
  s.exposed = true;
}

void FollowShowState(Window* w, XShown& s) {
  X11& x = X();
  bool iconic = w->state == ShowState::Minimized;
  // The program has not yet followed what the manager did: its window's
  // state is the old one, and giving it to X would undo the user's change
  // (a window restored from its icon made an icon again).
  if (s.following_manager) {
    if (iconic != s.iconic) return;
    s.following_manager = false;
  }
  RECT a = s.area;
  bool want = (w->style & WS_VISIBLE) && a.right > a.left && a.bottom > a.top;
  // Without a window manager nobody shows icons: a minimised window is
  // simply not on the screen.
  if (iconic && !x.has_wm) want = false;
  if (iconic && x.has_wm && s.mapped && !s.iconic) {
    XIconifyWindow(x.dpy, s.xid, x.screen);
    s.iconic = true;
    return;
  }
  if (want && (!s.mapped || (s.iconic && !iconic))) {
    XMapWindow(x.dpy, s.xid);
    s.mapped = true;
    s.iconic = iconic;
    s.exposed = true;
  } else if (!want && s.mapped && !(iconic && x.has_wm)) {
    XUnmapWindow(x.dpy, s.xid);
    s.mapped = false;
  }
}

// Whether window i of the order (top first) has an owner, or an owner's
// owner, further down the order.
bool OwnerStacksBelow(const std::vector<HWND>& order, size_t i) {
  for (HWND owner = GetWindow(order[i], GW_OWNER); owner != 0; owner = GetWindow(owner, GW_OWNER)) {
    auto at = std::find(order.begin(), order.end(), owner);
    if (at != order.end() && static_cast<size_t>(at - order.begin()) > i) return true;
  }
  return false;
}

void FollowStacking(const std::vector<HWND>& tops) {
  X11& x = X();
  std::vector<HWND> order;
  std::vector<XID> xids;
  std::vector<bool> popup;
  for (HWND h : tops) {
    auto it = x.windows.find(h);
    if (it == x.windows.end() || !it->second.mapped) continue;
    order.push_back(h);
    xids.push_back(it->second.xid);
    popup.push_back(it->second.override_redirect);
  }
  bool again = x.restack;
  x.restack = false;
  bool changed = order != x.order || again;
  x.order = order;
  if (xids.empty()) return;
  if (!x.has_wm) {
    if (changed) XRestackWindows(x.dpy, xids.data(), static_cast<int>(xids.size()));
    return;
  }
  if (changed) {
    // A window manager stacks its frames: it is asked to raise the active
    // window and then, one over the other, the windows above it (those it
    // owns, which stay above it), so that a dialog stays over the window
    // it belongs to however the manager raised that one. Windows below
    // the active one stay where the manager and the user put them.
    // A window below the active one that the program keeps above its
    // owner is raised too: the manager may have raised the owner over it
    // (a click on the title bar of a frame disabled under a dialog and
    // that dialog's own box).
    auto active = std::find(order.begin(), order.end(), GetActiveWindow());
    size_t last = active == order.end() ? 0 : static_cast<size_t>(active - order.begin());
    std::vector<bool> raise(order.size(), false);
    for (size_t i = 0; i < order.size(); ++i) raise[i] = i <= last || OwnerStacksBelow(order, i);
    for (size_t i = order.size(); i-- > 0;)
      if (raise[i] && !popup[i]) XRaiseWindow(x.dpy, xids[i]);
  }
  // The manager raises its frames when it comes to the requests, perhaps
  // after a menu or a list the platform dropped was raised: those are
  // raised again in every round while they are shown.
  for (size_t i = xids.size(); i-- > 0;)
    if (popup[i]) XRaiseWindow(x.dpy, xids[i]);
}

void FollowActivation() {
  X11& x = X();
  HWND active = GetActiveWindow();
  if (active == x.active) return;
  auto it = x.windows.find(active);
  if (it == x.windows.end() || !it->second.mapped || it->second.override_redirect) return;
  // X gives the focus only to a window on the screen, and a manager shows
  // a window some time after the program mapped it: until then the
  // activation waits (an icon never takes the focus: it is not waited for).
  if (!x.ewmh && !it->second.iconic) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.dpy, it->second.xid, &a) || a.map_state != IsViewable) return;
  }
  x.active = active;
  if (x.has_wm && x.ewmh) {
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = it->second.xid;
    ev.xclient.message_type = x.net_active;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // from an application
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.dpy, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else {
    // Nobody else gives the focus without a window manager, nor does a
    // manager that is not asked through the root (twm): ask X directly.
    XSetInputFocus(x.dpy, it->second.xid, RevertToParent, CurrentTime);
  }
}

}  // namespace

namespace {

void SyncWindows(const std::set<HWND>* drawn) {
  X11& x = X();
  std::vector<HWND> tops = WinTopLevels();
  // X windows of windows that are gone.
  for (auto it = x.windows.begin(); it != x.windows.end();) {
    Window* w = WinGet(it->first);
    if (w == nullptr || !WinIsTopLevel(w) || w->destroying) {
      Destroy(it->second);
      it = x.windows.erase(it);
    } else {
      ++it;
    }
  }
  for (HWND h : tops) {
    Window* w = WinGet(h);
    if (w == nullptr) continue;
    auto it = x.windows.find(h);
    if (it == x.windows.end()) {
      if (!(w->style & WS_VISIBLE)) continue;
      if (w->state == ShowState::Minimized && !XWindowManagerRuns()) continue;
      Create(w);
      it = x.windows.find(h);
    }
    XShown& s = it->second;
    if (s.title != w->text) {
      s.title = w->text;
      SetTitle(s.xid, s.title);
    }
    FollowOwner(w, s);
    FollowGeometry(w, s);
    FollowShowState(w, s);
    if (drawn == nullptr || s.exposed || drawn->count(h) != 0) Repaint(w, s);
  }
  FollowStacking(tops);
  FollowActivation();
}

}  // namespace

void XSyncWindows(const std::set<HWND>* drawn) {
  // Composing may draw (a frame painted on the way) and drawing shows:
  // the round under way shows that too, so it does not start another.
  static bool running = false;
  if (running) return;
  running = true;
  SyncWindows(drawn);
  running = false;
}

void XForgetWindows() {
  for (auto& [h, s] : X().windows) Destroy(s);
  X().windows.clear();
  X().order.clear();
}

// The X window's place changed by the user or the window manager: the
// platform's window follows, its frame around the new X geometry.
void XWindowConfigured(HWND hwnd, int x_root, int y_root, int width, int height) {
  auto it = X().windows.find(hwnd);
  Window* w = WinGet(hwnd);
  if (it == X().windows.end() || w == nullptr) return;
  XShown& s = it->second;
  RECT a = {x_root, y_root, x_root + width, y_root + height};
  if (SameRect(a, s.area)) return;
  // An icon's X window keeps the place the window comes back to; where
  // the manager puts it meanwhile does not move the minimised window.
  if (w->state == ShowState::Minimized) {
    s.area = a;
    return;
  }
  RECT in = Inner(w, w->Width(), w->Height());
  int frame_w = w->Width() - (in.right - in.left);
  int frame_h = w->Height() - (in.bottom - in.top);
  bool resized = a.right - a.left != s.area.right - s.area.left || a.bottom - a.top != s.area.bottom - s.area.top;
  s.area = a;
  s.exposed = true;
  // The picture is put through a surface of the window's size: a larger
  // window would otherwise show only its old part.
  if (resized) cairo_xlib_surface_set_size(s.target, std::max(1, width), std::max(1, height));
  SetWindowPos(hwnd, 0, x_root - in.left, y_root - in.top, width + frame_w, height + frame_h,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The platform may keep a size of its own (minimum track size): show
  // that one.
  if (Window* again = WinGet(hwnd)) FollowGeometry(again, s);
}

void XWindowLocate(HWND hwnd) {
  auto it = X().windows.find(hwnd);
  if (it == X().windows.end() || it->second.override_redirect || !XUp()) return;
  XShown& s = it->second;
  XWindowAttributes attr;
  if (!XGetWindowAttributes(X().dpy, s.xid, &attr)) return;
  int x = 0, y = 0;
  XID child;
  if (!XTranslateCoordinates(X().dpy, s.xid, X().root, 0, 0, &x, &y, &child)) return;
  XWindowConfigured(hwnd, x, y, attr.width, attr.height);
}

}  // namespace voka
