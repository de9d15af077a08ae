// Readers for the picture files a script names: .bmp files become device-
// independent bitmaps (the file header dropped), .ico and .cur files give
// their images for the icon and cursor groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devtools/rescomp/diagnostics.h"

namespace rescomp {

// The whole file; throws when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path, const SourcePos& pos);

// BITMAPINFOHEADER (or the older core header), colour table and bits.
std::vector<uint8_t> ReadBitmapFile(const std::string& path, const SourcePos& pos);

struct IconImage {
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t colors = 0;
  uint16_t planes = 0;     // icons
  uint16_t bit_count = 0;  // icons
  uint16_t hot_x = 0;      // cursors
  uint16_t hot_y = 0;      // cursors
  std::vector<uint8_t> data;
};

// The images of an .ico (cursor false) or .cur (cursor true) file.
std::vector<IconImage> ReadIconFile(const std::string& path, bool cursor, const SourcePos& pos);

}  // namespace rescomp
