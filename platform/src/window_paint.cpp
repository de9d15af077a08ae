// Painting of windows: the off-screen surface of each window, the update
// rectangle and WM_PAINT, erasing, the frame drawn by the layer, and the
// device contexts of windows and the screen.
//
// The update area of a window is kept as one bounding rectangle: painting
// a little more than was invalidated is harmless, and no window system
// guarantees less.
#include "display_backend.h"
#include "dc_internal.h"
#include "scroll_bar_parts.h"
#include "window_internal.h"
#include "platform/fonts.h"

#include <algorithm>
#include <vector>

namespace voka {
namespace {

// Each window draws into its own cairo image surface, made on first need by WinSurface, and
// DcResolveTarget turns a device context record into a surface, an origin and bounds whenever
// something is to be drawn. InvalidateRect grows a window's update rectangle, ValidateRect trims
// it, and UpdateWindow sends WM_NCPAINT and WM_PAINT for what is pending. BeginPaint takes the
// rectangle off the window and puts it into the device context as a limit on drawing; EndPaint
// must follow to put the caret back and to free or reset that context. Messages run program code
// that may destroy the window, so UpdateWindow and BeginPaint look the handle up again after
// WM_NCPAINT.
DcBrushFill g_brush_fill = nullptr;

// Rectangles that do not meet would give an inverted result, such as left 20 and right 10; they
// come back as all zeros instead.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = {0, 0, 0, 0};
  return r;
}

// Empty inputs are not recognised: an all-zero rectangle would stretch the result to the origin,
// so InvalidateRect calls this only when an update is already pending.
RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A zero or negative size draws nothing, so callers may pass computed sizes of very small windows
// unchecked.
void FillBox(cairo_t* cr, int x, int y, int w, int h, COLORREF c) {
  if (w <= 0 || h <= 0) return;
  SetSourceColor(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A raised box in the classic three-dimensional look.
void RaisedBox(cairo_t* cr, int x, int y, int w, int h) {
  // The dark edges are drawn last and so own the top right and bottom left corner pixels, which
  // the highlight lines also touch.
  FillBox(cr, x, y, w, h, GetSysColor(COLOR_BTNFACE));
  FillBox(cr, x, y, w, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillBox(cr, x, y, 1, h, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillBox(cr, x, y + h - 1, w, 1, GetSysColor(COLOR_3DDKSHADOW));
  FillBox(cr, x + w - 1, y, 1, h, GetSysColor(COLOR_3DDKSHADOW));
}

// A box outline with a heavier top edge, the picture of a window.
void WindowGlyph(cairo_t* cr, int x, int y, int w, int h, COLORREF c) {
  FillBox(cr, x, y, w, 2, c);
  FillBox(cr, x, y + h - 1, w, 1, c);
  FillBox(cr, x, y, 1, h, c);
  FillBox(cr, x + w - 1, y, 1, h, c);
}

void Raised(cairo_t* cr, const RECT& r) { RaisedBox(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The caption buttons with their pictures: a cross, a box (two boxes for a
// maximized window, which the button restores) and a bar (a box for a
// minimized one).
void PaintCaptionButtons(cairo_t* cr, const Window* w) {
  const CaptionButtonRects r = CaptionButtonsOf(w);
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  if (!RectEmpty(r.close)) {
    Raised(cr, r.close);
    // The cross fills a square of the button's shorter side less 6. In a button 16 wide and 14
    // high n is 8, so it starts 4 from the left and 3 from the top; a side of 6 or less gives no
    // cross at all.
    int n = std::min(r.close.right - r.close.left, r.close.bottom - r.close.top) - 6;
    int x = r.close.left + (r.close.right - r.close.left - n) / 2, y = r.close.top + 3;
    for (int i = 0; i < n; ++i) {
      FillBox(cr, x + i, y + i, 2, 1, ink);
      FillBox(cr, x + n - 1 - i, y + i, 2, 1, ink);
    }
  }
  if (!RectEmpty(r.maximize)) {
    Raised(cr, r.maximize);
    int bw = r.maximize.right - r.maximize.left - 6, bh = r.maximize.bottom - r.maximize.top - 5;
    int x = r.maximize.left + 3, y = r.maximize.top + 2;
    // The back box is drawn first, 2 pixels to the right; the face colour then wipes the place of
    // the front box, or the back one's lines would show through it.
    if (w->state == ShowState::Maximized) {
      WindowGlyph(cr, x + 2, y, bw - 2, bh - 2, ink);
      FillBox(cr, x, y + 2, bw - 2, bh - 2, GetSysColor(COLOR_BTNFACE));
      WindowGlyph(cr, x, y + 2, bw - 2, bh - 2, ink);
    } else {
      WindowGlyph(cr, x, y, bw, bh, ink);
    }
  }
  if (!RectEmpty(r.minimize)) {
    Raised(cr, r.minimize);
    int bw = r.minimize.right - r.minimize.left - 6, bh = r.minimize.bottom - r.minimize.top - 5;
    int x = r.minimize.left + 3, y = r.minimize.top + 2;
    if (w->state == ShowState::Minimized)
      WindowGlyph(cr, x, y, bw, bh, ink);
    else
      FillBox(cr, x + 1, y + bh - 2, bw - 3, 2, ink);
  }
}

// The handle table holds the record from here on, and the returned pointer is good until DcDelete.
// If no handle can be had, the record is freed, *out is 0 and the result is null.
DcRecord* NewWindowDc(HWND hwnd, DcKind kind, HDC* out) {
  auto rec = std::make_unique<DcRecord>();
  rec->kind = kind;
  rec->hwnd = hwnd;
  DcRecord* raw = rec.get();
  *out = DcIssue(std::move(rec));
  return *out != 0 ? raw : nullptr;
}

// Redraw switched off for this window or one of its ancestors.
bool RedrawOff(const Window* w) {
  // The climb ends at the first window without the child style, so switching off redraw in the
  // parent of such a window does not silence it.
  for (; w != nullptr; w = w->IsChildStyle() ? WinGet(w->parent) : nullptr)
    if (w->no_redraw) return true;
  return false;
}

// Looks at a window before its children, so a parent is reported first. A window that is hidden or
// has redraw off cuts off its whole subtree. Windows outside the filter are still searched, since
// the filter window may lie below them.
bool PendingIn(Window* w, HWND filter, HWND* found) {
  if (w == nullptr || !(w->style & WS_VISIBLE) || w->no_redraw) return false;
  if (w->has_update && (filter == 0 || w->hwnd == filter || IsChild(filter, w->hwnd))) {
    *found = w->hwnd;
    return true;
  }
  for (HWND c : w->children)
    if (PendingIn(WinGet(c), filter, found)) return true;
  return false;
}

}  // namespace

// EraseBackground passes brushes that are not system colour numbers to this function; until one is
// set, it reports them as not erased.
void DcSetBrushFill(DcBrushFill fill) { g_brush_fill = fill; }

// Ownership is given up only after a handle exists, so on failure the unique_ptr still frees the
// record.
HDC DcIssue(std::unique_ptr<DcRecord> record) {
  DcRecord* raw = record.get();
  HDC h = HandleIssue(HandleKind::DeviceContext, raw);
  if (h == 0) return 0;
  record.release();
  raw->hdc = h;
  return h;
}

DcRecord* DcGet(HDC hdc) {
  return static_cast<DcRecord*>(HandleResolve(hdc, HandleKind::DeviceContext));
}

// The record is deleted only when the handle table gives it up; a refused release deletes nothing.
bool DcDelete(HDC hdc) {
  void* obj = nullptr;
  if (!HandleRelease(hdc, HandleKind::DeviceContext, &obj)) return false;
  delete static_cast<DcRecord*>(obj);
  return true;
}

// The window and its surface are looked up on each call and not kept in the record, because
// WinSurfaceResized replaces the surface. The bounds are relative to the origin, and false means
// there is nothing to draw on.
bool DcResolveTarget(const DcRecord* record, DcTarget* target) {
  *target = DcTarget();
  if (record == nullptr) return false;
  switch (record->kind) {
    case DcKind::Window:
    case DcKind::WindowFrame:
    case DcKind::Screen: {
      Window* w = WinGet(record->hwnd);
      if (w == nullptr) return false;
      // Every drawing on a window goes through here.
      WinMarkDrawn(w);
      cairo_surface_t* s = WinSurface(w);
      if (s == nullptr) return false;
      target->surface = s;
      if (record->kind == DcKind::Window) {
        target->origin_x = w->client.left;
        target->origin_y = w->client.top;
        target->bounds = {0, 0, w->ClientWidth(), w->ClientHeight()};
        // Between BeginPaint and EndPaint drawing is confined to the update rectangle, even if the
        // program draws the whole client area.
        if (record->painting) target->bounds = Intersect(target->bounds, record->paint_rect);
      } else {
        target->bounds = {0, 0, w->Width(), w->Height()};
      }
      break;
    }
    // Other kinds draw on a surface of their own. One that is not an image has no size to ask for
    // and gets the largest extent; returning here also keeps it from the image size calls below.
    default:
      if (record->surface == nullptr) return false;
      target->surface = record->surface;
      if (cairo_surface_get_type(record->surface) == CAIRO_SURFACE_TYPE_IMAGE)
        target->bounds = {0, 0, cairo_image_surface_get_width(record->surface),
                          cairo_image_surface_get_height(record->surface)};
      else
        target->bounds = {0, 0, kMaxWindowExtent, kMaxWindowExtent};
      return true;
  }
  // The surface may be smaller than a huge window.
  RECT surface_in_device = {-target->origin_x, -target->origin_y,
                            cairo_image_surface_get_width(target->surface) - target->origin_x,
                            cairo_image_surface_get_height(target->surface) - target->origin_y};
  // Surfaces stop at kMaxSurfaceExtent, so a larger window has places without pixels. With the
  // origin at (4, 23), a surface of 100 by 80 reaches from -4 to 96 and from -23 to 57 in device
  // coordinates.
  target->bounds = Intersect(target->bounds, surface_in_device);
  return true;
}

// One count serves all windows, so of two windows the one with the higher number was marked later.
// DcResolveTarget marks before any pixel changes, so a mark does not prove that something was
// drawn.
void WinMarkDrawn(Window* w) {
  static uint64_t count = 0;
  w->drawn = ++count;
}

// The size is at least 1 by 1, so an empty window still gets a surface. It is filled at once
// because new cairo images start out black. After a failure w->surface stays null and the next
// call tries again.
cairo_surface_t* WinSurface(Window* w) {
  if (w->surface != nullptr) return w->surface;
  int width = std::clamp(w->Width(), 1, kMaxSurfaceExtent);
  int height = std::clamp(w->Height(), 1, kMaxSurfaceExtent);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  COLORREF fill = w->parent == 0 ? GetSysColor(COLOR_BACKGROUND) : GetSysColor(COLOR_WINDOW);
  FillBox(cr, 0, 0, width, height, fill);
  cairo_destroy(cr);
  w->surface = s;
  return s;
}

// The window must already have its new size, since clearing w->surface makes WinSurface build one
// from the current width and height. The old pixels are copied to the top left, and any added room
// shows the fill colour. A window without a surface needs nothing: it gets the right size on first
// use.
void WinSurfaceResized(Window* w) {
  if (w->surface == nullptr) return;
  cairo_surface_t* old = w->surface;
  w->surface = nullptr;
  cairo_surface_t* s = WinSurface(w);
  if (s != nullptr) {
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  } else {
    w->surface = old;  // keep drawing on the old one rather than on nothing
    return;
  }
  cairo_surface_destroy(old);
}

// Hidden windows are marked too, and PendingIn passes them by until they are shown. With redraw
// off only the frame is marked, as InvalidateRect then adds nothing.
void WinInvalidateTree(Window* w, bool erase) {
  w->nc_dirty = true;
  InvalidateRect(w->hwnd, nullptr, erase ? TRUE : FALSE);
  for (HWND c : w->children)
    if (Window* cw = WinGet(c)) WinInvalidateTree(cw, erase);
}

// The desktop itself is not reported, and a window whose frame alone is dirty does not count as
// pending.
HWND PaintFindPending(HWND filter) {
  Window* desktop = WinDesktop();
  if (desktop == nullptr) return 0;
  HWND found = 0;
  for (HWND h : desktop->children)
    if (PendingIn(WinGet(h), filter, &found)) return found;
  return 0;
}

// This also removes the window's own context, which ReleaseDC and EndPaint leave alive; own_dc is
// cleared so that it does not keep a released handle.
void PaintReleaseWindowDcs(HWND hwnd) {
  for (HDC h : HandlesOfKind(HandleKind::DeviceContext)) {
    DcRecord* r = DcGet(h);
    if (r != nullptr && r->hwnd == hwnd) DcDelete(h);
  }
  if (Window* w = WinGet(hwnd)) w->own_dc = 0;
}

// False means that the background was not erased, as when the class has no brush.
bool EraseBackground(HWND hwnd, HDC hdc) {
  Window* w = WinGet(hwnd);
  if (w == nullptr || w->cls == nullptr || w->cls->background == 0) return false;
  DcRecord* rec = DcGet(hdc);
  DcTarget t;
  // With no pixels to reach there is nothing left to erase, which counts as done.
  if (!DcResolveTarget(rec, &t) || RectEmpty(t.bounds)) return true;
  HBRUSH brush = w->cls->background;
  // Small brush values are a system colour number plus one, which keeps 0 free for no brush:
  // COLOR_WINDOW is 5 and arrives as 6.
  if (brush > COLOR_INFOBK + 1) {
    return g_brush_fill != nullptr ? g_brush_fill(hdc, t.bounds, brush) : false;
  }
  cairo_t* cr = cairo_create(t.surface);
  FillBox(cr, t.origin_x + t.bounds.left, t.origin_y + t.bounds.top, t.bounds.right - t.bounds.left,
          t.bounds.bottom - t.bounds.top, GetSysColor(static_cast<int>(brush) - 1));
  cairo_destroy(cr);
  return true;
}

// The frame, caption, menu bar and scroll bars in the classic look; the
// caption's title is drawn through the font layer once the shapes are done.
void (*g_menu_bar_painter)(HWND hwnd, HMENU menu, RECT bar) = nullptr;
void (*g_menu_bar_press)(HWND hwnd, POINT screen) = nullptr;
void (*g_system_menu_press)(HWND hwnd) = nullptr;

// The dirty mark is cleared before the early returns, so a window that cannot be painted does not
// stay marked. The rows are laid from the top, with y moving past the border, the caption and the
// menu bar in turn.
void PaintNonClient(Window* w) {
  w->nc_dirty = false;
  RECT bar = {0, 0, 0, 0};
  RECT title = {0, 0, 0, 0};
  if (w->parent == 0) return;
  cairo_surface_t* s = WinSurface(w);
  if (s == nullptr) return;
  WinMarkDrawn(w);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  int W = w->Width(), H = w->Height();
  const RECT& c = w->client;
  // Everything outside the client area first.
  cairo_rectangle(cr, 0, 0, W, H);
  // Under the even-odd rule a point in the client area lies in both rectangles and is left out,
  // while a frame point lies in one and is filled. This keeps the client's pixels when only the
  // frame is repainted.
  cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetSourceColor(cr, GetSysColor(w->active_look ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  int b = FrameBorderWidth(w);
  if (b > 0) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    FillBox(cr, 0, 0, W, 1, frame);
    FillBox(cr, 0, H - 1, W, 1, frame);
    FillBox(cr, 0, 0, 1, H, frame);
    FillBox(cr, W - 1, 0, 1, H, frame);
  }
  int y = b;
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int ch = GetSystemMetrics((w->ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    FillBox(cr, b, y, W - 2 * b, ch - 1,
            GetSysColor(w->active_look ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    PaintCaptionButtons(cr, w);
    CaptionButtonRects buttons = CaptionButtonsOf(w);
    // The title ends 4 pixels before the leftmost button. The last button that exists sets x, so
    // the list must run from right to left. Without buttons, W = 200 and b = 4 give x = 194 and a
    // title from 8 to 190. In a very narrow window the right end falls below the left, and the
    // test further down skips the title.
    int x = W - b - 2;
    for (const RECT& r : {buttons.close, buttons.maximize, buttons.minimize})
      if (!RectEmpty(r)) x = r.left;
    title = {b + 4, y, x - 4, y + ch - 1};
    y += ch;
  }
  if (WinHasMenuBar(w)) {
    FillBox(cr, b, y, W - 2 * b, GetSystemMetrics(SM_CYMENU), GetSysColor(COLOR_MENU));
    bar = {b, y, W - b, y + GetSystemMetrics(SM_CYMENU)};
    y += GetSystemMetrics(SM_CYMENU);
  }
  if (w->ex_style & WS_EX_CLIENTEDGE) {
    int e = GetSystemMetrics(SM_CXEDGE);
    RECT r = {c.left - e, c.top - e, c.right + e, c.bottom + e};
    // The sunken edge encloses the scroll bars as well as the client area: with a client right of
    // 100, an edge of 2 and a bar of 16, the right side is at 118.
    if (w->style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (w->style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    FillBox(cr, r.left, r.top, r.right - r.left, 1, GetSysColor(COLOR_BTNSHADOW));
    FillBox(cr, r.left, r.top, 1, r.bottom - r.top, GetSysColor(COLOR_BTNSHADOW));
    FillBox(cr, r.left, r.bottom - 1, r.right - r.left, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillBox(cr, r.right - 1, r.top, 1, r.bottom - r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  cairo_destroy(cr);
  // The scroll bars go through a window device context onto the same surface, so they come after
  // this cairo context is finished and the border fill is down.
  ScrollPaintWindowBars(w->hwnd);
  if (title.right > title.left && !w->text.empty())
    PaintCaptionTitle(w->hwnd, title, w->text, w->active_look);
  if (bar.right > bar.left && g_menu_bar_painter != nullptr) g_menu_bar_painter(w->hwnd, w->menu, bar);
}

}  // namespace voka

using namespace voka;

// FALSE is returned only for an unknown window; the desktop and windows with redraw off accept the
// call and record nothing. A request to erase sticks: a later call without bErase does not
// withdraw it.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (hWnd == 0) {
    for (HWND h : WinTopLevels())
      if (Window* w = WinGet(h)) WinInvalidateTree(w, bErase != FALSE);
    return TRUE;
  }
  Window* w = WinGet(hWnd);
  if (w == nullptr || w->parent == 0) return w != nullptr;
  if (RedrawOff(w)) return TRUE;
  RECT client = {0, 0, w->ClientWidth(), w->ClientHeight()};
  RECT r = lpRect ? Intersect(*lpRect, client) : client;
  if (RectEmpty(r)) return TRUE;
  w->update = w->has_update ? Union(w->update, r) : r;
  w->has_update = true;
  if (bErase) w->update_erase = true;
  return TRUE;
}

// What remains must be a single rectangle, so only a strip across the full width or height at one
// side can be taken off. From {0, 0, 100, 100}, validating {0, 0, 100, 30} leaves {0, 30, 100,
// 100}, while a band from 40 to 60 or a mere corner changes nothing.
BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return FALSE;
  if (!w->has_update) return TRUE;
  if (lpRect == nullptr) {
    w->has_update = false;
    w->update_erase = false;
    return TRUE;
  }
  RECT& u = w->update;
  const RECT& v = *lpRect;
  bool covers_x = v.left <= u.left && v.right >= u.right;
  bool covers_y = v.top <= u.top && v.bottom >= u.bottom;
  if (covers_x && covers_y) {
    w->has_update = false;
    w->update_erase = false;
  } else if (covers_x) {
    if (v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
    else if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
  } else if (covers_y) {
    if (v.left <= u.left && v.right > u.left) u.left = v.right;
    else if (v.right >= u.right && v.left < u.right) u.right = v.left;
  }
  if (RectEmpty(u)) w->has_update = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return FALSE;
  if (lpRect != nullptr) *lpRect = w->has_update ? w->update : RECT{0, 0, 0, 0};
  // Erasing here uses a temporary context limited to the update rectangle. If the window answers
  // that it erased, the flag is dropped so that BeginPaint does not erase again; the update area
  // itself stays pending.
  if (bErase && w->has_update && w->update_erase) {
    HDC hdc;
    DcRecord* rec = NewWindowDc(hWnd, DcKind::Window, &hdc);
    if (rec != nullptr) {
      rec->painting = true;
      rec->paint_rect = w->update;
      if (SendMessageA(hWnd, WM_ERASEBKGND, hdc, 0) != 0)
        if (Window* again = WinGet(hWnd)) again->update_erase = false;
      DcDelete(hdc);
    }
  }
  return w->has_update ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return FALSE;
  // The marks are kept, so the painting is made up for once the window can be seen and redraw is
  // on.
  if (!WinIsVisible(w) || RedrawOff(w)) return TRUE;
  if (w->nc_dirty) SendMessageA(hWnd, WM_NCPAINT, 1, 0);
  if ((w = WinGet(hWnd)) == nullptr) return TRUE;
  if (w->has_update) SendMessageA(hWnd, WM_PAINT, 0, 0);
  if ((w = WinGet(hWnd)) == nullptr) return TRUE;
  // The painting of one child may add or destroy others, so the walk uses a copy. A handle that
  // has died meanwhile is simply turned away by the call.
  std::vector<HWND> kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) UpdateWindow(*it);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN, UINT flags) {
  std::vector<HWND> targets;
  if (hWnd == 0)
    targets = WinTopLevels();
  else
    targets.push_back(hWnd);
  for (HWND h : targets) {
    Window* w = WinGet(h);
    if (w == nullptr) return FALSE;
    // The marks are set first, then validation takes away, and only then does the painting run, so
    // one call can combine these flags.
    if (flags & RDW_FRAME) w->nc_dirty = true;
    if (flags & RDW_INVALIDATE) {
      if (flags & RDW_ALLCHILDREN)
        WinInvalidateTree(w, (flags & RDW_ERASE) != 0);
      else
        InvalidateRect(h, lprcUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
    }
    if (flags & RDW_VALIDATE) ValidateRect(h, lprcUpdate);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(h);
  }
  return TRUE;
}

namespace {

// Windows whose caret BeginPaint took off, until their EndPaint.
std::vector<HWND>& CaretsHiddenForPaint() {
  static std::vector<HWND> windows;
  return windows;
}

}  // namespace

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || lpPaint == nullptr) return 0;
  if (w->nc_dirty) {
    SendMessageA(hWnd, WM_NCPAINT, 1, 0);
    if ((w = WinGet(hWnd)) == nullptr) return 0;
  }
  // The caret is taken off while the window paints and put back by
  // EndPaint; painting over it would leave it wiped yet counted as shown.
  if (HideCaret(hWnd)) CaretsHiddenForPaint().push_back(hWnd);
  // The update is taken over and cleared before WM_ERASEBKGND goes out; whatever the handler
  // invalidates then starts a new update and is not lost.
  RECT rect = w->has_update ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->has_update && w->update_erase;
  w->has_update = false;
  w->update_erase = false;
  HDC hdc = 0;
  DcRecord* rec = nullptr;
  // A CS_OWNDC window has one lasting context, made on first use here or in GetDC and shared by
  // both.
  if (w->cls->style & CS_OWNDC) {
    if (DcGet(w->own_dc) == nullptr) {
      rec = NewWindowDc(hWnd, DcKind::Window, &w->own_dc);
      if (rec != nullptr) rec->own_dc = true;
    }
    hdc = w->own_dc;
    rec = DcGet(hdc);
  } else {
    rec = NewWindowDc(hWnd, DcKind::Window, &hdc);
  }
  if (rec == nullptr) return 0;
  rec->painting = true;
  // With no update pending this is empty, and so are the bounds in DcResolveTarget: the program
  // may draw, but no pixel changes.
  rec->paint_rect = rect;
  *lpPaint = PAINTSTRUCT();
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = rect;
  lpPaint->fErase = FALSE;
  // TRUE tells the program that the background is still to be erased, because the handler answered
  // 0.
  if (erase) lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, hdc, 0) == 0 ? TRUE : FALSE;
  return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint == nullptr) return FALSE;
  DcRecord* rec = DcGet(lpPaint->hdc);
  if (rec == nullptr || rec->hwnd != hWnd) return TRUE;
  std::vector<HWND>& hidden = CaretsHiddenForPaint();
  // One entry is removed for each EndPaint, matching the one BeginPaint added, so nested paintings
  // of a window stay balanced.
  auto caret = std::find(hidden.begin(), hidden.end(), hWnd);
  if (caret != hidden.end()) {
    hidden.erase(caret);
    ShowCaret(hWnd);
  }
  DisplayFlush(hWnd, false);
  if (rec->own_dc) {
    // The lasting context only loses its limit, so later drawing reaches the whole client area
    // again.
    rec->painting = false;
    return TRUE;
  }
  DcDelete(lpPaint->hdc);
  return TRUE;
}

HDC GetDC(HWND hWnd) {
  HDC hdc = 0;
  if (hWnd == 0) {
    // The screen is drawn through the desktop window's surface; if no handle can be had, hdc stays
    // 0.
    NewWindowDc(WinDesktopHandle(), DcKind::Screen, &hdc);
    return hdc;
  }
  Window* w = WinGet(hWnd);
  if (w == nullptr) return 0;
  if (w->cls->style & CS_OWNDC) {
    if (DcGet(w->own_dc) == nullptr) {
      DcRecord* rec = NewWindowDc(hWnd, DcKind::Window, &w->own_dc);
      if (rec != nullptr) rec->own_dc = true;
    }
    return w->own_dc;
  }
  NewWindowDc(hWnd, DcKind::Window, &hdc);
  return hdc;
}

HDC GetWindowDC(HWND hWnd) {
  if (hWnd == 0) return GetDC(0);
  if (WinGet(hWnd) == nullptr) return 0;
  HDC hdc = 0;
  NewWindowDc(hWnd, DcKind::WindowFrame, &hdc);
  return hdc;
}

int ReleaseDC(HWND, HDC hDC) {
  DcRecord* rec = DcGet(hDC);
  if (rec == nullptr) return 0;
  // The flush needs the record's window and kind, so it comes before the deletion.
  DisplayFlush(rec->hwnd, rec->kind == DcKind::Screen);
  if (rec->own_dc) return 1;
  // Contexts of other kinds do not come from GetDC or GetWindowDC and are left alive.
  if (rec->kind != DcKind::Window && rec->kind != DcKind::WindowFrame && rec->kind != DcKind::Screen)
    return 0;
  DcDelete(hDC);
  return 1;
}

HWND WindowFromDC(HDC hDC) {
  DcRecord* rec = DcGet(hDC);
  // A screen context does carry the desktop's handle, but callers are told that it has no window.
  if (rec == nullptr || rec->kind == DcKind::Screen) return 0;
  return rec->hwnd;
}
