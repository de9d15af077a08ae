// QELDrawText: text at a point with the current font, placing each
// character itself when the screen must show the printer's layout or the
// face is a raster face with an overhang.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_list.h"
#include "core/fonts/font_state.h"

#include <cstring>
#include <new>

namespace {

// Draws one string with the current font, choosing how its background is filled and how far apart
// its characters stand. When printer metrics apply, the advances come from the cached printer
// widths; for a raster face with an overhang they come from screen widths. Without an advance
// array GDI spaces the text itself. The array is kept in the shared font state and reused from
// call to call.
constexpr size_t kAdvanceStep = 512;

// Room for n advances, grown in steps; false (and no buffer) when it
// cannot be had.
bool Reserve(std::vector<int32_t>& a, size_t n) {
  // Rounds up to a whole step: 600 characters ask for 1024 places.
  size_t want = (n + kAdvanceStep - 1) / kAdvanceStep * kAdvanceStep;
  if (a.size() >= n) return true;
  try {
    a.resize(want);
  } catch (const std::bad_alloc&) {
    a.clear();
    a.shrink_to_fit();
    return false;
  }
  return true;
}

int32_t Measured(HDC dc, unsigned char c) {
  char ch = char(c);
  SIZE sz = {0, 0};
  GetTextExtentPoint32A(dc, &ch, 1, &sz);
  return sz.cx;
}

}  // namespace

void QELDrawText(int32_t x, int32_t y, const char* text, int transparent) {
  HDC dc = qelGetDrawingDC();
  HDC target = QELGetTargetDC();
  if (dc == 0 || text == nullptr) return;
  QELFontState& s = qelFonts();
  bool p = qelPrinterMetricsApply();
  size_t n = std::strlen(text);
  if (!p || transparent) SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
  // The background is erased as one box of the printer layout's width, and the text then goes over
  // it transparently.
  if (p && !transparent) {
    SetBkMode(dc, TRANSPARENT);
    int32_t width = QELStringWidth(text);
    RECT box = {x, y, x + width, y + s.height};
    UINT align = target != 0 ? GetTextAlign(target) : 0;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so whole values
    // are compared and baseline is tested before bottom.
    if ((align & TA_CENTER) == TA_CENTER) {
      box.left -= (width - 1) / 2;
      box.right -= (width - 1) / 2;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) {
      box.top -= s.ascent;
      box.bottom -= s.ascent;
    } else if (align & TA_BOTTOM) {
      box.top -= s.height;
      box.bottom -= s.height;
    }
    box.right -= QELXVirtual(1);
    box.bottom -= QELYVirtual(1);
    QELEraseRect(&box);
    if (qelDrawing().recording) {
      if (qelDrawing().realized_pen != 0) SelectObject(dc, qelDrawing().realized_pen);
      if (qelDrawing().realized_brush != 0) SelectObject(dc, qelDrawing().realized_brush);
    }
  }
  if (n < 2) {
    TextOutA(dc, x, y, text, int(n));
  } else {
    const QELFontCacheEntry* e =
        s.current_index >= 0 && s.current_index < int32_t(s.entries.size()) ? &s.entries[size_t(s.current_index)] : nullptr;
    bool use = p;
    if (!use && e != nullptr && !QELIsTrueTypeFont(e->face) && s.overhang != 0) use = true;
    const INT* advances = nullptr;
    // If no buffer can be had, advances stays null and the text is still drawn, with default
    // spacing.
    if (use && Reserve(s.advances, n)) {
      if (p) {
        if (e != nullptr && e->printer_widths) {
          // Neighbours overlap by the overhang: a width of 10 with an overhang of 1 moves on by 9.
          for (size_t i = 0; i < n; ++i) s.advances[i] = e->printer_widths[uint8_t(text[i])] - s.overhang;
          advances = s.advances.data();
        }
      } else {
        HDC m = target != 0 ? target : dc;
        // The width of one letter tests whether the cached table fits this DC; if not, each
        // character is measured. The table covers codes 32 to 127 only.
        bool table = e != nullptr && e->screen_widths && Measured(m, 'A') == e->screen_widths['A' - 32];
        for (size_t i = 0; i < n; ++i) {
          unsigned char c = uint8_t(text[i]);
          int32_t w = table && c >= 32 && c < 128 ? e->screen_widths[c - 32] : Measured(m, c);
          s.advances[i] = w - s.overhang;
        }
        advances = s.advances.data();
      }
    }
    ExtTextOutA(dc, x, y, 0, nullptr, text, UINT(n), advances);
  }
  // Whatever mode was used above, the DC returns to the one the drawing state asks for.
  SetBkMode(dc, qelDrawing().opaque ? OPAQUE : TRANSPARENT);
}
