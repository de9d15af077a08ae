// The current font: selecting it, its cached metrics and the widths of
// text, from the printer tables under printer metrics and from the target
// DC otherwise.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_state.h"
#include "core/locale/country.h"
#include "core/fonts/font_list.h"
#include "core/strings/char_class.h"

#include <cstring>

namespace {

// Keeps the current font in the shared font state and answers questions about its size. QELSetFont
// finds the font's cache entry, selects the font and refreshes the stored metrics, which the size,
// ascent and leading functions then return without touching a DC. Widths are worked out on each
// call, from the entry's printer table when printer metrics apply and the table is valid,
// otherwise on the target DC. After a change of target, QELRefreshFontMetrics has to run before
// the stored numbers match it.
int32_t PrinterWidth(const QELFontCacheEntry& e, const char* text, int32_t start, int32_t end) {
  int32_t n = end - start;
  if (n <= 0 || !e.printer_widths) return 0;
  int64_t w = 0;
  for (int32_t i = start; i < end; ++i) w += e.printer_widths[uint8_t(text[i])];
  // Each table width was measured alone and includes the overhang, so all but one overhang is
  // taken off: three characters of 10 with an overhang of 2 give 30 - 2 * 2 = 26.
  return int32_t(w - int64_t(n - 1) * e.printer_overhang);
}

int32_t DeviceWidth(const char* text, int32_t start, int32_t end) {
  HDC dc = QELGetTargetDC();
  if (dc == 0 || end <= start) return 0;
  SIZE sz = {0, 0};
  GetTextExtentPoint32A(dc, text + start, end - start, &sz);
  return sz.cx;
}

const QELFontCacheEntry* Current() {
  QELFontState& s = qelFonts();
  if (s.current_index < 0 || s.current_index >= int32_t(s.entries.size())) return nullptr;
  return &s.entries[size_t(s.current_index)];
}

}  // namespace

void QELSetFont(HFONT font) {
  QELFontState& s = qelFonts();
  s.current = font;
  // Stays -1 for a font the cache does not hold, which makes qelPrinterMetricsApply return false
  // and sends measuring to the target DC.
  s.current_index = -1;
  if (font != 0)
    for (size_t i = 0; i < s.entries.size(); ++i)
      if (s.entries[i].font == font && s.entries[i].face[0] != 0) s.current_index = int32_t(i);
  HDC drawing = qelGetDrawingDC();
  if (drawing != 0 && font != 0) {
    SelectObject(drawing, font);
    HDC target = QELGetTargetDC();
    // While recording, the target can be a second DC; DeviceWidth measures there, so it needs the
    // font as well.
    if (qelDrawing().recording && target != 0 && target != drawing) SelectObject(target, font);
  }
  QELRefreshFontMetrics();
}

HFONT QELGetFont() { return qelFonts().current; }

void QELRefreshFontMetrics() {
  QELFontState& s = qelFonts();
  if (qelPrinterMetricsApply()) {
    // The index needs no check here: qelPrinterMetricsApply returns true only for a non-negative
    // one.
    QELFontCacheEntry& e = s.entries[size_t(s.current_index)];
    if (!e.printer_valid) qelBuildPrinterWidths(s.current_index);
    s.ave_width = e.printer_ave_width;
    s.height = e.printer_height;
    s.ascent = e.printer_ascent;
    s.ext_leading = e.printer_ext_leading;
    s.int_leading = e.printer_int_leading;
    s.overhang = e.printer_overhang;
  } else if (HDC dc = QELGetTargetDC()) {
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    s.ave_width = tm.tmAveCharWidth;
    s.height = tm.tmHeight;
    s.ascent = tm.tmAscent;
    s.ext_leading = tm.tmExternalLeading;
    s.int_leading = tm.tmInternalLeading;
    s.overhang = tm.tmOverhang;
  }
  if (HDC dc = QELGetTargetDC()) SetBkColor(dc, qelDrawing().background);
}

void QELUpdateFontMetrics() { QELRefreshFontMetrics(); }

HFONT QELSelectCurrentFont(HDC dc) {
  HFONT f = qelFonts().current;
  if (f == 0 || dc == 0) return 0;
  SelectObject(dc, f);
  return f;
}

int32_t QELXSize(int32_t n) { return n * qelFonts().ave_width; }
int32_t QELYSize(int32_t n) { return n * qelFonts().height; }
int32_t QELAscent() { return qelFonts().ascent; }
int32_t QELDescent() { return qelFonts().height - qelFonts().ascent; }
int32_t QELLeading() { return qelFonts().ext_leading; }
int32_t QELInternalLeading() { return qelFonts().int_leading; }
int32_t QELOverhang() { return qelFonts().overhang; }

int32_t TextRunWidth(const char* text, int32_t start, int32_t end) {
  if (text == nullptr || end <= start || start < 0) return 0;
  if (qelPrinterMetricsApply()) {
    const QELFontCacheEntry* e = Current();
    if (e != nullptr && e->printer_valid) return PrinterWidth(*e, text, start, end);
  }
  // Unlike in QELTextWidth, the device width loses one overhang, and an end inside a double-byte
  // character is not moved.
  return DeviceWidth(text, start, end) - qelFonts().overhang;
}

int32_t QELTextWidth(const char* text, int32_t start, int32_t end) {
  if (text == nullptr || end <= start || start < 0) return 0;
  if (QELGetCountry() == 81) {
    // An odd run of lead bytes before end means end falls inside a
    // double-byte character: take its trail byte too.
    int32_t leads = 0;
    for (int32_t i = end - 1; i >= start && QELIsLeadByte(uint8_t(text[i])); --i) ++leads;
    // For a lead byte and its trail byte with end at 1, one lead is counted and end moves to 2.
    // The zero test keeps end from passing the terminator.
    if (leads & 1 && text[end] != 0) ++end;
  }
  if (qelPrinterMetricsApply()) {
    const QELFontCacheEntry* e = Current();
    if (e != nullptr && e->printer_valid) return PrinterWidth(*e, text, start, end);
  }
  return DeviceWidth(text, start, end);
}

int32_t QELStringWidth(const char* text) {
  if (text == nullptr) return 0;
  return QELTextWidth(text, 0, int32_t(std::strlen(text)));
}

// The caller's array needs last - first + 1 places, starting with the width of first; a range
// outside 0 to 255 leaves it untouched.
void QELCharWidths(int32_t first, int32_t last, int32_t* widths) {
  if (widths == nullptr || first < 0 || last > 255 || first > last) return;
  const QELFontCacheEntry* e = qelPrinterMetricsApply() ? Current() : nullptr;
  for (int32_t c = first; c <= last; ++c) {
    if (e != nullptr && e->printer_valid && e->printer_widths) {
      widths[c - first] = e->printer_widths[c];
    } else {
      char ch = char(c);
      widths[c - first] = DeviceWidth(&ch, 0, 1);
    }
  }
}

void QELTextAlign(UINT flags) {
  HDC drawing = qelGetDrawingDC(), target = QELGetTargetDC();
  if (drawing != 0) SetTextAlign(drawing, flags);
  if (target != 0 && target != drawing) SetTextAlign(target, flags);
}

const char* QELAngstromString() {
  if (QELGetCountry() == 81 && QELIsFontNotAnsi()) return "\x81\xF0";
  return "\xC5";
}

const char* QELDegreeString() {
  if (QELGetCountry() == 81 && QELIsFontNotAnsi()) return "\x81\x4B";
  return "\xB0";
}

const char* QELMiddleDotString() {
  if (QELGetCountry() == 81 && QELIsFontNotAnsi()) return "\xA5\x9C";
  return "\xB7";
}

int32_t QELFontDataValue() {
  HDC dc = QELGetTargetDC();
  // With no buffer and a zero length GetFontData copies nothing and returns the size of the font's
  // data; it fails for raster fonts.
  if (dc != 0 && GetFontData(dc, 0, 0, nullptr, 0) != GDI_ERROR) return 150;
  return 45;
}
