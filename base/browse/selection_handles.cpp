// Selection handles and the small drawing helpers of form windows. Handles
// are drawn by inverting, so drawing them twice takes them away again.
#include "base/browse/selection_handles.h"

#include "base/forms/form_defaults.h"
#include "base/forms/form_record.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_records.h"
#include "base/settings/settings_store.h"
#include "base/shell/menu_commands.h"
#include "core/drawing/drawing_layer.h"
#include "core/menus/menu_table.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t g_halfSize = -30;

// Pen widths 1 to 10, line styles 1 to 4, colours Black to Cyan and Other.
constexpr int32_t kPenWidthCount = 10;
constexpr int32_t kLineStyleCount = 4;
constexpr QELCommandId kPenWidthFirst = 4097;
constexpr QELCommandId kLineStyleFirst = 4609;
constexpr QELCommandId kPenColorFirst = 4353;
constexpr QELCommandId kPenColorOther = 4361;

bool PointInRectInclusive(POINT p, const RECT& r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

void SetSelHandleSize(int32_t large) {
  g_halfSize = QELXVirtual(QELSysXSize(1) * -(large ? 4 : 2) / 5);
}

int32_t GetSelHandleSize() { return g_halfSize; }

void MakeFormHandleRect(RECT* out, int32_t x, int32_t y) {
  out->left = x + g_halfSize;
  out->top = y + g_halfSize;
  out->right = x - g_halfSize;
  out->bottom = y - g_halfSize;
}

void InvertHandleAt(int32_t x, int32_t y) {
  RECT r;
  MakeFormHandleRect(&r, x, RoundYToPixel(y));
  QELInvertRect(&r);
}

void InvertCornerHandles(const RECT* rect) {
  InvertHandleAt(rect->left, rect->top);
  InvertHandleAt(rect->left, rect->bottom);
  InvertHandleAt(rect->right, rect->bottom);
  InvertHandleAt(rect->right, rect->top);
}

void InvertSelectionHandles(const RECT* rect) {
  InvertCornerHandles(rect);
  POINT centre{};
  QELCalcCenter(rect, &centre);
  InvertHandleAt(rect->left, centre.y);
  InvertHandleAt(rect->right, centre.y);
  InvertHandleAt(centre.x, rect->top);
  InvertHandleAt(centre.x, rect->bottom);
}

void InvertLineHandles(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Each end handle sits inward along the line, so that it stays on it.
  int32_t inward = -g_halfSize - QELXVirtual(1);
  if (x1 == x2) {
    int32_t d = y2 >= y1 ? inward : -inward;
    InvertHandleAt(x1, y1 + d);
    InvertHandleAt(x2, y2 - d);
    return;
  }
  int32_t dx = x2 >= x1 ? inward : -inward;
  int32_t dy = 0;
  if (y1 != y2) dy = y2 >= y1 ? inward : -inward;
  InvertHandleAt(x1 + dx, y1 + dy);
  InvertHandleAt(x2 - dx, y2 - dy);
}

void InsetBySelHandle(RECT* rect) {
  rect->left += g_halfSize;
  rect->top += g_halfSize;
  rect->right -= g_halfSize;
  rect->bottom -= g_halfSize;
}

void InsetByThreeHandles(RECT* rect) {
  rect->left -= 3 * g_halfSize;
  rect->top -= 3 * g_halfSize;
  rect->right += 3 * g_halfSize;
  rect->bottom += 3 * g_halfSize;
}

void InvertShrunkSelectionHandles(const RECT* rect) {
  RECT r = *rect;
  InsetByThreeHandles(&r);
  InvertSelectionHandles(&r);
}

int32_t PointInHandle(POINT point, int32_t x, int32_t y) {
  RECT r;
  MakeFormHandleRect(&r, x, y);
  return PointInRectInclusive(point, r) ? 1 : 0;
}

int32_t HitTestSelHandle(POINT point, const RECT* rect) {
  POINT c{};
  QELCalcCenter(rect, &c);
  struct Probe {
    int32_t x, y, code;
  };
  const Probe probes[] = {
      {rect->left, rect->top, kHandleLeftTop},     {rect->left, rect->bottom, kHandleLeftBottom},
      {rect->right, rect->top, kHandleRightTop},   {rect->right, rect->bottom, kHandleRightBottom},
      {rect->left, c.y, kHandleLeft},              {rect->right, c.y, kHandleRight},
      {c.x, rect->top, kHandleTop},                {c.x, rect->bottom, kHandleBottom},
  };
  for (const Probe& p : probes)
    if (PointInHandle(point, p.x, p.y)) return p.code;
  return kHandleNone;
}

int32_t HitTestObjHandle(POINT point, FormObject* object) {
  if (object == nullptr) return kHandleNone;
  if (object->kind == kObjLine) {
    // A line's coordinates run from its first point to its second.
    if (PointInHandle(point, object->coords.left, object->coords.top)) return kHandleLeftTop;
    if (PointInHandle(point, object->coords.right, object->coords.bottom)) return kHandleRightBottom;
    return kHandleNone;
  }
  return HitTestSelHandle(point, &object->coords);
}

int32_t RoundYToPixel(int32_t y) { return QELYVirtual(QELYLocal(y)); }

void RoundPointToPixel(POINT* point) {
  point->x = RoundYToPixel(point->x);
  point->y = RoundYToPixel(point->y);
}

void RoundRectToPixel(RECT* rect) {
  rect->left = RoundYToPixel(rect->left);
  rect->top = RoundYToPixel(rect->top);
  rect->right = RoundYToPixel(rect->right);
  rect->bottom = RoundYToPixel(rect->bottom);
}

uint32_t AlignToEditTextFlags(uint32_t alignment) {
  // The right bit (0x40) is index 4 of the horizontal bits: the table
  // reaches that far so right-aligned texts stay right-aligned, and the
  // indexes no word uses give 0 instead of reading past the table. A word
  // without vertical bits is top-aligned, which the text engine takes as
  // no bit at all (its 4 means right).
  static const uint32_t kHorizontal[8] = {0, 1, 2, 0, 4, 0, 0, 0};
  static const uint32_t kVertical[8] = {0, 16, 32, 0, 64, 0, 0, 0};
  return kHorizontal[(alignment >> 4) & 7] | kVertical[(alignment >> 8) & 7];
}

uint32_t GetLabelEditFlags(int32_t flag) { return flag ? 0x110u : 0x220u; }

void InvertInsetRect(const RECT* rect) {
  RECT r{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  QELInvertRect(&r);
}

void DrawDoubleXorFrame(const RECT* rect) {
  int old = QELXOR(1);
  int32_t px = QELXVirtual(1);
  int32_t py = QELYVirtual(1);
  RECT r{rect->left - px, rect->top - py, rect->right + px, rect->bottom + py};
  QELFrameRect(&r);
  r = RECT{r.left - px, r.top - py, r.right + px, r.bottom + py};
  QELFrameRect(&r);
  QELXOR(old);
}

void CheckPenWidthMenu(int32_t width) {
  QELCheckMenuSeries(kPenWidthFirst, kPenWidthFirst - 1 + kPenWidthCount, kPenWidthFirst - 1 + width);
}

void CheckLineStyleMenu(int32_t style) {
  QELCheckMenuSeries(kLineStyleFirst, kLineStyleFirst - 1 + kLineStyleCount, kLineStyleFirst - 1 + style);
}

void CheckPenColorMenu(int32_t index) { QELCheckMenuSeries(kPenColorFirst, kPenColorOther, kPenColorFirst - 1 + index); }

void GetDefaultPen(int32_t* width, int32_t* style, COLORREF* color) {
  // The pen the Pen Width, Line and Pen Color submenus chose for new objects.
  if (width) *width = GetDefaultPenWidth();
  if (style) *style = GetDefaultPenStyle();
  if (color) *color = GetDefaultPenColor();
}

void FormatAutoInt(int32_t value, char* buffer) {
  if (value == -1) std::strcpy(buffer, "Auto");
  else std::sprintf(buffer, "%d", value);
}

void SetLabelFromDlgItem(HWND dialog, int32_t control, EditTextHandle* label, int32_t alignment, const RECT* frame) {
  HWND item = GetDlgItem(dialog, control);
  if (item == 0 || !IsWindowEnabled(item) || label == nullptr) return;
  char typed[121] = {};
  GetWindowTextA(item, typed, sizeof typed);
  char current[121] = {};
  if (*label != 0) QELEditTextToStr(*label, current, sizeof current);
  if (std::strcmp(typed, current) == 0) return;
  // The new label keeps the old one's style, or takes the form defaults'
  // label font.
  char face[32] = {};
  int32_t size = 0;
  uint8_t mask = 0;
  uint8_t style = 0;
  if (*label != 0) {
    QELEditTextGetStyleFromHdl(*label, face, &size, &mask, &style);
    QELEditTextDelete(*label);
    *label = 0;
  } else if (FormDefaults* defaults = GetFormDefaults()) {
    std::snprintf(face, sizeof face, "%s", defaults->labelFont.face);
    size = defaults->labelFont.size;
    mask = static_cast<uint8_t>(defaults->labelFont.styleMask);
    style = static_cast<uint8_t>(defaults->labelFont.style);
  }
  if (typed[0] == '\0') return;
  RECT rect = frame ? *frame : RECT{0, 0, 0, 0};
  EditTextHandle text =
      QELEditTextFromStr(typed, &rect, 0x8400 | AlignToEditTextFlags(static_cast<uint32_t>(alignment)), 0);
  if (text) QELEditTextRestyleFromHdl(text, face, size, mask, style);
  *label = text;
}
