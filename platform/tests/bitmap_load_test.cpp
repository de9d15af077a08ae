// Bitmaps from DIB bytes and the system bitmaps.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stores x low byte first, the order a DIB header uses. It writes in place, so v must already hold
// at least at + 4 bytes.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// A DIB header of 40 bytes for w x h at bits per pixel.
std::vector<uint8_t> Header(int32_t w, int32_t h, int bits, uint32_t compression = 0) {
  // The fields left at zero include the colour count, which for 8 bits per pixel or less means a
  // full palette: 2 entries at 1 bit, 256 at 8.
  std::vector<uint8_t> v(40, 0);
  Put32(v, 0, 40);
  Put32(v, 4, uint32_t(w));
  Put32(v, 8, uint32_t(h));
  // Planes and bit count are 16-bit fields; only their low bytes are written, as the high ones are
  // already zero.
  v[12] = 1;
  v[14] = uint8_t(bits);
  Put32(v, 16, compression);
  return v;
}

// Reads one pixel through a memory DC, with y counted from the top. The old bitmap is selected
// back before the DC goes, so that the caller can delete bm afterwards.
COLORREF Pixel(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, bm);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(BitmapLoad, TwentyFourBitDibsKeepTheirColoursBottomUp) {
  std::vector<uint8_t> dib = Header(2, 2, 24);
  // Rows are stored bottom first and padded to 4 bytes (6 + 2).
  uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green
                    255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
  dib.insert(dib.end(), std::begin(rows), std::end(rows));
  HBITMAP bm = VokaBitmapFromDib(dib.data(), dib.size());
  ASSERT_NE(bm, HBITMAP(0));
  // The first stored row is y = 1. Pixels are stored blue, green, red, so the bytes 0, 0, 255 read
  // back as RGB(255, 0, 0).
  EXPECT_EQ(Pixel(bm, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(bm, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(bm, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(bm, 1, 0), RGB(255, 255, 255));
  DeleteObject(bm);
}

TEST(BitmapLoad, BlackAndWhiteDibsBecomeMonochromeBitmaps) {
  std::vector<uint8_t> dib = Header(8, 1, 1);
  // Two palette entries as blue, green, red and a spare byte: index 0 is black, index 1 white.
  uint8_t colours[] = {0, 0, 0, 0, 255, 255, 255, 0};
  dib.insert(dib.end(), std::begin(colours), std::end(colours));
  // 0xF0 is 11110000 with the leftmost pixel in the top bit, so pixels 0 to 3 are white and 4 to 7
  // black. Three bytes pad the row to four.
  uint8_t row[] = {0xF0, 0, 0, 0};
  dib.insert(dib.end(), std::begin(row), std::end(row));
  HBITMAP bm = VokaBitmapFromDib(dib.data(), dib.size());
  ASSERT_NE(bm, HBITMAP(0));
  BITMAP info;
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(Pixel(bm, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(bm, 7, 0), RGB(0, 0, 0));
  DeleteObject(bm);
}

TEST(BitmapLoad, BadDibsAreRefused) {
  // The bits would take 300 * 100 = 30000 bytes, and only 100 follow the header.
  std::vector<uint8_t> short_bits = Header(100, 100, 24);
  short_bits.resize(short_bits.size() + 100);
  EXPECT_EQ(VokaBitmapFromDib(short_bits.data(), short_bits.size()), HBITMAP(0));
  // The row size and the total both exceed 32 bits here, so a wrapped product must not pass for a
  // small image.
  std::vector<uint8_t> huge = Header(0x7FFFFFFF, 0x7FFFFFFF, 32);
  EXPECT_EQ(VokaBitmapFromDib(huge.data(), huge.size()), HBITMAP(0));
  // A negative height means rows stored top first, but INT32_MIN has no positive counterpart in 32
  // bits.
  std::vector<uint8_t> flipped = Header(4, INT32_MIN, 32);
  EXPECT_EQ(VokaBitmapFromDib(flipped.data(), flipped.size()), HBITMAP(0));
  // Compression 1 is run-length coding. Uncompressed, the image would need 40 + 1024 + 16 bytes,
  // so 2000 are enough and the refusal is not about length.
  std::vector<uint8_t> rle = Header(4, 4, 8, 1);
  rle.resize(2000);
  EXPECT_EQ(VokaBitmapFromDib(rle.data(), rle.size()), HBITMAP(0));
  std::vector<uint8_t> odd = Header(4, 4, 7);
  odd.resize(2000);
  EXPECT_EQ(VokaBitmapFromDib(odd.data(), odd.size()), HBITMAP(0));
  EXPECT_EQ(VokaBitmapFromDib(nullptr, 0), HBITMAP(0));
  // The header claims 40 bytes but only 4 exist, so the length has to be checked before further
  // fields are read.
  uint8_t tiny[4] = {40, 0, 0, 0};
  EXPECT_EQ(VokaBitmapFromDib(tiny, sizeof tiny), HBITMAP(0));
}

TEST(BitmapLoad, SystemBitmaps) {
  HBITMAP check = LoadBitmapA(0, MAKEINTRESOURCE(OBM_CHECK));
  HBITMAP combo = LoadBitmapA(0, MAKEINTRESOURCE(OBM_COMBO));
  ASSERT_NE(check, HBITMAP(0));
  ASSERT_NE(combo, HBITMAP(0));
  BITMAP b;
  GetObjectA(check, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 13);
  EXPECT_EQ(b.bmBitsPixel, 1);
  GetObjectA(combo, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 16);
  EXPECT_EQ(Pixel(combo, 7, 7), RGB(0, 0, 0));  // the arrow
  EXPECT_EQ(Pixel(combo, 1, 1), RGB(192, 192, 192));
  // With no module only the system's own bitmaps are searched, and 1 is not the number of one.
  EXPECT_EQ(LoadBitmapA(0, MAKEINTRESOURCE(1)), HBITMAP(0));
  EXPECT_EQ(LoadBitmapA(GetModuleHandle(nullptr), "NOSUCHBITMAP"), HBITMAP(0));
  DeleteObject(check);
  DeleteObject(combo);
}

}  // namespace
