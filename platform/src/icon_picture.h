// The pictures of a program's icons, decoded from their RT_ICON resources
// (a DIB of twice the icon's height: the colour image above the AND mask),
// kept by icon handle so the "Static" class and DrawIcon draw them.
#pragma once

#include "platform/windows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voka {

struct IconPicture {
  int width = 0, height = 0;
  // 0x00RRGGBB per pixel, top row first; transparent pixels are skipped.
  std::vector<uint32_t> colors;
  std::vector<uint8_t> transparent;
};

// False when the bytes are no icon image this platform draws (cut short, a
// compressed or unknown layout, a size beyond 256 x 256). A 32-bit image
// whose alpha channel is used is transparent where alpha is below half.
bool DecodeIconPicture(const uint8_t* dib, size_t size, IconPicture* out);
// The group's image closest to 32 x 32, or an image of that name.
bool LoadIconPicture(HINSTANCE inst, LPCSTR name, IconPicture* out);

// Keeps the picture of a loaded icon; the picture of a handle, or null.
void RememberIconPicture(HICON icon, IconPicture picture);
const IconPicture* IconPictureOf(HICON icon);
// Draws the icon's picture with its top-left corner at (x, y); false when
// the handle has none.
bool DrawIconPicture(HDC dc, int x, int y, HICON icon);

}  // namespace voka
