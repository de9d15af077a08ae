// The Pen Color, Pen Width and Line menus show pictures of what each entry
// does: the colour names in their colours, the widths as lines of that
// width beside their labels, the styles as lines of that style. Each
// picture is 10 by 1.5 system characters.
#include "base/formedit/form_helpers.h"

#include "base/settings/pen_tables.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/fonts/font_cache.h"
#include "core/menus/menu_graphics.h"

#include <algorithm>

namespace {

constexpr int32_t kWidthMenu = 4096;
constexpr int32_t kColorMenu = 4352;
constexpr int32_t kStyleMenu = 4608;
constexpr int32_t kColorNames = 5270;  // "Black" .. "Cyan"
constexpr int32_t kWidthLabels = 5507;  // "Hairline", "1pt." .. "9pt."
constexpr COLORREF kWhite = 0x00FFFFFF;

std::string Label(int32_t id) {
  char text[64] = "";
  QELLoadString(id, text, sizeof text);
  return text;
}

RECT PictureRect() { return RECT{0, 0, QELSysXSize(10), QELSysYSize(3) / 2}; }

// A pen width (tenths of a point) as screen pixels, at least one.
int32_t WidthInPixels(int32_t width) {
  int32_t x = 96, y = 96;
  QELQueryRes(&x, &y);
  return std::max<int32_t>(1, (width * x + 360) / 720);
}

void Close(HGLOBAL graphic, int32_t menu, int32_t entry) {
  if (graphic) QELCloseMenuGraphic(graphic, menu, entry, nullptr);
}

void DrawPictures() {
  RECT rect = PictureRect();
  HFONT font = QELGetFont();
  QELSetFont(QELSystemFont());
  int32_t top = (rect.bottom - QELAscent() - QELDescent()) / 2;
  bool colours = QELQueryColors() > 2;
  for (int32_t entry = 1; entry <= kPenColorEntries; ++entry) {
    HGLOBAL graphic = QELOpenMenuGraphic(&rect);
    if (!graphic) break;
    COLORREF colour = GetPenColor(entry);
    // White text on the menu would not be seen.
    if (colours && colour != kWhite) QELSetPenColor(&colour);
    QELDrawText(QELSysXSize(1), top, Label(kColorNames + entry - 1).c_str(), 1);
    Close(graphic, kColorMenu, entry);
  }
  int32_t widest = 0;
  for (int32_t entry = 1; entry <= kPenWidthEntries; ++entry)
    widest = std::max(widest, QELStringWidth(Label(kWidthLabels + entry - 1).c_str()));
  int32_t lineLeft = QELSysXSize(1) + widest + QELSysXSize(1) / 2;
  for (int32_t entry = 1; entry <= kPenWidthEntries; ++entry) {
    HGLOBAL graphic = QELOpenMenuGraphic(&rect);
    if (!graphic) break;
    QELDrawText(QELSysXSize(1), top, Label(kWidthLabels + entry - 1).c_str(), 1);
    if (entry > 1) {
      // A band as thick as the width on the screen: the drawing layer's pens
      // draw every thin width one pixel wide.
      int32_t thickness = std::min<int32_t>(WidthInPixels(GetPenWidth(entry)), rect.bottom - 2);
      int32_t top = (rect.bottom - thickness) / 2;
      RECT band{lineLeft, top, rect.right - QELSysXSize(1) / 2, top + thickness};
      QELPaintRect(&band);
    }
    Close(graphic, kWidthMenu, entry);
  }
  for (int32_t entry = 1; entry <= kPenStyleEntries; ++entry) {
    HGLOBAL graphic = QELOpenMenuGraphic(&rect);
    if (!graphic) break;
    QELPenStyle(static_cast<uint32_t>(GetPenStyle(entry)));
    QELMoveTo(QELSysXSize(1), rect.bottom / 2);
    QELLineTo(rect.right - QELSysXSize(1), rect.bottom / 2);
    Close(graphic, kStyleMenu, entry);
  }
  QELSetFont(font);
}

}  // namespace

void DrawPenMenuGraphics() {
  // The pictures are drawn in pixels of their bitmaps, whatever mapping the
  // window being set up uses.
  bool virtualOn = QELIsVirtualOn() != 0;
  if (virtualOn) QELSetVirtualOff();
  DrawPictures();
  if (virtualOn) QELSetVirtualOn();
}
