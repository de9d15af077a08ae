// Cursors and the pointer grab on X. The platform's cursor (SetCursor,
// class cursors through WM_SETCURSOR) shows on every window of the
// program: the standard shapes from the X cursor font, nothing while
// ShowCursor has hidden it, and a program's own cursor drawn from its
// picture (the arrow when it has none).
// SetCapture, and an open menu or dropped list, hold the pointer grab, so
// a press anywhere on the screen reaches the platform, which closes the
// menu as it would headless.
#include "x11_internal.h"

#include <X11/cursorfont.h>

#include "platform/cursor_picture.h"

#include <vector>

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
  std::map<HCURSOR, Cursor> pictures;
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

// An X cursor of two colours from a program cursor's picture: black and
// white pixels as they are, inverting ones black (X cursors cannot invert).
Cursor PictureCursor(HCURSOR handle) {
  auto it = S().pictures.find(handle);
  if (it != S().pictures.end()) return it->second;
  Cursor c = None;
  VokaCursorPicture pic;
  if (VokaGetCursorPicture(handle, &pic)) {
    X11& x = X();
    const int stride = (pic.width + 7) / 8;
    std::vector<char> source(static_cast<size_t>(stride) * pic.height, 0);
    std::vector<char> mask(source.size(), 0);
    for (int y = 0; y < pic.height; ++y) {
      for (int x0 = 0; x0 < pic.width; ++x0) {
        uint8_t v = pic.pixels[static_cast<size_t>(y) * pic.width + x0];
        size_t at = static_cast<size_t>(y) * stride + x0 / 8;
        char bit = static_cast<char>(1 << (x0 % 8));  // X bitmaps: least significant bit first
        if (v != 0) mask[at] = static_cast<char>(mask[at] | bit);
        if (v == 1 || v == 3) source[at] = static_cast<char>(source[at] | bit);
      }
    }
    Pixmap sp = XCreateBitmapFromData(x.dpy, x.root, source.data(), static_cast<unsigned>(pic.width),
                                      static_cast<unsigned>(pic.height));
    Pixmap mp = XCreateBitmapFromData(x.dpy, x.root, mask.data(), static_cast<unsigned>(pic.width),
                                      static_cast<unsigned>(pic.height));
    XColor black = {}, white = {};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = black.flags = DoRed | DoGreen | DoBlue;
    c = XCreatePixmapCursor(x.dpy, sp, mp, &black, &white, static_cast<unsigned>(pic.hot_x),
                            static_cast<unsigned>(pic.hot_y));
    XFreePixmap(x.dpy, sp);
    XFreePixmap(x.dpy, mp);
  }
  S().pictures[handle] = c;
  return c;
}

Cursor Wanted() {
  const InputState& in = Input();
  if (in.cursor_count < 0) return Blank();
  if (in.current_cursor == 0) return None;  // the parent's: the root's arrow
  int id = VokaCursorId(in.current_cursor);
  for (const Shape& s : kShapes)
    if (s.id == id) return FontCursor(s.font_shape);
  if (Cursor own = PictureCursor(in.current_cursor); own != None) return own;
  return FontCursor(XC_left_ptr);  // a program cursor without a picture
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
    for (auto& [handle, c] : s.pictures)
      if (c != None) XFreeCursor(X().dpy, c);
    if (s.blank != None) XFreeCursor(X().dpy, s.blank);
  }
  s = CursorState();
}

}  // namespace voka
