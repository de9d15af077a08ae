// The binary Computer Graphics Metafile driver: big-endian elements with a
// 16-bit command header (class, id, parameter length; 31 announces a
// 16-bit length word), integer VDC at 1000 units per inch with y up.
// Strings too long for the short form take the long form.
#include <cstdlib>
#include <cstring>

#include "converter/depiction/device_output.h"
#include "converter/depiction/graphics_drivers.h"

namespace {
const uint8_t kHeadA[] = {
    0x00, 0x24, 0x03, 0x44, 0x56, 0x4D,                    // BEGIN METAFILE "DVM"
    0x10, 0x22, 0x00, 0x01,                                // METAFILE VERSION 1
    0x10, 0x44, 0x03, 0x31, 0x2E, 0x30,                    // METAFILE DESCRIPTION "1.0"
    0x10, 0x62, 0x00, 0x00,                                // VDC TYPE integer
    0x10, 0x82, 0x00, 0x10,                                // INTEGER PRECISION 16
    0x10, 0xA6, 0x00, 0x01, 0x00, 0x10, 0x00, 0x10,        // REAL PRECISION
    0x10, 0xC2, 0x00, 0x10, 0x10, 0xE2, 0x00, 0x10,        // INDEX, COLOUR PRECISION
    0x11, 0x02, 0x00, 0x10,                                // COLOUR INDEX PRECISION
    0x00, 0x64, 0x03, 0x44, 0x56, 0x4D,                    // BEGIN PICTURE "DVM"
    0x20, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // SCALING MODE abstract
    0x20, 0x62, 0x00, 0x00, 0x20, 0x82, 0x00, 0x00, 0x20, 0xA2, 0x00, 0x00,  // width modes
    0x20, 0xC8, 0x00, 0x00, 0x00, 0x00};                   // VDC EXTENT (0, 0) ...
const uint8_t kHeadB[] = {
    0x00, 0x80,              // BEGIN PICTURE BODY
    0x30, 0x22, 0x00, 0x10,  // VDC INTEGER PRECISION 16
    0x51, 0x42, 0x00, 0x02}; // TEXT FONT INDEX 2
const uint8_t kTextAlignment[] = {0x52, 0x4C, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

bool g_aligned = false;  // the alignment goes with the file's first text selection

void SetLineWidth(HdGC* gc, int w) {
  const uint8_t rec[4] = {0x50, 0x62, 0x00, static_cast<uint8_t>(w)};
  HdPutBytes(gc, rec, 4);
}

void Init(HdGC* gc) {
  HdPutBytes(gc, kHeadA, sizeof kHeadA);
  HdPutBE16(gc, std::abs(gc->dev_x2 - gc->dev_x1) + 500);
  HdPutBE16(gc, std::abs(gc->dev_y2 - gc->dev_y1) + 500);
  HdPutBytes(gc, kHeadB, sizeof kHeadB);
  SetLineWidth(gc, 1);
  g_aligned = false;
}

void LineTo(HdGC* gc, HdDevPoint from, HdDevPoint to) {
  HdPutBE16(gc, 0x4028);
  for (int v : {from.x, from.y, to.x, to.y}) HdPutBE16(gc, v);
}

void Text(HdGC* gc, HdDevPoint p, const char* s, int n) {
  int y = p.y + gc->dev_char_h / 5;
  if (n > 0x7FFF - 16) n = 0x7FFF - 16;
  int string_bytes = n < 255 ? 1 + n : 3 + n;
  int length = 6 + string_bytes;
  bool pad = length % 2 != 0;
  if (n <= 23) {
    // The short form counts the padding byte in its length.
    HdPutBE16(gc, 0x4080 | (length + (pad ? 1 : 0)));
  } else {
    HdPutBE16(gc, 0x409F);
    HdPutBE16(gc, length);
  }
  HdPutBE16(gc, p.x);
  HdPutBE16(gc, y);
  HdPutBE16(gc, 1);  // final
  if (n < 255) {
    HdPutByte(gc, n);
  } else {
    HdPutByte(gc, 255);
    HdPutBE16(gc, n);
  }
  HdPutBytes(gc, s, n);
  if (pad) HdPutByte(gc, 0);
}

void CharOut(HdGC* gc, HdDevPoint p, int c) {
  if (c <= 32) return;
  char ch = static_cast<char>(c);
  Text(gc, p, &ch, 1);
}

void TextOut(HdGC* gc, HdDevPoint p, const char* s) {
  Text(gc, p, s ? s : "", static_cast<int>(std::strlen(s ? s : "")));
}

void Polygon(HdGC* gc, int n, const HdDevPoint* pts, int fill) {
  const uint8_t style[4] = {0x52, 0xC2, 0x00, static_cast<uint8_t>(fill ? 1 : 0)};
  HdPutBytes(gc, style, 4);
  if (n < 8) {
    HdPutBE16(gc, 0x40E0 | (4 * n));
  } else {
    HdPutBE16(gc, 0x40FF);
    HdPutBE16(gc, 4 * n);
  }
  for (int i = 0; i < n; ++i) {
    HdPutBE16(gc, pts[i].x);
    HdPutBE16(gc, pts[i].y);
  }
}

void TextSelect(HdGC* gc, HdDevPoint size, int) {
  int h = size.y * 3 / 4;
  HdPutBE16(gc, 0x51E2);
  HdPutBE16(gc, h);
  HdPutBE16(gc, 0x5208);
  for (int v : {0, h, 2 * h, 0}) HdPutBE16(gc, v);
  const uint8_t font[4] = {0x51, 0x42, 0x00, 0x01};
  HdPutBytes(gc, font, 4);
  if (!g_aligned) {
    HdPutBytes(gc, kTextAlignment, sizeof kTextAlignment);
    g_aligned = true;
  }
}

void End(HdGC* gc) {
  const uint8_t end[4] = {0x00, 0xA0, 0x00, 0x40};
  HdPutBytes(gc, end, 4);
}

const HdDriver kCgm = {Init,    End,     SetLineWidth, nullptr, LineTo, CharOut,
                       TextOut, nullptr, TextSelect,   Polygon, nullptr};
}  // namespace

const HdDriver* HdCgmDriver() { return &kCgm; }
