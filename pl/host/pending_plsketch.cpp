#include "pl/host/pending_plsketch.h"

#include "sketch/geometry/int32_clamp.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_extract.h"
#include "sketch/seams/geometry_seam.h"

#include <algorithm>

namespace {
uint32_t g_inspectorMask = 0xFFFFFFFFu;

int32_t Mirror(int32_t v, int32_t c) { return ClampToInt32(2 * int64_t{c} - v); }
}  // namespace

// Stand-in until the chemistry inspector lands.
void SetChemInspectorMask(uint32_t mask) { g_inspectorMask = mask; }
uint32_t GetChemInspectorMask() { return g_inspectorMask; }

// Stand-in until the object commands land: atoms, line ends and plain
// rectangles are mirrored, containers through their items.
void FlipObj(Sketch* s, int32_t item, SkPoint centre, int32_t mode) {
  if (!SkValidItem(s, item) || s->items[item].rec == nullptr || IsObjExcluded(s, item)) return;
  int32_t type = s->items[item].type;
  MarkObjChanged(s, item);
  if (type == kObjAtom) return MirrorObj(s, item, centre, mode == 1);
  if (Sketch* child = GetObjChildSketch(s, item)) {
    for (int32_t i = 0; i < child->itemCount; ++i) FlipObj(child, i, centre, mode);
  }
  SkRect r{};
  GetObjBounds(s, item, &r);
  if (mode == 1) {
    r.top = Mirror(r.top, centre.y);
    r.bottom = Mirror(r.bottom, centre.y);
  } else {
    r.left = Mirror(r.left, centre.x);
    r.right = Mirror(r.right, centre.x);
  }
  if (!IsLineOrArrowType(type)) {
    r = SkRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
  }
  SetObjBounds(s, item, r);
}

// Stand-in until the object commands land: the selected items move into
// a sub-sketch item.
int32_t GroupSelectedObjs(Sketch* s, int32_t) {
  int32_t selected = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & kItemSelected) ++selected;
  if (selected == 0) return -1;
  Sketch* part = ExtractMarkedToSketch(s, kItemSelected, 1, 1);
  if (part == nullptr) return -1;
  int32_t item = AddSubsketchObj(s, part);
  if (item < 0) {
    DisposeSketch(part);
    return -1;
  }
  return item;
}

// Stand-ins until the object commands land: nothing changes.
void UngroupSelectedObjs(Sketch*, int32_t) {}
void ReorderSelectedObjs(Sketch*, int32_t) {}
