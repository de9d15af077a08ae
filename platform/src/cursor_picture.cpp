/*
 * Turns a cursor resource into a picture of one byte per pixel plus a hot spot kept inside it.
 * LoadCursorPicture finds the bytes, either through a cursor group, whose entry nearest to 32 x 32
 * it follows, or as a single image of that name. DecodeCursorPicture then checks the header and
 * the space for palette and both images before it reads a row. The output is written only after
 * these checks, so a failed decode leaves it as it was.
 */
#include "cursor_picture.h"

#include "dib_pixel.h"

#include "platform/byte_order.h"
#include "platform/resources.h"

#include <cstdlib>

namespace voka {

bool DecodeCursorPicture(const uint8_t* data, size_t size, VokaCursorPicture* out) {
  // Hot spot, then the BITMAPINFOHEADER of the two images.
  if (data == nullptr || size < 4 + 40) return false;
  const uint8_t* dib = data + 4;
  size_t dib_size = size - 4;
  if (GetLE32(dib) < 40 || GetLE32(dib) > dib_size) return false;
  int32_t width = static_cast<int32_t>(GetLE32(dib + 4));
  int32_t height2 = static_cast<int32_t>(GetLE32(dib + 8));
  uint16_t bits = GetLE16(dib + 14);
  uint32_t compression = GetLE32(dib + 16);
  uint32_t used = GetLE32(dib + 32);
  // height2 counts the rows of both images, so 512 here means a cursor 256 high, and an odd count
  // could not be split.
  if (width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || height2 % 2 != 0) return false;
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) return false;
  const int32_t height = height2 / 2;
  size_t table = 0;
  // A colour count of 0, or one too large for the depth, means a full table: 4 bits with used 0
  // gives 16 entries, 64 bytes.
  if (bits <= 8) table = 4u * (used != 0 && used <= (1u << bits) ? used : (1u << bits));
  // Rows are padded to 32 bits: 33 pixels at 1 bit take 8 bytes.
  const size_t xor_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const size_t and_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t header = GetLE32(dib);
  const size_t need = header + table + xor_stride * height + and_stride * height;
  if (need > dib_size) return false;
  const uint8_t* palette = dib + header;
  const uint8_t* xor_bits = palette + table;
  const uint8_t* and_bits = xor_bits + xor_stride * height;

  out->width = width;
  out->height = height;
  out->hot_x = GetLE16(data);
  out->hot_y = GetLE16(data + 2);
  out->pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const uint8_t* xr = xor_bits + xor_stride * (height - 1 - y);
    const uint8_t* ar = and_bits + and_stride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
      bool transparent = (ar[x / 8] >> (7 - x % 8)) & 1;
      // The XOR pixel's brightness: light pixels are white, dark black.
      DibColor c = DibRowPixel(xr, x, bits, palette, table);
      // The weights add up to 10, so a grey of 128 (1280) is still dark and 129 (1290) is light.
      bool light = c.r * 3 + c.g * 6 + c.b > 10 * 128;
      uint8_t v = transparent ? (light ? 3 : 0) : (light ? 2 : 1);
      out->pixels[static_cast<size_t>(y) * width + x] = v;
    }
  }
  if (out->hot_x >= width) out->hot_x = width - 1;
  if (out->hot_y >= height) out->hot_y = height - 1;
  return true;
}

namespace {
bool ResourceBytes(HINSTANCE inst, LPCSTR name, LPCSTR type, const uint8_t** data, size_t* size) {
  HRSRC r = FindResourceA(inst, name, type);
  if (r == 0) return false;
  HGLOBAL g = LoadResource(inst, r);
  *data = static_cast<const uint8_t*>(LockResource(g));
  *size = SizeofResource(inst, r);
  return *data != nullptr;
}
}  // namespace

bool LoadCursorPicture(HINSTANCE inst, LPCSTR name, VokaCursorPicture* out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (ResourceBytes(inst, name, RT_GROUP_CURSOR, &data, &size)) {
    // The group: a 6-byte head and 14-byte entries (width, twice the
    // height, planes, bits, size, image id).
    if (size < 6) return false;
    size_t count = GetLE16(data + 4);
    int best_id = -1, best_diff = 1 << 30;
    for (size_t i = 0; i < count && 6 + 14 * (i + 1) <= size; ++i) {
      const uint8_t* e = data + 6 + 14 * i;
      int diff = std::abs(GetLE16(e) - 32) + std::abs(GetLE16(e + 2) / 2 - 32);
      // Strictly smaller, so the first of equally close entries wins.
      if (diff < best_diff) {
        best_diff = diff;
        best_id = GetLE16(e + 12);
      }
    }
    if (best_id < 0) return false;
    if (!ResourceBytes(inst, MAKEINTRESOURCE(best_id), RT_CURSOR, &data, &size)) return false;
    return DecodeCursorPicture(data, size, out);
  }
  if (!ResourceBytes(inst, name, RT_CURSOR, &data, &size)) return false;
  return DecodeCursorPicture(data, size, out);
}

}  // namespace voka
