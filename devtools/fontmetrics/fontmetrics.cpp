// Writes "fyfont1.mfm", the character widths of the converter's atom-label
// layout, from a TrueType font (Liberation Sans, metric-compatible with
// the sans-serif face the labels are drawn in).
//
// Where the numbers come from: for each character code 32 to 147 of the
// Windows-1252 code page, the glyph's horizontal advance as the font's
// hmtx table gives it (FreeType, unscaled font units), divided by the
// font's units per em. The label layout multiplies a character box width
// (three quarters of the character height) by width / divisor, so the
// stored width is 1000 * advance / (0.75 * units_per_em) and the divisor
// is 1000: a character then gets its real advance at a font size equal to
// the character height.
//
// File layout: 119 little-endian 16-bit words: word 0 = 1 (loaded), word 1
// = 0, word 2 = the divisor, words 3 to 118 = the widths of codes 32..147.
//
// Usage: fontmetrics FONT.ttf OUTPUT.mfm
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
// Unicode code points of Windows-1252 codes 128..159 (0 = unassigned).
const uint32_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

uint32_t UnicodeOf(int code) {
  if (code >= 128 && code < 160) return kCp1252High[code - 128];
  return static_cast<uint32_t>(code);
}

void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUTPUT.mfm\n", argv[0]);
    return 2;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0) {
    std::fprintf(stderr, "fontmetrics: cannot start FreeType\n");
    return 1;
  }
  if (FT_New_Face(lib, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "fontmetrics: cannot open %s\n", argv[1]);
    FT_Done_FreeType(lib);
    return 1;
  }
  const double em = face->units_per_EM ? face->units_per_EM : 2048;
  const int divisor = 1000;
  uint8_t out[238] = {};
  PutLE16(out + 0, 1);
  PutLE16(out + 2, 0);
  PutLE16(out + 4, divisor);
  FT_UInt space = FT_Get_Char_Index(face, ' ');
  for (int code = 32; code <= 147; ++code) {
    uint32_t u = UnicodeOf(code);
    FT_UInt glyph = u ? FT_Get_Char_Index(face, u) : 0;
    if (!glyph) glyph = space;  // an unassigned code takes a blank's width
    long advance = 0;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0) advance = face->glyph->advance.x;
    long width = std::lround(divisor * advance / (0.75 * em));
    if (width < 0) width = 0;
    if (width > 65535) width = 65535;
    PutLE16(out + 2 * (code - 29), static_cast<uint16_t>(width));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::fprintf(stderr, "fontmetrics: cannot create %s\n", argv[2]);
    return 1;
  }
  bool ok = std::fwrite(out, 1, sizeof out, f) == sizeof out;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "fontmetrics: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
