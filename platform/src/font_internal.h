// Font records behind HFONT handles, the font files they use and their
// metrics at one pixel size, shared by the font and text files.
#pragma once

#include "dc_internal.h"
#include "platform/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo.h>

#include <array>
#include <string>

namespace voka {

// One face of one font file, loaded for the life of the process.
struct FontFile {
  FT_Face face = nullptr;
  cairo_font_face_t* cairo_face = nullptr;
  std::string path;
  bool truetype = false;
};

struct FontObject {
  LOGFONTA lf = {};
  FontFile* file = nullptr;  // null: no usable font file on this machine
  // The face name GetTextFace answers: the asked face when it is one of the
  // listed faces, else the face it maps to.
  std::string face_name;
  bool raster = false;  // the System face: a raster font for the program
  bool stock = false;
};

// The metrics of a font at one pixel size, in device pixels.
struct SizedFont {
  int ppem = 0;
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int ave_width = 0;
  int max_width = 0;
  int underline_pos = 0;        // below the baseline
  int underline_thickness = 1;
  std::array<int, 256> widths{};  // advance of each ANSI byte
  std::array<unsigned, 256> glyphs{};
};

// Ensures the stock font handles stand for fonts of this area.
void FontsEnsureInit();

// The font selected in a DC (the system font when none).
FontObject* FontOfDc(const DcRecord* dc);
FontObject* FontGet(HFONT font);

// The font's metrics as drawn on a DC now (its mapping decides the pixel
// size). Never null.
const SizedFont& FontSized(const FontObject* font, const DcRecord* dc);

// Device width of text (bytes) in a sized font.
int64_t TextDeviceWidth(const SizedFont& sf, const char* text, size_t count);

// Logical units from device pixels along x and y for a DC, rounded.
int32_t DeviceToLogicalX(const DcRecord* dc, int64_t device);
int32_t DeviceToLogicalY(const DcRecord* dc, int64_t device);
int64_t LogicalToDeviceX(const DcRecord* dc, int64_t logical);

// The Unicode character of an ANSI byte.
uint32_t AnsiToUnicode(unsigned char c);

// The font file for a face, weight and slant (a listed face, an added
// font file, or the DejaVu fallback for the pitch and family).
FontFile* FontFileFor(const LOGFONTA& lf, std::string* listed_face, bool* raster);

// Font files added by AddFontResource: the family name of a file's face,
// used when a logical font asks for that face.
FontFile* AddedFontFile(const char* face);

}  // namespace voka
