/*
 * Turns icon resources into plain pixel arrays and paints them one pixel at a time.
 * LoadIconPicture finds the resource bytes and passes them to DecodeIconPicture, which makes its
 * size checks before touching the caller's picture, so a refused image leaves that picture as it
 * was. RememberIconPicture files a picture by handle in a map guarded by one mutex, and
 * DrawIconPicture looks it up there.
 */
#include "icon_picture.h"

#include "dib_pixel.h"

#include "platform/byte_order.h"
#include "platform/gdi.h"
#include "platform/resources.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace voka {
namespace {

bool ResourceBytes(HINSTANCE inst, LPCSTR name, LPCSTR type, const uint8_t** data, size_t* size) {
  HRSRC r = FindResourceA(inst, name, type);
  if (r == 0) return false;
  *data = static_cast<const uint8_t*>(LockResource(LoadResource(inst, r)));
  *size = SizeofResource(inst, r);
  return *data != nullptr;
}

std::mutex& PicturesLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::map<HICON, IconPicture>& Pictures() {
  static auto* pictures = new std::map<HICON, IconPicture>;
  return *pictures;
}

}  // namespace

bool DecodeIconPicture(const uint8_t* dib, size_t size, IconPicture* out) {
  if (dib == nullptr || size < 40) return false;
  const size_t header = GetLE32(dib);
  if (header < 40 || header > size) return false;
  int32_t width = static_cast<int32_t>(GetLE32(dib + 4));
  int32_t height2 = static_cast<int32_t>(GetLE32(dib + 8));
  uint16_t bits = GetLE16(dib + 14);
  uint32_t compression = GetLE32(dib + 16);
  uint32_t used = GetLE32(dib + 32);
  // height2 counts the rows of image and mask together, so it must be even and may reach 512 for a
  // 256-row icon. These bounds also keep the size products below small.
  if (width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || height2 % 2 != 0) return false;
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) return false;
  const int32_t height = height2 / 2;
  size_t table = 0;
  // A zero or too large count means the full table: at 4 bits, 0 gives 16 entries or 64 bytes,
  // while 10 gives 40 bytes.
  if (bits <= 8) table = 4u * (used != 0 && used <= (1u << bits) ? used : (1u << bits));
  const size_t color_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const size_t and_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  // With a 40-byte header, 32 x 32 at 4 bits needs 40 + 64 + 16 * 32 + 4 * 32 = 744 bytes.
  // Checking the sum once keeps the row pointers below inside the resource.
  const size_t need = header + table + color_stride * height + and_stride * height;
  if (need > size) return false;
  const uint8_t* palette = dib + header;
  const uint8_t* color_bits = palette + table;
  const uint8_t* and_bits = color_bits + color_stride * height;

  // A 32-bit image with any alpha set says its transparency with alpha.
  bool alpha = false;
  if (bits == 32)
    for (size_t i = 3; i < color_stride * height && !alpha; i += 4) alpha = color_bits[i] != 0;

  out->width = width;
  out->height = height;
  out->colors.assign(static_cast<size_t>(width) * height, 0);
  out->transparent.assign(static_cast<size_t>(width) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const uint8_t* cr = color_bits + color_stride * (height - 1 - y);
    const uint8_t* ar = and_bits + and_stride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the high bit: x = 10 reads byte 1 shifted right by 5.
      bool clear = ((ar[x / 8] >> (7 - x % 8)) & 1) != 0;
      DibColor c = DibRowPixel(cr, x, bits, palette, table);
      if (alpha) clear = c.a < 128;
      size_t at = static_cast<size_t>(y) * width + x;
      out->colors[at] = (c.r << 16) | (c.g << 8) | c.b;
      out->transparent[at] = clear ? 1 : 0;
    }
  }
  return true;
}

bool LoadIconPicture(HINSTANCE inst, LPCSTR name, IconPicture* out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (ResourceBytes(inst, name, RT_GROUP_ICON, &data, &size)) {
    // The group: a 6-byte head and 14-byte entries (width, height, colours,
    // reserved, planes, bits, size, image id).
    if (size < 6) return false;
    size_t count = GetLE16(data + 4);
    int best_id = -1, best_diff = 1 << 30;
    // An entry is read only if it lies wholly inside the resource, so a count larger than the data
    // holds ends the loop early.
    for (size_t i = 0; i < count && 6 + 14 * (i + 1) <= size; ++i) {
      const uint8_t* e = data + 6 + 14 * i;
      int w = e[0] == 0 ? 256 : e[0];
      int h = e[1] == 0 ? 256 : e[1];
      int diff = std::abs(w - 32) + std::abs(h - 32);
      // Strictly less keeps the first of equals: 16 x 16 and 48 x 48 both differ by 32.
      if (diff < best_diff) {
        best_diff = diff;
        best_id = GetLE16(e + 12);
      }
    }
    if (best_id < 0) return false;
    if (!ResourceBytes(inst, MAKEINTRESOURCE(best_id), RT_ICON, &data, &size)) return false;
    return DecodeIconPicture(data, size, out);
  }
  if (!ResourceBytes(inst, name, RT_ICON, &data, &size)) return false;
  return DecodeIconPicture(data, size, out);
}

void RememberIconPicture(HICON icon, IconPicture picture) {
  std::lock_guard<std::mutex> lock(PicturesLock());
  Pictures()[icon] = std::move(picture);
}

// The pointer is used after the lock is released. Adding other icons does not move a map's
// elements, but storing again under the same handle replaces the picture it points to.
const IconPicture* IconPictureOf(HICON icon) {
  std::lock_guard<std::mutex> lock(PicturesLock());
  auto it = Pictures().find(icon);
  return it == Pictures().end() ? nullptr : &it->second;
}

bool DrawIconPicture(HDC dc, int x, int y, HICON icon) {
  const IconPicture* p = IconPictureOf(icon);
  if (p == nullptr || dc == 0) return false;
  for (int row = 0; row < p->height; ++row)
    for (int col = 0; col < p->width; ++col) {
      size_t at = static_cast<size_t>(row) * p->width + col;
      if (p->transparent[at] != 0) continue;
      uint32_t c = p->colors[at];
      SetPixelV(dc, x + col, y + row, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    }
  return true;
}

}  // namespace voka
