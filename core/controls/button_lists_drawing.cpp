// The looks of list buttons: a state's own bitmap, or the down, deep-down
// and disabled looks made from the up bitmap; the button colours, the
// inverted-down option and the button background.
#include "core/controls/button_lists_internal.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/drawing/drawing_targets.h"
#include "core/geometry/plane_geometry.h"

namespace {

// The initial values are already usable, so drawing works before QELInitButtonColors has run; set
// only records that it has.
struct ButtonColours {
  bool set = false;
  COLORREF black = RGB(0, 0, 0);
  COLORREF dark_grey = RGB(128, 128, 128);
  COLORREF light_grey = RGB(192, 192, 192);
  COLORREF white = RGB(255, 255, 255);
};

ButtonColours g_colours;
bool g_invert_pressed = true;
// A single slot, so QELSetButtonBackgroundColor calls go in pairs, on and then off: a second on
// would save the grey over the real background.
COLORREF g_saved_background = RGB(255, 255, 255);

void Pen(COLORREF colour) { QELPenAttribute(0, &colour, PS_SOLID); }

// Remembers the pen, the fill colour and the clip box while a look is drawn
// clipped to its button.
class SavedDrawing {
 public:
  SavedDrawing() {
    QELGetPenState(&pen_);
    QELGetFillColor(&fill_);
    QELGetClipBox(&clip_);
  }
  ~SavedDrawing() {
    QELSetPen(&pen_);
    QELSetFillColor(&fill_);
    QELClipRect(&clip_);
  }
  // A copy would put the saved state back a second time, at the end of its own life.
  SavedDrawing(const SavedDrawing&) = delete;
  SavedDrawing& operator=(const SavedDrawing&) = delete;

 private:
  QELPenState pen_{};
  COLORREF fill_ = 0;
  RECT clip_{};
};

// The lines run on right and bottom themselves, because a button's rectangle is inclusive.
void Outline(const RECT& r) {
  Pen(g_colours.black);
  QELMoveTo(r.left, r.top);
  QELLineTo(r.right, r.top);
  QELLineTo(r.right, r.bottom);
  QELLineTo(r.left, r.bottom);
  QELLineTo(r.left, r.top);
}

// The up bitmap moved in by one (down) or two (deep down), shadowed at the
// left and top, with the inner area inverted under the inverted-down option.
void DownLook(const QELButton& b, bool deep) {
  // Must come before the clip is narrowed: it captures the caller's clip box, and its destructor
  // puts it back on leaving.
  SavedDrawing saved;
  const RECT& r = b.rect;
  // QELDrawBitmap copies the bitmap at full size, so the shifted face would spill one or two
  // pixels past the right and bottom edges without this clip.
  QELClipRect(&r);
  int32_t shift = deep ? 2 : 1;
  RECT at{r.left + shift, r.top + shift, r.right, r.bottom};
  QELDrawBitmap(b.up, &at);
  Outline(r);
  Pen(g_invert_pressed ? g_colours.black : g_colours.dark_grey);
  // With left at 10, the deep look shadows columns 11, 12 and 13 and puts the light line on 14;
  // the plain down look shadows 11 and 12 and puts it on 13. The inverted area below starts on the
  // light line's column in both cases.
  for (int32_t i = 1; i <= (deep ? 3 : 2); ++i) {
    QELMoveTo(r.left + i, r.bottom - 1);
    QELLineTo(r.left + i, r.top + i);
    QELLineTo(r.right, r.top + i);
  }
  Pen(g_colours.light_grey);
  if (deep) {
    QELMoveTo(r.left + 4, r.bottom - 1);
    QELLineTo(r.left + 4, r.top + 4);
    QELLineTo(r.right, r.top + 4);
  } else {
    QELMoveTo(r.left + 3, r.bottom - 1);
    QELLineTo(r.left + 3, r.top + 3);
    QELLineTo(r.right - 1, r.top + 3);
    QELLineTo(r.right - 1, r.bottom - 1);
    QELLineTo(r.left + 3, r.bottom - 1);
  }
  // Comes last, so the light line's left and top strokes are inverted together with the face.
  if (g_invert_pressed) {
    int32_t in = deep ? 4 : 3;
    RECT inner{r.left + in, r.top + in, r.right - 1, r.bottom - 1};
    QELInvertRect(&inner);
  }
}

void DisabledLook(const QELButton& b) {
  QELDrawBitmap(b.up, &b.rect);
  HDC dc = qelGetDrawingDC();
  if (dc == 0) return;
  const RECT& r = b.rect;
  // Leaves a border of three pixels on each side. For left 0 and right 19 the pattern starts at 3
  // and is 14 wide, so it covers columns 3 to 16 and spares 0 to 2 and 17 to 19.
  qelOverlayDisabledPattern(dc, r.left + 3, r.top + 3, r.right - r.left - 5,
                            r.bottom - r.top - 5);
}

// The 8 x 8 checkerboard, for a program that lacks bitmap 128.
HBITMAP BuiltInChecker() {
  // Each row takes 16 bits because CreateBitmap expects scan lines padded to a word, even when
  // only 8 pixels are used.
  static const uint16_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  return CreateBitmap(8, 8, 1, 1, rows);
}

}  // namespace

void qelOverlayDisabledPattern(HDC dc, int x, int y, int width, int height) {
  // A button too small to have an area inside its border arrives here with a size of zero or less
  // and gets no pattern.
  if (dc == 0 || width <= 0 || height <= 0) return;
  HBITMAP checker = QELLoadButtonBitmap(kQELDisabledPatternBitmap);
  // Either way the bitmap belongs to this call, which deletes it at the end.
  if (checker == 0) checker = BuiltInChecker();
  HBRUSH brush = checker != 0 ? CreatePatternBrush(checker) : 0;
  if (brush != 0) {
    // A one-bit pattern takes its colours from the DC: black and white.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, brush);
    // The OR leaves the pixels under black pattern dots as they were and turns those under white
    // dots white, so half of the face still shows through.
    PatBlt(dc, x, y, width, height, 0xFA0089);
    // The brush has to leave the DC before DeleteObject, which cannot delete an object that is
    // still selected.
    SelectObject(dc, old);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    DeleteObject(brush);
  }
  if (checker != 0) DeleteObject(checker);
}

// A tracked press takes precedence over the state. The up bitmap is required in every case:
// without it nothing is drawn, even when the button has a down or disabled bitmap.
void qelDrawButtonLook(const QELButton& b, int pressed) {
  if (b.up == 0) return;
  if (pressed) {
    if (b.down != 0) {
      QELDrawBitmap(b.down, &b.rect);
    } else {
      DownLook(b, true);
    }
    return;
  }
  switch (b.state) {
    case 0:
      QELDrawBitmap(b.up, &b.rect);
      break;
    case 1:
      if (b.down != 0) {
        QELDrawBitmap(b.down, &b.rect);
      } else {
        DownLook(b, false);
      }
      break;
    case 2:
      if (b.disabled != 0) {
        QELDrawBitmap(b.disabled, &b.rect);
      } else {
        DisabledLook(b);
      }
      break;
    // Any other state shows the made disabled look, even if the button has a disabled bitmap of
    // its own.
    default:
      DisabledLook(b);
      break;
  }
}

void QELPaintButtons(QELWindowRecord* record, const RECT* rect) {
  QELButtonListData* data = record != nullptr ? qelButtonListOf(record->button_list) : nullptr;
  if (data == nullptr || rect == nullptr) return;
  // Buttons are drawn whole and in list order, so where two overlap the later one ends up on top.
  for (const QELButton& b : data->buttons) {
    if (b.up != 0 && QELRectsOverlap(&b.rect, rect)) qelDrawButtonLook(b, 0);
  }
}

// Only the left and top of the rectangle count. The size comes from the bitmap, so nothing is
// scaled, and limiting the output is left to the clip.
void QELDrawBitmap(HBITMAP bitmap, const RECT* rect) {
  HDC dc = qelGetDrawingDC();
  BITMAP info{};
  if (dc == 0 || rect == nullptr || bitmap == 0 || GetObjectA(bitmap, sizeof info, &info) == 0) {
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (memory == 0) return;
  SetMapMode(memory, GetMapMode(dc));
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, rect->left, rect->top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void QELPaintButtonBackgroundRect(const RECT* rect) {
  if (rect == nullptr) return;
  bool virtual_on = QELIsVirtualOn() != 0;
  if (virtual_on) QELSetVirtualOff();
  QELPenState pen{};
  QELGetPenState(&pen);
  COLORREF fill = 0;
  QELGetFillColor(&fill);
  // The fill goes back through QELFillAttribute, which takes an index as well as a colour, so both
  // are remembered.
  int32_t fill_index = qelDrawing().fill_index;
  Pen(g_colours.light_grey);
  QELFillAttribute(1, &g_colours.light_grey);
  QELPaintRect(rect);
  QELSetPen(&pen);
  QELFillAttribute(fill_index, &fill);
  if (virtual_on) QELSetVirtualOn();
}

void QELSetButtonBackgroundColor(int on) {
  if (on) {
    QELGetBackground(&g_saved_background);
    QELSetBackground(&g_colours.light_grey);
  } else {
    QELSetBackground(&g_saved_background);
  }
}

void QELSetInvertPressed(int on) { g_invert_pressed = on != 0; }
int QELGetInvertPressed() { return g_invert_pressed ? 1 : 0; }

void QELInitButtonColors() {
  if (g_colours.set) return;
  // The assignment also resets set to false, so the flag has to be raised after it.
  g_colours = ButtonColours{};
  g_colours.set = true;
}

COLORREF qelButtonBlack() { return g_colours.black; }
COLORREF qelButtonDarkGrey() { return g_colours.dark_grey; }
COLORREF qelButtonLightGrey() { return g_colours.light_grey; }
COLORREF qelButtonWhite() { return g_colours.white; }

// The rectangle is exclusive here, unlike a list button's, hence the minus ones. For 0, 0, 20, 10
// the outline uses columns 0 and 19, the first ring 1 and 18, the second 2 and 17.
void qelDrawButtonRings(HDC dc, const RECT& r, HPEN upper_left, HPEN lower_right) {
  if (dc == 0) return;
  const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  MoveToEx(dc, l, b - 1, nullptr);
  LineTo(dc, l, t);
  LineTo(dc, rr - 1, t);
  LineTo(dc, rr - 1, b - 1);
  LineTo(dc, l, b - 1);
  // Captures the caller's pen, which drew the outline. The selections inside the loop would only
  // return one of the two ring pens.
  HGDIOBJ old = SelectObject(dc, upper_left);
  for (int i = 1; i <= 2; ++i) {
    SelectObject(dc, upper_left);
    MoveToEx(dc, l + i, b - 1 - i, nullptr);
    LineTo(dc, l + i, t + i);
    LineTo(dc, rr - 1 - i, t + i);
    // Changing the pen keeps the current position, so the lower-right half continues from the
    // upper-right corner. LineTo leaves out its end point, so that corner pixel takes the
    // lower-right pen.
    SelectObject(dc, lower_right);
    LineTo(dc, rr - 1 - i, b - 1 - i);
    LineTo(dc, l + i, b - 1 - i);
  }
  SelectObject(dc, old);
}
