// Writes seeds for the metafile target: metafiles recorded through the
// layer's own metafile DC (pens, brushes, shapes, text, a selected font)
// and small DIBs of each depth the DIB reader takes.
// Run: make_seeds OUTPUT_FOLDER
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool WriteMetafile(const std::string& path, void (*draw)(HDC)) {
  HDC dc = CreateMetaFileA(nullptr);
  if (dc == 0) return false;
  draw(dc);
  HMETAFILE mf = CloseMetaFile(dc);
  if (mf == 0) return false;
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, UINT(bytes.size()), bytes.data());
  DeleteMetaFile(mf);
  return !bytes.empty() && WriteFile(path, bytes);
}

void Lines(HDC dc) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 2, 2, nullptr);
  LineTo(dc, 60, 40);
  POINT points[] = {{5, 50}, {20, 10}, {40, 55}, {60, 5}};
  Polyline(dc, points, 4);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Shapes(HDC dc) {
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, brush);
  Rectangle(dc, 4, 4, 30, 20);
  Ellipse(dc, 20, 20, 60, 50);
  POINT points[] = {{10, 60}, {30, 35}, {50, 60}};
  Polygon(dc, points, 3);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void Text(HDC dc) {
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 128, 0));
  TextOutA(dc, 3, 3, "CH3-OH", 6);
  SelectObject(dc, old);
  DeleteObject(font);
}

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

// A DIB as the clipboard and resources hold it: BITMAPINFOHEADER, colour
// table, rows padded to four bytes, bottom row first.
std::vector<uint8_t> Dib(int width, int height, int bits) {
  std::vector<uint8_t> dib;
  int colours = bits <= 8 ? 1 << bits : 0;
  uint32_t stride = uint32_t((width * bits + 31) / 32 * 4);
  Put(&dib, 40, 4);
  Put(&dib, uint32_t(width), 4);
  Put(&dib, uint32_t(height), 4);
  Put(&dib, 1, 2);
  Put(&dib, uint32_t(bits), 2);
  Put(&dib, 0, 4);  // uncompressed
  Put(&dib, stride * uint32_t(height), 4);
  Put(&dib, 2835, 4);
  Put(&dib, 2835, 4);
  Put(&dib, 0, 4);
  Put(&dib, 0, 4);
  for (int i = 0; i < colours; ++i) Put(&dib, uint32_t(i * 0x00102040), 4);
  for (uint32_t i = 0; i < stride * uint32_t(height); ++i) dib.push_back(uint8_t(i * 37));
  return dib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The seeds of the metafile target; further arguments are not used.
  std::string dir = std::string(argv[1]) + "/metafile";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = WriteMetafile(dir + "/lines.wmf", Lines) && WriteMetafile(dir + "/shapes.wmf", Shapes) &&
            WriteMetafile(dir + "/text.wmf", Text);
  for (int bits : {1, 4, 8, 24, 32}) {
    ok = ok && WriteFile(dir + "/dib" + std::to_string(bits) + ".dib", Dib(5, 3, bits));
  }
  if (!ok) std::fprintf(stderr, "make_seeds: could not write the seeds to %s\n", dir.c_str());
  return ok ? 0 : 1;
}
