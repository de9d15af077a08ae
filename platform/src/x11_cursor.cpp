// Cursors and the pointer grab on X. The platform's cursor (SetCursor,
// class cursors through WM_SETCURSOR) shows on every window of the
// program: the standard shapes from the X cursor font, nothing while
// ShowCursor has hidden it, and the arrow for a program's own cursor.
// SetCapture, and an open menu or dropped list, hold the pointer grab, so
// a press anywhere on the screen reaches the platform, which closes the
// menu as it would headless.
#include "x11_internal.h"

#include <X11/cursorfont.h>

namespace voka {

namespace {

struct Shape {
  int id;
  unsigned font_shape;
};

const Shape kShapes[] = {
    {32512, XC_left_ptr},           {32513, XC_xterm},           {32514, XC_watch},
    {32515, XC_crosshair},          {32516, XC_sb_up_arrow},     {32640, XC_fleur},
    {32641, XC_fleur},              {32642, XC_bottom_right_corner}, {32643, XC_bottom_left_corner},
    {32644, XC_sb_h_double_arrow},  {32645, XC_sb_v_double_arrow}, {32646, XC_fleur},
    {32648, XC_X_cursor},           {32649, XC_hand2},           {32650, XC_watch},
    {32651, XC_question_arrow},
};

struct CursorState {
  std::map<unsigned, Cursor> font;
  Cursor blank = None;
  Cursor shown = None;
  bool shown_set = false;
};

CursorState& S() {
  static CursorState s;
  return s;
}

Cursor FontCursor(unsigned shape) {
  auto it = S().font.find(shape);
  if (it != S().font.end()) return it->second;
  Cursor c = XCreateFontCursor(X().dpy, shape);
  S().font[shape] = c;
  return c;
}

Cursor Blank() {
  if (S().blank != None) return S().blank;
  X11& x = X();
  char bits[1] = {0};
  Pixmap p = XCreateBitmapFromData(x.dpy, x.root, bits, 1, 1);
  XColor black = {};
  S().blank = XCreatePixmapCursor(x.dpy, p, p, &black, &black, 0, 0);
  XFreePixmap(x.dpy, p);
  return S().blank;
}

Cursor Wanted() {
  const InputState& in = Input();
  if (in.cursor_count < 0) return Blank();
  if (in.current_cursor == 0) return None;  // the parent's: the root's arrow
  int id = VokaCursorId(in.current_cursor);
  for (const Shape& s : kShapes)
    if (s.id == id) return FontCursor(s.font_shape);
  return FontCursor(XC_left_ptr);  // a program's own shape
}

// The X window that should hold the pointer grab, 0 for none.
XID GrabWindow() {
  X11& x = X();
  HWND capture = GetCapture();
  for (Window* w = WinGet(capture); w != nullptr; w = WinGet(w->parent)) {
    if (!WinIsTopLevel(w)) continue;
    auto it = x.windows.find(w->hwnd);
    if (it != x.windows.end() && it->second.mapped) return it->second.xid;
    break;
  }
  for (auto& [h, s] : x.windows) {
    Window* w = WinGet(h);
    if (w != nullptr && s.mapped && s.override_redirect &&
        (NameEqualsNoCase(w->cls->name, "#32768") || NameEqualsNoCase(w->cls->name, "ComboLBox")))
      return s.xid;
  }
  return 0;
}

}  // namespace

void XSyncPointer() {
  X11& x = X();
  Cursor c = Wanted();
  bool fresh = false;
  for (auto& [h, s] : x.windows) fresh |= s.mapped && !s.cursor_set;
  if (!S().shown_set || c != S().shown || fresh) {
    for (auto& [h, s] : x.windows) {
      XDefineCursor(x.dpy, s.xid, c);
      s.cursor_set = true;
    }
    S().shown = c;
    S().shown_set = true;
  }
  XID grab = GrabWindow();
  if (grab != 0 && (!x.grabbed || x.grab_xid != grab)) {
    unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    x.grabbed = XGrabPointer(x.dpy, grab, True, mask, GrabModeAsync, GrabModeAsync, None, c, CurrentTime) ==
                GrabSuccess;
    x.grab_xid = x.grabbed ? grab : 0;
  } else if (grab == 0 && x.grabbed) {
    XUngrabPointer(x.dpy, CurrentTime);
    x.grabbed = false;
    x.grab_xid = 0;
  }
}

void XForgetCursors() {
  CursorState& s = S();
  if (XUp()) {
    for (auto& [shape, c] : s.font) XFreeCursor(X().dpy, c);
    if (s.blank != None) XFreeCursor(X().dpy, s.blank);
  }
  s = CursorState();
}

}  // namespace voka
