// Where styled-text layout gets its font metrics. By default from the font
// cache; tests install a fixed table so results do not depend on the fonts
// of the machine.
#pragma once

#include "core/styledtext/edit_text.h"

#include <cstdint>

struct EditTextFontMetrics {
  int16_t ascent;
  int16_t descent;
  int16_t overhang;
  int32_t widths[224];  // advances of codes 32 to 255
};

// Loads the font of face, pixel height and style bits (1, 2, 4) and fills
// its metrics; answers the font (0 when metrics are given without one) and
// a success flag.
struct EditTextMetricsSource {
  int (*load)(const char* face, int32_t pixel_height, uint8_t style, EditTextFontMetrics* out,
              HFONT* font);
  void (*release)(HFONT font);
  // Width of one double-byte character in that font.
  int32_t (*double_width)(const char* face, int32_t pixel_height, uint8_t style, uint8_t lead,
                          uint8_t trail);
};

// Installs a source; null restores the font cache.
void qelEditTextSetMetricsSource(const EditTextMetricsSource* source);

// The height an entry's font is loaded at: its size in decipoints under
// virtual mapping, else its pixel size; two thirds for super- and
// subscripts.
int32_t qelEditTextDrawHeight(const EditTextFont& entry);

// Metrics of an entry's look; false when no font could be loaded (the
// metrics are then zero).
bool qelEditTextLoadMetrics(const EditTextFont& entry, EditTextFontMetrics* out, HFONT* font);
void qelEditTextReleaseFont(HFONT font);
// Width of the double-byte character (lead, trail) in an entry's font.
int32_t qelEditTextDoubleWidth(const EditTextFont& entry, uint8_t lead, uint8_t trail);

// Advance of a code in an entry's metrics (0 below 32).
inline int32_t qelEditTextAdvance(const EditTextFontMetrics& m, uint8_t code) {
  return code < 32 ? 0 : m.widths[code - 32];
}
