// Bitmaps from DIB resources and the system bitmaps.
#include "gdi_objects_internal.h"

#include "platform/bitmaps.h"
#include "platform/byte_order.h"
#include "platform/gdi.h"
#include "platform/resources.h"

#include <vector>

namespace voka {
namespace {

// Turns uncompressed DIB data into bitmap handles. The header is parsed and bounds-checked first,
// then each pixel is read as a 0x00RRGGBB value into a top-down array, and that array is packed
// into a new 1-bit or 32-bit bitmap. Resource bitmaps take this whole path, while the two system
// bitmaps are drawn straight into such an array and join at the packing step.
struct Dib {
  int32_t width = 0;
  int32_t height = 0;  // positive
  bool top_down = false;
  int bits = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  // Points into the caller's data, which must outlive this struct.
  const uint8_t* pixels = nullptr;
  int64_t stride = 0;
};

bool ParseDib(const uint8_t* p, size_t size, Dib* d) {
  if (p == nullptr || size < 12) return false;
  uint32_t header = GetLE32(p);
  size_t colour_size = 4;
  uint32_t used = 0;
  if (header == 12) {  // the old core header
    // The core header has 16-bit sizes and three-byte palette entries without the fourth, unused
    // byte.
    d->width = GetLE16(p + 4);
    d->height = int16_t(GetLE16(p + 6));
    d->bits = GetLE16(p + 10);
    colour_size = 3;
  } else if (header >= 40 && header <= size) {
    d->width = int32_t(GetLE32(p + 4));
    d->height = int32_t(GetLE32(p + 8));
    d->bits = GetLE16(p + 14);
    if (GetLE32(p + 16) != 0) return false;  // compressed
    used = GetLE32(p + 32);
  } else {
    return false;
  }
  if (d->height < 0) {
    // Negating INT32_MIN would overflow.
    if (d->height == INT32_MIN) return false;
    d->top_down = true;
    d->height = -d->height;
  }
  if (d->width <= 0 || d->height <= 0 || d->width > kMaxBitmapSide || d->height > kMaxBitmapSide ||
      int64_t(d->width) * d->height > kMaxBitmapPixels)
    return false;
  if (d->bits != 1 && d->bits != 4 && d->bits != 8 && d->bits != 24 && d->bits != 32) return false;
  // A used count of zero or beyond the depth's range means a full table: at 8 bits, 16 gives 16
  // entries, but 0 or 300 gives 256.
  size_t colours = d->bits <= 8 ? (used != 0 && used < (1u << d->bits) ? used : (1u << d->bits)) : 0;
  size_t offset = header + colours * colour_size;
  if (offset > size) return false;
  for (size_t i = 0; i < colours; ++i) {
    const uint8_t* c = p + header + i * colour_size;
    d->palette.push_back(uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16);
  }
  // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, which round up to 16 bytes.
  d->stride = (int64_t(d->width) * d->bits + 31) / 32 * 4;
  // PixelAt does no bounds checks of its own and relies on this one.
  if (int64_t(size - offset) < d->stride * d->height) return false;
  d->pixels = p + offset;
  return true;
}

uint32_t PixelAt(const Dib& d, int x, int y) {
  // Unless marked top-down, a DIB stores its bottom row first.
  int row = d.top_down ? y : d.height - 1 - y;
  const uint8_t* r = d.pixels + row * d.stride;
  switch (d.bits) {
    case 1: {
      unsigned i = (r[x / 8] >> (7 - x % 8)) & 1;
      // A palette may hold fewer entries than the depth allows, so the index is checked before
      // use.
      return i < d.palette.size() ? d.palette[i] : (i ? 0xFFFFFFu : 0);
    }
    case 4: {
      // The left pixel of each pair is in the high four bits.
      unsigned i = (r[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      return i < d.palette.size() ? d.palette[i] : 0;
    }
    case 8: {
      unsigned i = r[x];
      return i < d.palette.size() ? d.palette[i] : 0;
    }
    case 24: return uint32_t(r[x * 3]) | uint32_t(r[x * 3 + 1]) << 8 | uint32_t(r[x * 3 + 2]) << 16;
    default: return uint32_t(r[x * 4]) | uint32_t(r[x * 4 + 1]) << 8 | uint32_t(r[x * 4 + 2]) << 16;
  }
}

HBITMAP FromPixels(int w, int h, const std::vector<uint32_t>& px, bool mono) {
  HBITMAP bm = CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
  if (bm == 0) return 0;
  if (mono) {
    // SetBitmapBits takes rows padded to 16 bits, unlike a DIB's 32: 13 pixels need 2 bytes, 17
    // need 4.
    int64_t row = (int64_t(w) + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(row * h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (px[size_t(y) * w + x] != 0) bits[size_t(y * row + x / 8)] |= uint8_t(0x80 >> (x % 8));
    SetBitmapBits(bm, DWORD(bits.size()), bits.data());
  } else {
    std::vector<uint8_t> bits(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) PutLE32(&bits[i * 4], px[i]);
    SetBitmapBits(bm, DWORD(bits.size()), bits.data());
  }
  return bm;
}

// The check mark of checked menu items and the arrow of drop-down lists,
// drawn in the look of the classic system bitmaps.
HBITMAP SystemBitmap(int id) {
  if (id == OBM_CHECK) {
    const int w = 13, h = 13;
    std::vector<uint32_t> px(w * h, 0xFFFFFF);
    static const int ys[] = {6, 7, 8, 7, 6, 5, 4, 3, 2};  // tick from (2,6) down and up to (10,2)
    // Each of the nine columns gets a stroke three pixels high, starting at its entry in ys.
    for (int i = 0; i < 9; ++i)
      for (int t = 0; t < 3; ++t) px[size_t(ys[i] + t) * w + 2 + i] = 0;
    return FromPixels(w, h, px, true);
  }
  if (id == OBM_COMBO) {
    const int w = 16, h = 16;
    std::vector<uint32_t> px(w * h, 0xC0C0C0);
    // The rows shrink by a pixel at each side, 7, 5, 3 and 1 wide, giving a downward arrow.
    for (int row = 0; row < 4; ++row)
      for (int x = 4 + row; x <= 10 - row; ++x) px[size_t(6 + row) * w + x] = 0;
    return FromPixels(w, h, px, false);
  }
  return 0;
}

}  // namespace
}  // namespace voka

using namespace voka;

HBITMAP VokaBitmapFromDib(const void* data, size_t size) {
  Dib d;
  if (!ParseDib(static_cast<const uint8_t*>(data), size, &d)) return 0;
  // Only a pure black and white palette, in either order, stays 1-bit; other two-colour images
  // become 32-bit to keep their colours. Packing tests the colour and not the index, so a reversed
  // palette still comes out right.
  bool mono = d.bits == 1 && d.palette.size() == 2 &&
              ((d.palette[0] == 0 && d.palette[1] == 0xFFFFFFu) || (d.palette[0] == 0xFFFFFFu && d.palette[1] == 0));
  std::vector<uint32_t> px(size_t(d.width) * d.height);
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) px[size_t(y) * d.width + x] = PixelAt(d, x, y);
  return FromPixels(d.width, d.height, px, mono);
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return 0;
  // Without an instance the name must be a system bitmap number carried in the pointer, not a
  // string.
  if (instance == 0) return IS_INTRESOURCE(name) ? SystemBitmap(int(reinterpret_cast<ULONG_PTR>(name))) : 0;
  HRSRC res = FindResourceA(instance, name, RT_BITMAP);
  if (res == 0) return 0;
  HGLOBAL data = LoadResource(instance, res);
  const void* p = data != 0 ? LockResource(data) : nullptr;
  if (p == nullptr) return 0;
  return VokaBitmapFromDib(p, SizeofResource(instance, res));
}
