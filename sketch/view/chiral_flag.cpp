// The chiral flag: the word "Chiral" in the item's font at the top-left of
// its rectangle, which is sized to the word.
#include "sketch/view/chiral_flag.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"

namespace {
constexpr const char* kChiralText = "Chiral";
}  // namespace

void DrawChiralFlag(Sketch* sketch, int32_t item, int32_t mode) {
  // Only the two bits together suppress the word; with just one of them set it is still drawn.
  if ((mode & kDrawOutline) && (mode & kDrawIgnoreCrop)) return;
  SelectTableFont(GetObjFontIndex(sketch, item));
  DrawObjLabelText(sketch, item, kChiralText, mode, 1);
  QELSetFont(QELSystemFont());
}

void CalcChiralFlagBounds(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  // The table font has to be selected before measuring, because the string width and line height
  // below are taken from the current font.
  SelectTableFont(GetObjFontIndex(sketch, item));
  SkRect g;
  GetObjBounds(sketch, item, &g);
  // The top-left corner stays put and only the right and bottom edges follow the word, so
  // recalculating does not move the flag.
  SkRect r{g.left, g.top, g.left + QELStringWidth(kChiralText), g.top + QELYSize(1)};
  QELSetFont(QELSystemFont());
  SetObjBounds(sketch, item, r);
  SkHeader(sketch, item)->bounds = r;
}
