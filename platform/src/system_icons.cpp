// The system's message icons as 32 x 32 pictures: a red disc with a white
// cross, a white disc with a blue question mark, a yellow triangle with a
// black exclamation mark, a white disc with a blue "i".
#include "system_icons.h"

#include "platform/dialogs.h"

#include <cmath>

namespace voka {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kRed = 0xC00000, kWhite = 0xFFFFFF, kBlue = 0x0000C0, kBlack = 0x000000,
                   kYellow = 0xFFFF00;

// 5 x 7 glyphs, top row first.
const char* const kQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
const char* const kExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
const char* const kInfo[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};

struct Canvas {
  IconPicture* p;
  void Set(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    size_t i = static_cast<size_t>(y * kSize + x);
    p->colors[i] = c;
    p->transparent[i] = 0;
  }
  // A disc of the given radius about the centre, with a rim of another
  // colour.
  void Disc(uint32_t fill, uint32_t rim) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        double d = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
        if (d <= 15.0) Set(x, y, d >= 13.5 ? rim : fill);
      }
  }
  // A triangle standing on the bottom row, its apex at the top middle.
  void Triangle(uint32_t fill, uint32_t rim) {
    for (int y = 1; y < kSize - 1; ++y) {
      double half = (y - 1) * 15.0 / (kSize - 3);
      for (int x = 0; x < kSize; ++x) {
        double dx = std::fabs(x + 0.5 - kSize / 2.0);
        if (dx > half + 0.5) continue;
        bool edge = dx > half - 1.0 || y >= kSize - 3;
        Set(x, y, edge ? rim : fill);
      }
    }
  }
  void Glyph(const char* const rows[7], int scale, int left, int top, uint32_t c) {
    for (int r = 0; r < 7; ++r)
      for (int k = 0; k < 5; ++k)
        if (rows[r][k] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) Set(left + k * scale + dx, top + r * scale + dy, c);
  }
  void Cross(uint32_t c) {
    for (int y = 9; y < 23; ++y)
      for (int x = 9; x < 23; ++x)
        if (std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1) Set(x, y, c);
  }
};

}  // namespace

bool SystemIconPicture(uintptr_t id, IconPicture* out) {
  if (out == nullptr || id < 32513 || id > 32516) return false;
  out->width = kSize;
  out->height = kSize;
  out->colors.assign(kSize * kSize, 0);
  out->transparent.assign(kSize * kSize, 1);
  Canvas c{out};
  switch (id) {
    case 32513:  // stop
      c.Disc(kRed, kRed);
      c.Cross(kWhite);
      break;
    case 32514:  // question
      c.Disc(kWhite, kBlue);
      c.Glyph(kQuestion, 3, 9, 5, kBlue);
      break;
    case 32515:  // exclamation
      c.Triangle(kYellow, kBlack);
      c.Glyph(kExclamation, 2, 11, 12, kBlack);
      break;
    default:  // information
      c.Disc(kWhite, kBlue);
      c.Glyph(kInfo, 3, 9, 5, kBlue);
      break;
  }
  return true;
}

uintptr_t MessageBoxIconId(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
    default: return 0;
  }
}

}  // namespace voka
