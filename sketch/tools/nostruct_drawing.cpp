// The no-structure object's box follows its texts: one line for the label,
// one more for the registry number.
#include "sketch/tools/nostruct_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/item_texts.h"

#include <cinttypes>
#include <cstdio>

namespace {
constexpr int32_t kOutline = 4;
constexpr int32_t kIgnoreCrop = 8;

struct NoStructTexts {
  char label[81];
  char number[24];
};

// Both texts are filled only when this answers true; on false the struct stays unwritten, so the
// callers must leave before reading it.
bool TextsOf(Sketch* sketch, int32_t item, NoStructTexts* out) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec || sketch->items[item].type != kObjNoStruct)
    return false;
  auto* g = SkRec<SkGraphicRec>(sketch, item);
  out->label[0] = 0;
  if (g->texts[0]) EditTextToStr(g->texts[0], out->label, sizeof out->label);
  out->number[0] = 0;
  uint32_t regno = static_cast<uint32_t>(g->regNumber);
  // The record's number is read as unsigned, so one stored as -1 prints as "[4294967295]", 12
  // characters that fit the buffer. Zero means no number and leaves the text empty.
  if (regno) std::snprintf(out->number, sizeof out->number, "[%" PRIu32 "]", regno);
  return true;
}
}  // namespace

void MeasureNoStruct(Sketch* sketch, int32_t item) {
  NoStructTexts t;
  if (!TextsOf(sketch, item, &t)) return;
  SelectTableFont(GetObjFontIndex(sketch, item));
  SkRect r;
  GetObjBounds(sketch, item, &r);
  // The box collapses onto its top left corner, which stays fixed; with neither text it remains
  // empty.
  r.right = r.left;
  r.bottom = r.top;
  if (t.label[0]) {
    r.right = r.left + QELStringWidth(t.label);
    r.bottom = r.top + QELYSize(1);
  }
  if (t.number[0]) {
    int32_t w = QELStringWidth(t.number);
    // Widths take the larger, heights add up: a label 60 wide over a number 45 wide gives a box 60
    // wide and two lines high.
    if (r.right < r.left + w) r.right = r.left + w;
    r.bottom += QELYSize(1);
  }
  QELSetFont(QELSystemFont());
  SetObjBounds(sketch, item, r);
}

void DrawNoStruct(Sketch* sketch, int32_t item, int32_t mode) {
  NoStructTexts t;
  if (!TextsOf(sketch, item, &t)) return;
  SkRect g;
  GetObjBounds(sketch, item, &g);
  // Bit 8 counts only together with bit 4: mode 12 draws nothing, mode 8 alone still draws the
  // texts.
  if (mode & kOutline) {
    if (mode & kIgnoreCrop) return;
    RECT r{g.left, g.top, g.right, g.bottom};
    QELFrameRect(&r);
    return;
  }
  SelectTableFont(GetObjFontIndex(sketch, item));
  QELTextAlign(TA_TOP | TA_LEFT);
  int32_t y = g.top;
  if (t.label[0]) {
    QELDrawText(g.left, y, t.label, 0);
    y += QELYSize(1);
  }
  // Without a label y has not moved, so the number stands on the first line, as MeasureNoStruct
  // sized it.
  if (t.number[0]) QELDrawText(g.left, y, t.number, 0);
  QELSetFont(QELSystemFont());
}
