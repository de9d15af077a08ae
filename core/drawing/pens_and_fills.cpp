// Pens, fills, background and colours of the drawing state. Objects are
// made only when their description changes and stay selected until the
// next one replaces them.
#include "core/drawing/drawing_state.h"

#include "core/files/platform_info.h"
#include "core/service_calls/dialogs_menus_controls.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps one pen and one brush in step with a stored description, and holds the background colour
// with a brush and pen of its own. Setters change the description in the shared state and then
// call RealizePen or RealizeBrush, which make the GDI object, select it into the drawing DC when
// there is one, and delete the object it replaces. Calls that ask for what is already realized
// mostly return early. When an object can't be made, its realized handle becomes 0, so the next
// call tries again even with an unchanged description.
const int kHatches[8] = {0, 0, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_FDIAGONAL,
                         HS_HORIZONTAL, HS_VERTICAL};

// The dash patterns that the screen draws thin styled lines with, in
// pixels of a 96-dot screen.
constexpr double kScreenDpi = 96.0;
// The lengths alternate between a dash and a gap. Only the first count entries are meant; the rest
// of the array is zero filler and must not reach ExtCreatePen.
struct DashPattern {
  UINT style;
  int count;
  DWORD lengths[6];
};
// Only styles listed here get a scaled pattern. A longer pattern than six entries needs larger
// arrays both in DashPattern and in PrinterDashedPen.
constexpr DashPattern kScreenDashes[] = {
    {PS_DASH, 2, {18, 6}},
    {PS_DOT, 2, {3, 3}},
    {PS_DASHDOT, 4, {9, 6, 3, 6}},
    {PS_DASHDOTDOT, 6, {9, 3, 3, 3, 3, 3}},
};

// A printer's pen draws a dashed style as the screen does at its size on
// paper: the screen's pattern grown by the printer's dots per screen
// pixel, in the DC's logical units. A pattern taken from the pen's width
// instead is too fine to read at a printer's resolution (an aromatic
// bond's dashes run together into a line). 0 for other styles.
HPEN PrinterDashedPen(HDC dc, const LOGPEN& pen, const LOGBRUSH& brush) {
  // The style word can also carry type, cap and join bits, so only the style part is compared.
  UINT style = pen.lopnStyle & PS_STYLE_MASK;
  const DashPattern* pattern = nullptr;
  for (const DashPattern& p : kScreenDashes)
    if (p.style == style) pattern = &p;
  if (pattern == nullptr || dc == 0) return 0;
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  if (dpi <= 0) return 0;
  // Logical units of one device dot, along x.
  POINT ends[2] = {{0, 0}, {1000, 0}};
  // The span of 1000 dots is converted, not a single dot, because DPtoLP returns whole numbers. At
  // four dots to the logical unit, 1000 dots give 250 and so 0.25 per dot, where one dot alone
  // would lose the fraction. Subtracting the two ends removes the origin, and fabs allows for an
  // axis that runs backwards.
  DPtoLP(dc, ends, 2);
  double logical_per_dot = std::fabs(static_cast<double>(ends[1].x - ends[0].x)) / 1000.0;
  if (logical_per_dot <= 0) return 0;
  DWORD lengths[6];
  for (int i = 0; i < pattern->count; ++i) {
    double dots = pattern->lengths[i] * dpi / kScreenDpi;
    // At 600 dots per inch and one logical unit per dot, the 18-pixel dash becomes 112.5 and
    // rounds to 113, and its 6-pixel gap becomes 37.5 and rounds to 38. The lower bound of 1 keeps
    // a coarse mapping from rounding a dash or gap away.
    lengths[i] = static_cast<DWORD>(std::max(1.0, std::round(dots * logical_per_dot)));
  }
  // Flat caps end each dash at its computed length; round or square caps would reach into the gaps
  // and close them on a wide pen.
  return ExtCreatePen(PS_USERSTYLE | PS_GEOMETRIC | PS_ENDCAP_FLAT, static_cast<DWORD>(pen.lopnWidth.x), &brush,
                      static_cast<DWORD>(pattern->count), lengths);
}

// Tries up to three ways to make the pen: the scaled dash pattern, a plain geometric pen, then
// CreatePenIndirect. The first two are for printing on NT only, and a failure there falls through
// to the last.
void RealizePen() {
  QELDrawingState& s = qelDrawing();
  HPEN pen = 0;
  bool nt = QELIsWindowsNT() != 0;
  if (nt && QELIsPrintingOn()) {
    LOGBRUSH solid{BS_SOLID, s.pen.lopnColor, 0};
    pen = PrinterDashedPen(s.drawing_dc, s.pen, solid);
    if (pen == 0)
      pen = ExtCreatePen(s.pen.lopnStyle | PS_GEOMETRIC, static_cast<DWORD>(s.pen.lopnWidth.x), &solid, 0,
                         nullptr);
  }
  if (pen == 0) {
    // Thin pens on the screen are drawn one pixel wide.
    if (nt && s.pen.lopnWidth.x >= 1 && s.pen.lopnWidth.x <= 9) s.pen.lopnWidth.x = 1;
    // Because the width was changed in the stored description itself, QELGetPenSize and
    // QELGetPenState report 1 after a request for 5.
    pen = CreatePenIndirect(&s.pen);
  }
  if (pen == 0) {
    if (s.realized_pen != 0 && s.drawing_dc != 0 && s.default_pen != 0) {
      // GDI doesn't delete a pen that is still selected into a DC, so the default pen takes its
      // place first.
      SelectObject(s.drawing_dc, s.default_pen);
    }
    if (s.realized_pen != 0) DeleteObject(s.realized_pen);
    s.realized_pen = 0;
    return;
  }
  // The new pen goes in before the old one is deleted, which also means that the two handles exist
  // together and differ. Without a DC the pen is still made and kept.
  if (s.drawing_dc != 0) SelectObject(s.drawing_dc, pen);
  if (s.realized_pen != 0) DeleteObject(s.realized_pen);
  s.realized_pen = pen;
}

void RealizeBrush() {
  QELDrawingState& s = qelDrawing();
  HBRUSH brush = CreateBrushIndirect(&s.brush);
  if (brush == 0) {
    if (s.realized_brush != 0 && s.drawing_dc != 0 && s.hollow_brush != 0) {
      SelectObject(s.drawing_dc, s.hollow_brush);
    }
    if (s.realized_brush != 0) DeleteObject(s.realized_brush);
    s.realized_brush = 0;
    return;
  }
  if (s.drawing_dc != 0) SelectObject(s.drawing_dc, brush);
  if (s.realized_brush != 0) DeleteObject(s.realized_brush);
  s.realized_brush = brush;
}

}  // namespace

void QELPenSize(int32_t width) {
  QELDrawingState& s = qelDrawing();
  if (s.realized_pen != 0 && s.pen.lopnWidth.x == width) return;
  s.pen.lopnWidth.x = width;
  RealizePen();
}

void QELPenStyle(uint32_t style) {
  QELDrawingState& s = qelDrawing();
  if (s.realized_pen != 0 && s.pen.lopnStyle == style) return;
  s.pen.lopnStyle = style;
  RealizePen();
}

void QELSetPenColor(const COLORREF* colour) {
  if (colour == nullptr) return;
  QELDrawingState& s = qelDrawing();
  // This comes before the early return, so the text colour follows even when the pen already has
  // this colour and isn't remade.
  if (s.drawing_dc != 0) SetTextColor(s.drawing_dc, *colour);
  if (s.realized_pen != 0 && s.pen.lopnColor == *colour) return;
  s.pen.lopnColor = *colour;
  RealizePen();
}

// Changes all three properties with at most one new pen, where separate calls to the single
// setters could make three.
void QELPenAttribute(int32_t width, const COLORREF* colour, uint32_t style) {
  if (colour == nullptr) return;
  QELDrawingState& s = qelDrawing();
  if (s.drawing_dc != 0) SetTextColor(s.drawing_dc, *colour);
  if (s.realized_pen != 0 && s.pen.lopnWidth.x == width && s.pen.lopnColor == *colour &&
      s.pen.lopnStyle == style) {
    return;
  }
  s.pen.lopnWidth.x = width;
  s.pen.lopnColor = *colour;
  s.pen.lopnStyle = style;
  RealizePen();
}

// Sets both pen and text to the default text colour, since QELSetPenColor handles the two
// together.
void QELDefaultPenColor() { QELSetPenColor(&qelDrawing().default_text); }

void QELGetPenState(QELPenState* state) {
  if (state == nullptr) return;
  const QELDrawingState& s = qelDrawing();
  state->width = s.pen.lopnWidth.x;
  state->style = s.pen.lopnStyle;
  state->colour = s.pen.lopnColor;
}

// Takes back what QELGetPenState stored. The DC's text colour becomes the pen's colour too,
// whatever it was when the state was taken.
void QELSetPen(const QELPenState* state) {
  if (state != nullptr) QELPenAttribute(state->width, &state->colour, state->style);
}

int32_t QELGetPenSize() { return qelDrawing().pen.lopnWidth.x; }

void QELGetPenColor(COLORREF* colour) {
  if (colour != nullptr) *colour = qelDrawing().pen.lopnColor;
}

void QELFillStyle(int32_t index) {
  if (index < 0) return;
  QELDrawingState& s = qelDrawing();
  // QELFillAttribute changes fill_colour alone, so a difference from lbColor shows that the brush
  // is out of date even when the index is the same.
  if (s.realized_brush != 0 && s.fill_index == index && s.brush.lbColor == s.fill_colour) return;
  s.brush.lbColor = s.fill_colour;
  if (index == 0) {
    s.brush.lbStyle = BS_NULL;
    s.brush.lbHatch = 0;
  } else if (index == 1) {
    s.brush.lbStyle = BS_SOLID;
    s.brush.lbHatch = 0;
  } else if (index <= 7) {
    // Index 4, for example, gives a hatched brush with HS_DIAGCROSS. The first two table entries
    // are never read, as 0 and 1 are handled above.
    s.brush.lbStyle = BS_HATCHED;
    s.brush.lbHatch = static_cast<ULONG_PTR>(kHatches[index]);
  }
  s.fill_index = index;
  RealizeBrush();
}

void QELSetFillColor(const COLORREF* colour) {
  if (colour == nullptr) return;
  QELDrawingState& s = qelDrawing();
  s.fill_colour = *colour;
  // Both copies of the colour are set here, so a following QELFillStyle with the same index finds
  // nothing to do.
  s.brush.lbColor = *colour;
  RealizeBrush();
}

void QELFillAttribute(int32_t index, const COLORREF* colour) {
  if (colour == nullptr) return;
  qelDrawing().fill_colour = *colour;
  // A negative index is ignored by QELFillStyle, but the colour is already stored and is taken up
  // by its next accepted call.
  QELFillStyle(index);
}

void QELGetFillColor(COLORREF* colour) {
  if (colour != nullptr) *colour = qelDrawing().fill_colour;
}

void QELGetBackground(COLORREF* colour) {
  if (colour != nullptr) *colour = qelDrawing().background;
}

void QELSetBackground(const COLORREF* colour) {
  if (colour == nullptr) return;
  QELDrawingState& s = qelDrawing();
  // The brush test lets the first call through even if the stored colour already matches, so that
  // the objects get made.
  if (*colour == s.background && s.background_brush != 0) return;
  HBRUSH brush = CreateSolidBrush(*colour);
  // A width of 0 gives a line one device pixel wide at any mapping.
  HPEN pen = CreatePen(PS_SOLID, 0, *colour);
  if (s.background_brush != 0) DeleteObject(s.background_brush);
  if (s.background_pen != 0) DeleteObject(s.background_pen);
  s.background_brush = brush;
  s.background_pen = pen;
  s.background = *colour;
  // GDI uses this colour behind text, between hatch lines and in the gaps of styled lines while
  // the mode is opaque.
  if (s.drawing_dc != 0) SetBkColor(s.drawing_dc, *colour);
}

COLORREF QELGetWorkspaceColor(COLORREF* colour) {
  COLORREF c = GetSysColor(COLOR_APPWORKSPACE);
  if (colour != nullptr) *colour = c;
  return c;
}

void QELSetOpaque(int opaque) {
  QELDrawingState& s = qelDrawing();
  if (opaque == s.opaque) return;
  s.opaque = opaque;
  if (s.drawing_dc != 0) SetBkMode(s.drawing_dc, opaque ? OPAQUE : TRANSPARENT);
}

void QELMakeRGBColor(COLORREF* colour, int32_t red, int32_t green, int32_t blue) {
  // Only the low eight bits count, so values wrap and don't saturate: 256 becomes 0 and -1 becomes
  // 255.
  if (colour != nullptr) *colour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

// Each output may be null, so a caller can ask for a single component.
void QELGetRGB(const COLORREF* colour, int32_t* red, int32_t* green, int32_t* blue) {
  if (colour == nullptr) return;
  if (red != nullptr) *red = GetRValue(*colour);
  if (green != nullptr) *green = GetGValue(*colour);
  if (blue != nullptr) *blue = GetBValue(*colour);
}
