// Creating a styled text from a plain string in the current style, with a
// rectangle that places it around the origin.
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_measure.h"

#include <vector>

namespace {

// Width of characters [0, end) of the first line and the line's height,
// measured with each entry's metrics.
struct FirstLine {
  int32_t width = 0;
  int32_t height = 0;
  int32_t end = 0;
};

struct Metrics {
  std::vector<EditTextFontMetrics> m;
  // There is at least one element, because an empty line is measured with entry 0.
  explicit Metrics(const EditTextLock& t) : m(size_t(t.rec->font_count > 0 ? t.rec->font_count : 1)) {
    for (int32_t i = 0; i < t.rec->font_count; ++i) {
      HFONT f = 0;
      qelEditTextLoadMetrics(t.fonts[i], &m[size_t(i)], &f);
      // Only the copied metrics are used later, so the font can go at once.
      qelEditTextReleaseFont(f);
    }
  }
};

// Adds plain advances without the overhang. The caller keeps end within the text, as it is not
// checked here.
int32_t RangeWidth(const EditTextLock& t, const Metrics& m, int32_t end) {
  int32_t w = 0;
  for (int32_t i = 0; i < end; ++i)
    w += qelEditTextAdvance(m.m[size_t(qelEditTextFontOf(t, t.chars[2 * i + 1]))], t.chars[2 * i]);
  return w;
}

FirstLine MeasureFirstLine(const EditTextLock& t, const Metrics& m) {
  FirstLine line;
  while (line.end < t.rec->length && t.chars[2 * line.end] != 10) ++line.end;
  int32_t ascent = 0, descent = 0;
  int32_t last = line.end > 0 ? qelEditTextFontOf(t, t.chars[2 * (line.end - 1) + 1]) : 0;
  // The second condition gives an empty line one pass with entry 0, so it still has a height.
  for (int32_t i = 0; i < line.end || (i == 0 && line.end == 0); ++i) {
    int32_t e = line.end == 0 ? 0 : qelEditTextFontOf(t, t.chars[2 * i + 1]);
    const EditTextFontMetrics& fm = m.m[size_t(e)];
    if (fm.ascent > ascent) ascent = fm.ascent;
    if (fm.descent > descent) descent = fm.descent;
    if (line.end == 0) break;
  }
  line.width = RangeWidth(t, m, line.end) + (line.end > 0 ? m.m[size_t(last)].overhang : 0);
  line.height = ascent + descent;
  return line;
}

}  // namespace

EditTextHandle QELEditTextFromStr(const char* text, RECT* rect, uint32_t placement,
                                  int32_t anchor) {
  // What the caller receives when no text can be created.
  RECT r{0, 0, QELXSize(1), QELYSize(1)};
  EditTextHandle handle = qelEditTextNew(kEditTextAutoSize | kEditTextNoBorder, 0);
  if (handle == 0) {
    if (rect != nullptr) *rect = r;
    return 0;
  }
  {
    EditTextLock t(handle);
    EditTextAppender at;
    // A null or empty string is accepted and gives an empty styled text with a rectangle as high
    // as entry 0.
    for (const char* p = text; p != nullptr && *p != 0; ++p)
      EditTextAppendChar(t, at, static_cast<uint8_t>(*p));
    Metrics m(t);
    FirstLine line = MeasureFirstLine(t, m);
    r.right = line.width;
    r.bottom = line.height;
    // Bit 0x20 centres the rectangle vertically on the origin and 0x40 puts it wholly above: a
    // height of 16 runs from -8 to 8, or from -16 to 0.
    int32_t dy = (placement & 0x20) ? line.height / 2 : (placement & 0x40) ? line.height : 0;
    int32_t dx = 0;
    // An anchor of 1 or more takes precedence over the horizontal placement bits.
    if (anchor >= 1) {
      // An anchor past the end means the last character, and an empty text gives 0 and no shift.
      int32_t a = anchor <= t.rec->length ? anchor : t.rec->length;
      dx = a > 0 ? (RangeWidth(t, m, a) - RangeWidth(t, m, a - 1)) / 2 : 0;
    } else if (placement & 2) {
      // A width of 40 then runs from -20 to 20.
      dx = line.width / 2;
    } else if (placement & 4) {
      dx = line.width;
    }
    r.left -= dx;
    r.right -= dx;
    r.top -= dy;
    r.bottom -= dy;
  }
  if (rect != nullptr) *rect = r;
  return handle;
}
