// The navigation buttons' images, drawn here at 16, 14 and 12 pixels: a
// raised face (up), a pressed face with the arrow moved by one pixel
// (down) and a grey arrow (disabled). Each image keeps the resource id the
// stored forms and the button table name it by.
#include "controls/qelbox/navigation_bar.h"

namespace {

// [vertical][size class][image][first, previous, next, last]
constexpr int kIds[2][3][3][4] = {
    {{{218, 217, 216, 215}, {223, 226, 225, 224}, {231, 230, 229, 228}},
     {{240, 249, 246, 243}, {241, 250, 247, 244}, {242, 251, 248, 245}},
     {{219, 220, 222, 221}, {232, 238, 236, 234}, {233, 239, 237, 235}}},
    {{{227, 252, 253, 269}, {255, 261, 259, 257}, {256, 262, 260, 258}},
     {{263, 282, 275, 270}, {268, 286, 280, 273}, {266, 284, 278, 272}},
     {{264, 281, 276, 254}, {267, 285, 279, 274}, {265, 283, 277, 271}}},
};

// The table's column of a button (first, previous, next, last).
int Column(CNavigationBar::Button b) {
  switch (b) {
    case CNavigationBar::kFirst: return 0;
    case CNavigationBar::kPrevious: return 1;
    case CNavigationBar::kNext: return 2;
    default: return 3;
  }
}

struct Image {
  bool vertical;
  int sizeClass, image, column;
};

bool Find(int id, Image* out) {
  for (int v = 0; v < 2; ++v)
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
          if (kIds[v][s][i][c] == id) {
            *out = Image{v == 1, s, i, c};
            return true;
          }
  return false;
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

int CNavigationBar::BitmapId(bool horizontal, int sizeClass, int image, Button button) {
  if (sizeClass < 0 || sizeClass > 2 || image < 0 || image > 2) return 0;
  return kIds[horizontal ? 0 : 1][sizeClass][image][Column(button)];
}

HBITMAP CNavigationBar::MakeBitmap(int id) {
  Image im{};
  if (!Find(id, &im)) return 0;
  const int s = ButtonSize(im.sizeClass);
  HDC screen = GetDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, s, s);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(0, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, s, s};
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &all, face);
  DeleteObject(face);

  // The face: light above and left, dark below and right; pressed the
  // other way round.
  const bool down = im.image == 1;
  HPEN light = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
  HPEN dark = CreatePen(PS_SOLID, 0, RGB(128, 128, 128));
  HPEN black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, black);
  Line(dc, 0, s - 1, s - 1, s - 1);
  Line(dc, s - 1, 0, s - 1, s);
  SelectObject(dc, down ? dark : light);
  Line(dc, 0, 0, s - 1, 0);
  Line(dc, 0, 0, 0, s - 1);
  SelectObject(dc, down ? light : dark);
  Line(dc, 1, s - 2, s - 2, s - 2);
  Line(dc, s - 2, 1, s - 2, s - 1);

  // The arrow: towards the start for first and previous, towards the end
  // for next and last; first and last with a bar at the end they point to.
  const COLORREF ink = im.image == 2 ? RGB(128, 128, 128) : RGB(0, 0, 0);
  HBRUSH inkBrush = CreateSolidBrush(ink);
  HPEN inkPen = CreatePen(PS_SOLID, 0, ink);
  SelectObject(dc, inkPen);
  HGDIOBJ oldBrush = SelectObject(dc, inkBrush);
  const int shift = down ? 1 : 0;
  const int mid = s / 2 - 1 + shift;
  const int half = s / 4;          // half the arrow's width across
  const int depth = half;          // its length along
  const bool towardsStart = im.column <= 1;
  const bool bar = im.column == 0 || im.column == 3;
  const int centre = s / 2 - 1 + shift + (bar ? (towardsStart ? 1 : -1) : 0);
  const int tip = towardsStart ? centre - depth / 2 - 1 : centre + depth / 2 + 1;
  const int base = towardsStart ? tip + depth : tip - depth;
  POINT tri[3];
  if (!im.vertical) {
    tri[0] = POINT{tip, mid};
    tri[1] = POINT{base, mid - half};
    tri[2] = POINT{base, mid + half};
  } else {
    tri[0] = POINT{mid, tip};
    tri[1] = POINT{mid - half, base};
    tri[2] = POINT{mid + half, base};
  }
  Polygon(dc, tri, 3);
  if (bar) {
    const int at = towardsStart ? tip - 2 : tip + 2;
    RECT r = im.vertical ? RECT{mid - half, at, mid + half + 1, at + 1} : RECT{at, mid - half, at + 1, mid + half + 1};
    FillRect(dc, &r, inkBrush);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(inkBrush);
  DeleteObject(inkPen);
  DeleteObject(light);
  DeleteObject(dark);
  DeleteObject(black);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  return bitmap;
}
