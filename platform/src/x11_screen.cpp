// The screen DC on X: drawing on GetDC(0) or the "DISPLAY" DC changes the
// platform's screen image, as headless. While part of that image differs
// from the screen as it was when the display opened, the changed area
// shows in an override-redirect window above every window (a popup list
// drawn on the screen over its dialog); when the drawing is undone (the
// saved bits copied back) the window goes and the windows beneath show.
#include "x11_internal.h"

#include <cairo-xlib.h>

#include <cstring>

namespace voka {

namespace {

// The box around the pixels that differ from the base; empty when none.
RECT ChangedBox(cairo_surface_t* s, const std::vector<uint8_t>& base) {
  int w = cairo_image_surface_get_width(s);
  int h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  RECT box = {w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
    const uint8_t* was = base.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
    if (memcmp(row, was, static_cast<size_t>(w) * 4) == 0) continue;
    const uint32_t* a = reinterpret_cast<const uint32_t*>(row);
    const uint32_t* b = reinterpret_cast<const uint32_t*>(was);
    // The top byte of a pixel is no colour: the raster operations may set
    // it where cairo left it clear.
    bool any = false;
    for (int x = 0; x < w; ++x) {
      if (((a[x] ^ b[x]) & 0xFFFFFF) == 0) continue;
      any = true;
      box.left = std::min<LONG>(box.left, x);
      box.right = std::max<LONG>(box.right, x + 1);
    }
    if (!any) continue;
    box.top = std::min<LONG>(box.top, y);
    box.bottom = y + 1;
  }
  return RectEmpty(box) ? RECT{0, 0, 0, 0} : box;
}

void Hide() {
  X11& x = X();
  if (x.overlay != 0 && !RectEmpty(x.overlay_area)) XUnmapWindow(x.dpy, x.overlay);
  x.overlay_area = {0, 0, 0, 0};
}

}  // namespace

void XSyncScreenOverlay() {
  X11& x = X();
  Window* desk = WinDesktop();
  cairo_surface_t* s = desk != nullptr ? WinSurface(desk) : nullptr;
  if (s == nullptr || cairo_image_surface_get_data(s) == nullptr) return;
  size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) *
                 static_cast<size_t>(cairo_image_surface_get_height(s));
  // Comparing the whole screen costs milliseconds: only after something
  // drew on it since the last comparison.
  if (x.screen_base.size() == bytes && desk->drawn == x.screen_drawn) return;
  x.screen_drawn = desk->drawn;
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  if (x.screen_base.size() != bytes) {
    // The screen as it is before anything draws on it (or after a change
    // of its size).
    x.screen_base.assign(data, data + bytes);
    Hide();
    return;
  }
  RECT box = ChangedBox(s, x.screen_base);
  if (RectEmpty(box)) {
    Hide();
    return;
  }
  int w = box.right - box.left;
  int h = box.bottom - box.top;
  if (x.overlay == 0) {
    XSetWindowAttributes attr;
    memset(&attr, 0, sizeof attr);
    attr.override_redirect = True;
    x.overlay = XCreateWindow(x.dpy, x.root, box.left, box.top, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attr);
    x.overlay_target = cairo_xlib_surface_create(x.dpy, x.overlay, DefaultVisual(x.dpy, x.screen), w, h);
  }
  if (memcmp(&box, &x.overlay_area, sizeof box) != 0) {
    XMoveResizeWindow(x.dpy, x.overlay, box.left, box.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    cairo_xlib_surface_set_size(x.overlay_target, w, h);
    if (RectEmpty(x.overlay_area)) XMapRaised(x.dpy, x.overlay);
    x.overlay_area = box;
  }
  XRaiseWindow(x.dpy, x.overlay);
  cairo_t* cr = cairo_create(x.overlay_target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, s, -box.left, -box.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(x.overlay_target);
}

void XForgetScreenOverlay() {
  X11& x = X();
  if (x.overlay_target != nullptr) cairo_surface_destroy(x.overlay_target);
  x.overlay_target = nullptr;
  if (x.overlay != 0 && XUp()) XDestroyWindow(x.dpy, x.overlay);
  x.overlay = 0;
  x.overlay_area = {0, 0, 0, 0};
  x.screen_base.clear();
}

}  // namespace voka
