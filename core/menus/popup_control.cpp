/*
 * Runs a control that shows one current item in a box with a drop button and opens its choices on
 * a mouse press or arrow key. The window keeps only a definition index and the current item;
 * focus, disabled state, font and visible string live in the definition. QELPopupMenuProc receives
 * the messages and Drop picks between a string list drawn on the screen with its own message loop
 * and a system menu. Either way the choice comes back to the control as WM_COMMAND and goes on to
 * the parent. Opening a list does not change the current item; QELM_POPUPSETCUR does.
 */
#include "core/menus/popup_control.h"

#include "core/menus/popup_defs.h"

#include "core/bitmaps/transparent_bitmaps.h"
#include "core/drawing/drawing_layer.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte offsets into the window's extra bytes. Each word is a 4-byte LONG, so the window class has
// to reserve at least 24 bytes for the one at 20.
constexpr int kDefWord = 0;
constexpr int kCurrentWord = 20;

int32_t DefIndex(HWND hwnd) { return static_cast<int32_t>(GetWindowLongA(hwnd, kDefWord)); }
// For a string list this is a zero-based row. For the other kinds it is a menu command identifier,
// the definition's menu_number combined with the item's number.
int32_t Current(HWND hwnd) { return static_cast<int32_t>(GetWindowLongA(hwnd, kCurrentWord)); }
void SetCurrent(HWND hwnd, int32_t value) { SetWindowLongA(hwnd, kCurrentWord, value); }

// The system's drop arrow and check mark, shared by every control.
struct SystemBitmaps {
  bool loaded = false;
  HBITMAP arrow = 0;
  HBITMAP check = 0;
  int32_t button_width = 21;
  SIZE check_size{0, 0};
};
SystemBitmaps g_system;

SystemBitmaps& System() {
  // Loading on first use means that drawing still works after qelPopupFreeSystemBitmaps; the next
  // caller simply loads the pair again.
  if (!g_system.loaded) qelPopupLoadSystemBitmaps();
  return g_system;
}

// Whether the three-dimensional controls library says it is on: its
// "enabled" entry (ordinal 5), when the program loaded it.
bool Ctl3dEnabled() {
  // GetModuleHandleA finds only a library that is already loaded and takes no reference on it, so
  // there is nothing to release here.
  HMODULE library = GetModuleHandleA("ctl3d32");
  if (library == 0) return false;
  FARPROC proc = GetProcAddress(library, MAKEINTRESOURCE(5));
  if (proc == nullptr) return false;
  auto enabled = reinterpret_cast<BOOL (*)()>(reinterpret_cast<void (*)()>(proc));
  return enabled() != 0;
}

// The drop-down rectangle of the control on the screen.
RECT DropRect(HWND hwnd, int32_t count, int32_t row) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  RECT r = qelPopupDropRect(window, count, row, GetSystemMetrics(SM_CYSCREEN));
  if (Ctl3dEnabled()) OffsetRect(&r, 0, 2);
  return r;
}

// Gives 0 by 0 for a null or unreadable bitmap, so callers can do their arithmetic without a
// separate failure path.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == 0 || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// Rows of the open string list are one system character high; a dropped
// menu is estimated at one and a half.
int32_t ListRowHeight() {
  // The fallback also keeps the height positive, which matters because TrackStringList divides by
  // it to find the row under the pointer.
  int32_t h = QELSysYSize(1);
  return h > 0 ? h : 16;
}
// Used only to place the drop rectangle; the system menu decides the real height of its own rows.
int32_t MenuRowHeight() {
  int32_t h = QELSysYSize(3) / 2;
  return h > 0 ? h : 24;
}

// With a client area of 100 by 22 and a button width of 21, the text area is (1, 1) to (78, 21)
// and the button area is (79, 2) to (97, 19).
RECT TextArea(const RECT& c) {
  return RECT{c.left + 1, c.top + 1, c.right - System().button_width - 1, c.bottom - 1};
}
RECT ButtonArea(const RECT& c) {
  return RECT{c.right - System().button_width, c.top + 2, c.right - 3, c.bottom - 3};
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// One-pixel edges: top and left in one colour, bottom and right in the other.
void Edge(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right) {
  // The bottom and right strips are painted last, so they own the top-right and bottom-left corner
  // pixels that both pairs cover.
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, top_left);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, top_left);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

// Does not clamp: a rectangle smaller than twice the amount comes out inverted, so code that needs
// a real size has to test for it, as the bitmap drawing does.
RECT Shrink(const RECT& r, int32_t by) {
  return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void DrawButton(HDC dc, const RECT& b, bool pressed) {
  // A control five pixels high or less leaves ButtonArea without any height, and then no button is
  // drawn.
  if (b.right <= b.left || b.bottom <= b.top) return;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  Fill(dc, b, face);
  SIZE size = BitmapSize(System().arrow);
  if (System().arrow != 0) {
    // Centres the arrow, then shifts it by one, and by one more while pressed so that it seems to
    // sink. A 15-pixel arrow in an 18-pixel button starts at b.left + 2, or b.left + 3 when
    // pressed.
    int x = b.left + (b.right - b.left - size.cx) / 2 + 1 + (pressed ? 1 : 0);
    int y = b.top + (b.bottom - b.top - size.cy) / 2 + 1 + (pressed ? 1 : 0);
    // The arrow's own background (its pixel (1, 1)) lets the face show.
    QELDrawTransparentBitmap(dc, x, y, System().arrow, 0, face, GetSysColor(COLOR_BTNTEXT));
  }
  if (pressed) {
    Edge(dc, b, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    Edge(dc, Shrink(b, 1), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DLIGHT));
  } else {
    Edge(dc, b, GetSysColor(COLOR_3DLIGHT), RGB(0, 0, 0));
    Edge(dc, Shrink(b, 1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
}

void DrawFrame(HDC dc, const RECT& c) {
  bool three_d = Ctl3dEnabled();
  COLORREF window = GetSysColor(COLOR_WINDOW);
  // Without the three-dimensional look the outer ring takes the window colour and disappears,
  // leaving just the black inner ring.
  Edge(dc, c, three_d ? GetSysColor(COLOR_BTNSHADOW) : window,
       three_d ? GetSysColor(COLOR_BTNHIGHLIGHT) : window);
  Edge(dc, Shrink(c, 1), RGB(0, 0, 0), three_d ? GetSysColor(COLOR_3DLIGHT) : RGB(0, 0, 0));
  DrawButton(dc, ButtonArea(c), false);
}

void DrawTextLine(HDC dc, QELPopupDef* d, const char* text, RECT r) {
  // A definition without a font draws with whatever font the device context already holds.
  // DT_NOPREFIX below makes an ampersand in the text appear as itself.
  HGDIOBJ old = d->font != 0 ? SelectObject(dc, d->font) : HGDIOBJ(0);
  int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(dc, mode);
  if (old != 0) SelectObject(dc, old);
}

// The picture of a bitmap list's current item.
HBITMAP CurrentBitmap(QELPopupDef* d, int32_t current) {
  // Entry 0 of a bitmap list holds the menu handles, so pictures start at index 1. With
  // menu_number 512, a current value of 514 shows items[2]; a value outside 1 to count falls back
  // to the first picture.
  int32_t n = current - static_cast<int32_t>(d->menu_number);
  if (n < 1 || n > d->count) n = 1;
  size_t index = static_cast<size_t>(n);
  return index < d->items.size() ? d->items[index].bitmap : HBITMAP(0);
}

// The current item in the text area, plain or with the focused look.
void DrawCurrent(HDC dc, HWND hwnd, QELPopupDef* d, int32_t def, const RECT& t, bool focused) {
  bool bitmaps = d->kind == kQELPopupBitmapList;
  RECT area = t;
  if (!bitmaps) {
    area.left += 2;
    area.right += 2;
  }
  Fill(dc, area, GetSysColor(COLOR_WINDOW));
  COLORREF back;
  COLORREF fore;
  if (focused) {
    area = Shrink(area, 2);
    // DrawFocusRect inverts the pixels under it, so the background has to be filled first. The
    // further shrink by one keeps the highlight fill inside the dotted ring.
    DrawFocusRect(dc, &area);
    area = Shrink(area, 1);
    back = GetSysColor(COLOR_HIGHLIGHT);
    fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    area = Shrink(area, 1);
    area.left += 1;
    back = GetSysColor(COLOR_WINDOW);
    fore = GetSysColor(COLOR_WINDOWTEXT);
  }
  Fill(dc, area, back);
  int32_t current = Current(hwnd);
  if (bitmaps) {
    HBITMAP bitmap = CurrentBitmap(d, current);
    if (bitmap == 0) return;
    // Unfocused, the picture starts 2 pixels in from the text area's left and top; focused it
    // starts 3 in, inside the focus ring.
    if (!focused) {
      area.left -= 1;
      area.right -= 1;
      area = Shrink(area, 1);
    }
    SIZE size = BitmapSize(bitmap);
    HDC memory = CreateCompatibleDC(dc);
    if (memory == 0) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Blitting a monochrome bitmap maps its bits to the context's text and background colours, so
    // black and white are pinned for the raster operations. SRCAND then darkens the window colour
    // where the picture is black; MERGEPAINT turns those same pixels white and leaves the
    // highlight elsewhere.
    COLORREF old_back = SetBkColor(dc, RGB(255, 255, 255));
    COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0));
    // A picture larger than the area is cut off at the right and bottom, not scaled.
    int w = std::min<int>(size.cx, area.right - area.left);
    int h = std::min<int>(size.cy, area.bottom - area.top);
    if (w > 0 && h > 0) {
      BitBlt(dc, area.left, area.top, w, h, memory, 0, 0, focused ? MERGEPAINT : SRCAND);
    }
    SetBkColor(dc, old_back);
    SetTextColor(dc, old_text);
    SelectObject(memory, old);
    DeleteDC(memory);
    return;
  }
  // Cleared beforehand so that a lookup that finds nothing draws an empty line.
  char text[kQELPopupTextMax + 1] = {0};
  if (d->kind == kQELPopupStringList) {
    // The stored row counts from 0 while item numbers count from 1.
    QELPopupGetItemText(def, current + 1, text);
  } else if (!d->items.empty() && d->items[0].menu != 0) {
    // The entry is looked up anywhere in the menu, submenus too.
    GetMenuStringA(d->items[0].menu, static_cast<UINT>(current), text, kQELPopupTextMax + 1,
                   MF_BYCOMMAND);
  }
  COLORREF old_text = SetTextColor(dc, fore);
  // The left edge comes from t and not from the shrunken area, so the text stays in place when
  // focus comes and goes.
  DrawTextLine(dc, d, text, RECT{t.left + 5, area.top, area.right, area.bottom});
  SetTextColor(dc, old_text);
}

// The visible string in the text area.
void DrawVisible(HDC dc, QELPopupDef* d, const RECT& t, bool focused) {
  // Focus adds only the dotted ring here; unlike the current item, the string keeps the ordinary
  // window colours.
  RECT area{t.left + 1, t.top + 1, t.right, t.bottom - 1};
  Fill(dc, area, GetSysColor(COLOR_WINDOW));
  if (focused) {
    RECT focus = Shrink(area, 2);
    DrawFocusRect(dc, &focus);
  }
  COLORREF old_text = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextLine(dc, d, d->visible, RECT{t.left + 5, area.top, area.right, area.bottom});
  SetTextColor(dc, old_text);
}

void DrawContent(HDC dc, HWND hwnd, QELPopupDef* d, int32_t def, const RECT& c) {
  RECT t = TextArea(c);
  // The clip keeps long text and the focus fill off the frame and the drop button. RestoreDC at
  // the end removes it again.
  RECT clip = Shrink(t, 2);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  bool focused = (d->flags & kQELPopupFocus) != 0;
  // A string set through QELM_POPUPSETSTR hides the current item until visible_flag is cleared,
  // which opening a menu or choosing a different list row does.
  if (d->visible_flag) {
    DrawVisible(dc, d, t, focused);
  } else {
    DrawCurrent(dc, hwnd, d, def, t, focused);
  }
  if ((d->flags & kQELPopupDisabled) != 0) {
    // The gray pattern ORed over the text area.
    HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    // The clip is still in force, so the frame and the button keep their normal look on a disabled
    // control.
    PatBlt(dc, t.left, t.top, t.right - t.left, t.bottom - t.top, 0xFA0089);
    SelectObject(dc, old);
  }
  RestoreDC(dc, saved);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  if (dc == 0) return;
  RECT c{};
  GetClientRect(hwnd, &c);
  Fill(dc, c, GetSysColor(COLOR_WINDOW));
  DrawFrame(dc, c);
  int32_t def = DefIndex(hwnd);
  QELPopupDef* d = qelPopupDef(def);
  // Without a definition the box stays empty.
  if (d != nullptr) DrawContent(dc, hwnd, d, def, c);
  EndPaint(hwnd, &paint);
}

// Where the rows' text starts: after the check-mark column when any row
// carries a mark, so that the mark never covers the text.
int32_t TextLeft(QELPopupDef* d, const RECT& list) {
  // One marked row moves the text of all rows, which keeps them aligned. With a mark 15 pixels
  // wide the text starts at list.left + 17, otherwise at list.left + 2.
  int32_t mark = System().check != 0 ? System().check_size.cx : 0;
  for (int32_t i = 0; mark > 0 && i < d->count && static_cast<size_t>(i) < d->items.size(); ++i) {
    if ((d->items[static_cast<size_t>(i)].flags & kQELPopupChecked) != 0) return list.left + 1 + mark + 1;
  }
  return list.left + 2;
}

// Row i of the open string list, plain or highlighted.
void DrawRow(HDC dc, QELPopupDef* d, int32_t def, const RECT& list, int32_t row, int32_t i,
             bool highlighted) {
  // An index outside the list is ignored. The tracking code relies on this when it passes -1 for
  // no row.
  if (i < 0 || i >= d->count || static_cast<size_t>(i) >= d->items.size()) return;
  const QELPopupItem& item = d->items[static_cast<size_t>(i)];
  int32_t y = list.top + i * row;
  int32_t x = TextLeft(d, list);
  int saved = SaveDC(dc);
  // Changing the highlight repaints single rows but not the list's frame, so text and marks must
  // be kept off its one-pixel border.
  IntersectClipRect(dc, list.left + 1, list.top + 1, list.right - 1, list.bottom - 1);
  if (item.kind == kQELPopupItemSeparator) {
    int32_t middle = y + row / 2;
    Fill(dc, RECT{list.left + 1, middle, list.right - 1, middle + 1}, RGB(0, 0, 0));
  } else if (item.kind == kQELPopupItemString) {
    // A disabled row is drawn the same with or without the highlight, so the pointer passing over
    // it shows no change.
    bool disabled = QELPopupIsItemDisabled(def, i + 1) != 0;
    bool lit = highlighted && !disabled;
    Fill(dc, RECT{list.left + 1, y + 1, list.right - 1, y + row + 1},
         GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (disabled) {
      // Grayed with the dark-gray brush, from the row's top.
      HGDIOBJ old = d->font != 0 ? SelectObject(dc, d->font) : HGDIOBJ(0);
      // With no output procedure GrayStringA takes the data argument as the string itself, and the
      // zero count and sizes make it measure the text. It uses the font selected in dc, hence the
      // selection just before.
      GrayStringA(dc, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)), nullptr,
                  reinterpret_cast<LPARAM>(item.text), 0, x, y, 0, 0);
      if (old != 0) SelectObject(dc, old);
    } else {
      COLORREF old_text =
          SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      DrawTextLine(dc, d, item.text, RECT{x, y, list.right - 1, y + row});
      SetTextColor(dc, old_text);
    }
  }
  // Drawn after the row's fill, which would otherwise paint over the mark.
  if ((item.flags & kQELPopupChecked) != 0 && System().check != 0) {
    QELDrawTransparentBitmap(dc, list.left + 1, y, System().check, 0, 0, 0);
  }
  RestoreDC(dc, saved);
}

void DrawList(HDC dc, QELPopupDef* d, int32_t def, const RECT& list, int32_t row) {
  Fill(dc, list, GetSysColor(COLOR_WINDOW));
  FrameRect(dc, &list, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int32_t i = 0; i < d->count; ++i) DrawRow(dc, d, def, list, row, i, false);
}

// Tracks the open string list drawn on dc until a choice; the chosen
// row + 1, 0 for none. The loop waits for the control's next message.
int32_t TrackStringList(HWND hwnd, HDC dc, QELPopupDef* d, int32_t def, const RECT& list,
                        int32_t row, POINT start) {
  int32_t count = d->count;
  // OpenStringList refuses an empty list, so count - 1 is at least 0 here and a stale current row
  // is pulled back into range.
  auto clamp_row = [count](int32_t r) { return std::max(0, std::min(r, count - 1)); };
  // chosen is the row that would be returned, and pending is the row last found under the pointer.
  // first_move stays true until the pointer enters the list or a key takes over; idle is true
  // between a release and the next press, when movement does not change the highlight.
  int32_t chosen = clamp_row(Current(hwnd));
  int32_t pending = chosen;
  bool first_move = true;
  bool moved = false;
  bool pressed = false;
  bool idle = false;
  bool button_tracking = true;
  RECT client{};
  GetClientRect(hwnd, &client);
  RECT button = ButtonArea(client);
  HDC control_dc = GetDC(hwnd);
  // start is in client coordinates. An opening by keyboard passes (-1, -1), which lies outside the
  // button, so the button is not drawn pressed.
  bool button_down = PtInRect(&button, start) != 0;
  if (button_down && control_dc != 0) DrawButton(control_dc, button, true);
  auto light = [&](int32_t r, bool on) { DrawRow(dc, d, def, list, row, r, on); };
  // The row under a pointer position in screen coordinates, -1 for none.
  auto row_at = [&](POINT p) {
    if (!PtInRect(&list, p)) return -1;
    first_move = false;
    // With list.top at 100 and rows of 16, y from 118 to 133 gives row 1. Division rounds towards
    // zero, so the two topmost pixels, where the difference is negative, still count as row 0.
    int32_t r = (p.y - list.top - 2) / row;
    return r >= 0 && r < count ? r : -1;
  };
  auto follow = [&](POINT p) {
    pending = row_at(p);
    // Rows are repainted only when the pointer changes rows. Leaving the list gives -1, which
    // removes the highlight and leaves nothing chosen.
    if (pending != chosen) {
      light(chosen, false);
      light(pending, true);
      chosen = pending;
    }
  };
  // The list is only pixels on the screen, not a window, so capture is needed for the control to
  // receive mouse messages over it.
  SetCapture(hwnd);
  MSG msg;
  bool done = false;
  while (!done) {
    // GetMessageA returned 0 for WM_QUIT, which it has now consumed. Posting it again lets the
    // outer message loop end too, and -1 makes this loop report no choice.
    if (!GetMessageA(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      chosen = -1;
      first_move = false;
      break;
    }
    // Paint and timer messages still run (the control's own too, or its
    // paint would come back for ever); other windows' input waits until
    // the list closes.
    if (msg.message == WM_PAINT || msg.message == WM_TIMER) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    if (msg.hwnd != hwnd && msg.message != WM_KEYDOWN &&
        !(msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)) {
      continue;
    }
    UINT m = msg.message;
    if (m == WM_KEYDOWN) {
      int32_t step = 0;
      switch (msg.wParam) {
        case VK_RETURN:
          done = true;
          break;
        case VK_ESCAPE:
          // Escape goes back to the current row instead of to none, so if that row is selectable
          // the caller still sends its number.
          chosen = Current(hwnd);
          first_move = false;
          done = true;
          break;
        case VK_LEFT:
        case VK_UP:
          step = -1;
          break;
        case VK_RIGHT:
        case VK_DOWN:
          step = 1;
          break;
        default:
          break;
      }
      if (step != 0) {
        if (first_move) {
          light(pending, false);
          first_move = false;
        } else if (chosen >= 0) {
          light(chosen, false);
        }
        // When the pointer has left the list, the arrow keys start again from the current row.
        // With five rows and current row 2, Down lights row 3; at either end the row stays put
        // without wrapping.
        if (chosen < 0) chosen = clamp_row(Current(hwnd));
        if (step < 0 && chosen > 0) --chosen;
        if (step > 0 && chosen < count - 1) ++chosen;
        light(chosen, true);
        pending = chosen;
      }
      continue;
    }
    bool release = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP;
    bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
    // The casts keep the sign: under capture a pointer left of or above the control has negative
    // coordinates, and 0xFFFB must be read as -5 and not 65531.
    POINT p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
    ClientToScreen(msg.hwnd, &p);
    if (m == WM_MOUSEMOVE) {
      moved = true;
      POINT in_control = p;
      ScreenToClient(hwnd, &in_control);
      bool inside = PtInRect(&button, in_control) != 0;
      // The drop button follows the pointer only during the press that opened the list; the first
      // release switches this off for good.
      bool want_down = button_tracking && inside;
      if (want_down != button_down && control_dc != 0) {
        DrawButton(control_dc, button, want_down);
        button_down = want_down;
      }
      if (!idle) follow(p);
    } else if (release) {
      idle = true;
      button_tracking = false;
      // A plain click, released without moving, leaves the list open with the current row lit, and
      // a second press and release then chooses. Dragging into the list and releasing chooses at
      // once. A drag that has not yet touched the list also leaves it open.
      if ((moved || pressed) && !first_move) {
        done = true;
      } else {
        chosen = clamp_row(Current(hwnd));
        if (first_move) {
          if (chosen < count) {
            light(chosen, true);
          } else {
            chosen = -1;
          }
          first_move = false;
        }
      }
    } else if (press) {
      idle = false;
      pressed = true;
      follow(p);
    }
  }
  ReleaseCapture();
  if (button_down && control_dc != 0) DrawButton(control_dc, button, false);
  if (control_dc != 0) ReleaseDC(hwnd, control_dc);
  if (first_move && pending >= 0 && pending < count) chosen = pending;
  if (chosen >= 0 && chosen < count) {
    const QELPopupItem& item = d->items[static_cast<size_t>(chosen)];
    // Arrow keys and the pointer can both land on separators and disabled rows, so such a choice
    // is turned into none here.
    if (item.kind == kQELPopupItemSeparator || QELPopupIsItemDisabled(def, chosen + 1)) {
      chosen = -1;
    }
  } else {
    chosen = -1;
  }
  return chosen + 1;
}

void OpenStringList(HWND hwnd, QELPopupDef* d, int32_t def, POINT start) {
  if (d->count <= 0) return;
  int32_t row = ListRowHeight();
  RECT list = DropRect(hwnd, d->count, row);
  // A context for the whole display lets the list be drawn beyond the control's own window. The
  // pixels beneath are copied first and put back once tracking ends.
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (display == 0) return;
  int width = list.right - list.left + 1;
  int height = list.bottom - list.top + 1;
  HDC memory = CreateCompatibleDC(display);
  HBITMAP saved = memory != 0 ? CreateCompatibleBitmap(display, width, height) : 0;
  if (saved == 0) {
    if (memory != 0) DeleteDC(memory);
    DeleteDC(display);
    return;
  }
  HGDIOBJ old = SelectObject(memory, saved);
  BitBlt(memory, 0, 0, width, height, display, list.left, list.top, SRCCOPY);
  DrawList(display, d, def, list, row);
  int32_t n = TrackStringList(hwnd, display, d, def, list, row, start);
  BitBlt(display, list.left, list.top, width, height, memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(saved);
  DeleteDC(memory);
  DeleteDC(display);
  if (n > 0) {
    // Choosing the current row again keeps a visible string on show; a different row drops it. The
    // row itself is not stored here, only reported as a number counted from 1.
    if (n - 1 != Current(hwnd)) d->visible_flag = 0;
    SendMessageA(hwnd, WM_COMMAND, static_cast<WPARAM>(n), 0);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

POINT PointOf(LPARAM lparam) {
  return POINT{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
}

void DropMenu(HWND hwnd, QELPopupDef* d, POINT start) {
  RECT client{};
  GetClientRect(hwnd, &client);
  RECT button = ButtonArea(client);
  if (PtInRect(&button, start)) {
    if (HDC dc = GetDC(hwnd)) {
      // Nothing draws the button released when the menu closes; the InvalidateRect at the end
      // brings back its normal look.
      DrawButton(dc, button, true);
      ReleaseDC(hwnd, dc);
    }
  }
  if (d->items.empty() || d->items[0].menu == 0) return;
  // A bitmap list keeps its popup menu in entry 0, while the other kinds open the first submenu of
  // their menu.
  HMENU menu = d->kind == kQELPopupBitmapList ? d->items[0].submenu
                                               : GetSubMenu(d->items[0].menu, 0);
  if (menu == 0) return;
  // Cleared before the menu opens, so the box returns to the current item even if the user picks
  // nothing.
  d->visible_flag = 0;
  d->visible[0] = 0;
  RECT drop = DropRect(hwnd, d->count, MenuRowHeight());
  // TrackPopupMenu returns after the menu closes, and the chosen command arrives at hwnd as a
  // WM_COMMAND message.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, drop.left, drop.top, 0, hwnd, nullptr);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// String and bitmap lists open with any of the three mouse buttons, other kinds only with the left
// one. The keyboard path passes WM_LBUTTONDOWN so that it opens every kind.
void Drop(HWND hwnd, QELPopupDef* d, int32_t def, UINT button, POINT start) {
  if (d->kind == kQELPopupStringList) {
    OpenStringList(hwnd, d, def, start);
  } else if (d->kind == kQELPopupBitmapList) {
    DropMenu(hwnd, d, start);
  } else if (button == WM_LBUTTONDOWN) {
    DropMenu(hwnd, d, start);
  }
}

}  // namespace

void qelPopupLoadSystemBitmaps() {
  // Releases the earlier pair first, so a repeated load does not leak handles.
  qelPopupFreeSystemBitmaps();
  // Set even if the loads below fail, so a missing bitmap is not looked for again at each drawing.
  g_system.loaded = true;
  g_system.arrow = LoadBitmapA(0, MAKEINTRESOURCE(OBM_COMBO));
  g_system.check = LoadBitmapA(0, MAKEINTRESOURCE(OBM_CHECK));
  SIZE arrow = BitmapSize(g_system.arrow);
  g_system.button_width = g_system.arrow != 0 ? arrow.cx + 6 : 21;
  g_system.check_size = BitmapSize(g_system.check);
}

void qelPopupFreeSystemBitmaps() {
  if (g_system.arrow != 0) DeleteObject(g_system.arrow);
  if (g_system.check != 0) DeleteObject(g_system.check);
  // Restores the default sizes as well as the null handles, and clears loaded so that System()
  // loads again when needed.
  g_system = SystemBitmaps{};
}

int32_t qelPopupButtonWidth() { return System().button_width; }

// Opens upwards only if the control starts in the lower half and the list would not fit below. On
// a 600-pixel screen, a control from 500 to 522 with five rows of 16 would reach 602, so the list
// runs from 420 to 502; with four rows it fits and runs from 520 to 586. Both cases overlap the
// control by two pixels and are two pixels higher than the rows.
RECT qelPopupDropRect(const RECT& control, int32_t count, int32_t row_height,
                      int32_t screen_height) {
  RECT r{control.left + 1, 0, control.right - 1, 0};
  int32_t h = row_height * count;
  if (control.top > screen_height / 2 && control.bottom + h > screen_height) {
    r.top = control.top - h;
    r.bottom = control.top + 2;
  } else {
    r.top = control.bottom - 2;
    r.bottom = control.bottom + h;
  }
  return r;
}

LRESULT CALLBACK QELPopupMenuProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    // The id is matched to a definition only at creation, so the definition has to exist before
    // the window is made.
    int32_t def = QELPopupFindDef(GetDlgCtrlID(hwnd));
    // A control whose id names no definition keeps -1: it draws an empty
    // box and ignores its input.
    SetWindowLongA(hwnd, kDefWord, def);
    QELPopupDef* d = qelPopupDef(def);
    // A border given by the template is dropped: the control draws its own.
    RECT client{};
    GetClientRect(hwnd, &client);
    SetWindowPos(hwnd, 0, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (d != nullptr) {
      // The flags belong to the definition and not to the window, so a disabled state left by an
      // earlier control is cleared here.
      d->flags &= ~kQELPopupDisabled;
      SetCurrent(hwnd, d->kind == kQELPopupStringList ? 0 : static_cast<int32_t>(d->menu_number + 1));
      HWND parent = GetParent(hwnd);
      // The parent keeps ownership of this font; the control only selects it for drawing. A parent
      // that answers 0 leaves the default font in use.
      if (parent != 0) d->font = static_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0));
    } else {
      SetCurrent(hwnd, 0);
    }
    return 0;
  }
  if (message == WM_PAINT) {
    // Handled before the definition is checked, because a control without one still has to draw
    // its empty box.
    Paint(hwnd);
    return 0;
  }
  int32_t def = DefIndex(hwnd);
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) {
    switch (message) {
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      case WM_KEYDOWN: case WM_CHAR: case WM_COMMAND:
      case QELM_POPUPDROPMENU: case QELM_POPUPDROPBITMAPS: case QELM_POPUPSETSTR:
      case QELM_POPUPSETCUR: case QELM_POPUPGETCUR: case QELM_POPUPCOUNT:
      case QELM_POPUPGETSTR: case QELM_POPUPSELECT:
        return 0;
      default:
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
  }
  bool strings = d->kind == kQELPopupStringList;
  switch (message) {
    case WM_DESTROY:
      // The definition can outlive the window, so the string is cleared to keep it from showing in
      // a later control on the same definition.
      d->visible[0] = 0;
      d->visible_flag = 0;
      return 0;
    case WM_SETFOCUS:
      d->flags |= kQELPopupFocus;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      d->flags &= ~kQELPopupFocus;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (wparam) {
        d->flags &= ~kQELPopupDisabled;
      } else {
        d->flags |= kQELPopupDisabled;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case QELM_POPUPDROPMENU:
    case QELM_POPUPDROPBITMAPS:
      DropMenu(hwnd, d, PointOf(lparam));
      return 0;
    case QELM_POPUPSETSTR: {
      const char* text = reinterpret_cast<const char*>(lparam);
      // strncpy leaves the copy unterminated when the text fills the limit, hence the explicit
      // zero on the next line. A null text counts as an empty string.
      std::strncpy(d->visible, text != nullptr ? text : "", kQELPopupTextMax);
      d->visible[kQELPopupTextMax] = 0;
      d->visible_flag = 1;
      // Shown at once in the look asked for; a later repaint follows the
      // focus.
      if (HDC dc = GetDC(hwnd)) {
        RECT c{};
        GetClientRect(hwnd, &c);
        RECT t = TextArea(c);
        RECT clip = Shrink(t, 2);
        int saved = SaveDC(dc);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        DrawVisible(dc, d, t, wparam != 0);
        RestoreDC(dc, saved);
        ReleaseDC(hwnd, dc);
      }
      return 0;
    }
    case QELM_POPUPSETCUR: {
      int32_t n = static_cast<int32_t>(wparam);
      // For a menu, OR accepts either an item number or a full identifier: with menu_number 512,
      // both 3 and 515 store 515. This needs menu_number to have no bits in common with the item
      // numbers. The range is not checked until the value is used.
      SetCurrent(hwnd, strings ? n - 1 : static_cast<int32_t>(d->menu_number | static_cast<uint32_t>(n)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    }
    case QELM_POPUPGETCUR:
      // The answer has the form that QELM_POPUPSETCUR accepts, so a value read here can be sent
      // back unchanged.
      return strings ? Current(hwnd) + 1 : Current(hwnd);
    case QELM_POPUPCOUNT:
      return QELPopupDefItemCount(def);
    case QELM_POPUPGETSTR:
      QELPopupGetItemText(def, static_cast<int32_t>(wparam), reinterpret_cast<char*>(lparam));
      return 0;
    case QELM_POPUPSELECT: {
      int32_t n = static_cast<int32_t>(wparam);
      if (n < 1) return 0;
      // A string list sends the bare number because WM_COMMAND below adds the control id. Other
      // kinds add it here, so with id 512 the parent receives 515 for item 3 in both cases.
      WPARAM command = strings ? static_cast<WPARAM>(n)
                               : static_cast<WPARAM>(static_cast<uint32_t>(GetDlgCtrlID(hwnd)) |
                                                     static_cast<uint32_t>(n));
      SendMessageA(hwnd, WM_COMMAND, command, 0);
      return 0;
    }
    case WM_COMMAND: {
      if (LOWORD(wparam) == 0) return 0;
      WPARAM command = strings ? (wparam | static_cast<WPARAM>(GetDlgCtrlID(hwnd))) : wparam;
      HWND parent = GetParent(hwnd);
      // Sent, not posted, so the parent has handled the choice before this returns.
      // QELM_POPUPNOTIFY takes the place of the window handle that ordinary controls pass.
      if (parent != 0) SendMessageA(parent, WM_COMMAND, command, QELM_POPUPNOTIFY);
      return 0;
    }
    case WM_GETDLGCODE: {
      const MSG* msg = reinterpret_cast<const MSG*>(lparam);
      // The dialog manager asks with the pending key message in lparam, and Right or Down opens
      // the choices from within that query. lparam can be null, so it is tested first.
      if (msg != nullptr && msg->message == WM_KEYDOWN &&
          (msg->wParam == VK_RIGHT || msg->wParam == VK_DOWN)) {
        SetFocus(hwnd);
        Drop(hwnd, d, def, WM_LBUTTONDOWN, POINT{-1, -1});
      }
      return DLGC_WANTARROWS;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(hwnd);
      // A disabled control still takes the focus on a press but does not open.
      if ((d->flags & kQELPopupDisabled) == 0) Drop(hwnd, d, def, message, PointOf(lparam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return 1;
    case WM_MOUSEMOVE:
      SetCursor(LoadCursorA(0, IDC_ARROW));
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}
