/*
 * Walks the sketch tree, children before their own level's rectangles, and adds an S-group for
 * each one it converts. Rectangles are only marked during the walk, so indices stay steady until
 * the level is compacted at its end.
 */
#include "sketch/residues/bracket_rects.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

namespace {
constexpr int32_t kSgroupGeneric = 17;
}  // namespace

int32_t ConvertBracketRects(Sketch* s) {
  if (!s) return 0;
  int32_t converted = 0;
  // Taken before any S-group is added, so the loop covers only the items that were there at the
  // start.
  int32_t count = s->itemCount;
  bool deleted = false;
  for (int32_t i = 0; i < count; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* child = GetObjChildSketch(s, i)) converted += ConvertBracketRects(child);
    if (s->items[i].type != kObjBracketRect) continue;
    SkRect r;
    GetObjBounds(s, i, &r);
    int32_t g = AddSgroupObj(s);
    if (g < 0 || !SkEnsureSgroupSlots(s, g, 2)) continue;
    auto* sg = SkRec<SkSgroup>(s, g);
    SkSgroupSetType(sg, kSgroupGeneric);
    // Each bracket has the rectangle's inside on its inner side.
    const int32_t brackets[2][4] = {{r.left, r.top, r.left, r.bottom}, {r.right, r.bottom, r.right, r.top}};
    // A rectangle from (10, 20) to (110, 80) gives (10, 20)-(10, 80) and (110, 80)-(110, 20).
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 4; ++j) SkSgroupSlots(sg)[k].bracket[j] = brackets[k][j];
    sg->numBrackets = 2;
    DeleteObjDeferred(s, i);
    deleted = true;
    ++converted;
  }
  if (deleted) CompactSketch(s, 1);
  return converted;
}
