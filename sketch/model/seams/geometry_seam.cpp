// Stand-in of the per-item geometry: moves positions and rectangles by
// offsets; transforms, rescaling and attribute scaling are left to the
// transforms and scaling code.
#include "sketch/model/seams/geometry_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

namespace {
// Moves, copies and mirrors the stored geometry of single items by direct arithmetic on their
// records. MoveObjReal handles fractional atom positions itself and passes other items to MoveObj,
// which recurses into the child sketches of group types. Transforming and scaling do nothing here.
void Offset(SkRect* r, int32_t dx, int32_t dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}
}  // namespace

void MoveObj(Sketch* s, int32_t item, int32_t dx, int32_t dy) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  Offset(&h->bounds, dx, dy);
  int32_t t = SkType(s, item);
  switch (t) {
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, item);
      a->xInt += dx;
      a->yInt += dy;
      return;
    }
    // For these types the four type words are two x, y pairs, so they move along with the bounds.
    case kObjRect: case kObjEllipse: case kObjLine: case kObjRxnArrow:
      h->typeWords[0] += dx;
      h->typeWords[1] += dy;
      h->typeWords[2] += dx;
      h->typeWords[3] += dy;
      break;
    default:
      break;
  }
  // The types filtered out here do not go on to the graphic-record fields used below.
  if (t >= kObjFirst3D || t == kObjBond || t == kObjSgroup || t == kObjDataSgroup) return;
  auto* g = SkRec<SkGraphicRec>(s, item);
  Offset(&g->geom, dx, dy);
  Offset(&g->labelBox, dx, dy);
  // Only these container types carry their child's items along; the offset is the same at each
  // level.
  if (g->child && (t == kObjSubsketch || t == kObjMolGroup || t == kObjSchemeGroup ||
                   t == kObjRGroupGroup))
    for (int32_t i = 0; i < g->child->itemCount; ++i) MoveObj(g->child, i, dx, dy);
}

// Atoms keep the fraction by joining, adding and splitting again. Other items move by whole units
// cut toward zero, so 0.9 does not move them at all.
void MoveObjReal(Sketch* s, int32_t item, double dx, double dy) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  if (SkType(s, item) == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, item);
    double x = SkJoinCoord(a->xInt, a->xFrac) + dx;
    double y = SkJoinCoord(a->yInt, a->yFrac) + dy;
    SkSplitCoord(x, &a->xInt, &a->xFrac);
    SkSplitCoord(y, &a->yInt, &a->yFrac);
    return;
  }
  MoveObj(s, item, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

void TransformObj(Sketch*, int32_t, const void*) {}
void ScaleObjRect(Sketch*, int32_t, const void*) {}

// Pairs the items by equal index and copies only when their types match and both have records.
// Atoms also get their coordinates with the fractions.
void CopyObjGeometry(Sketch* s, int32_t item, Sketch* src) {
  if (!SkValidItem(s, item) || !SkValidItem(src, item)) return;
  if (SkType(s, item) != SkType(src, item) || !s->items[item].rec || !src->items[item].rec) return;
  SkObjHeader* d = SkHeader(s, item);
  SkObjHeader* o = SkHeader(src, item);
  d->bounds = o->bounds;
  for (int k = 0; k < 4; ++k) d->typeWords[k] = o->typeWords[k];
  if (SkType(s, item) == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, item);
    auto* b = SkRec<SkAtom>(src, item);
    a->xInt = b->xInt; a->yInt = b->yInt; a->zInt = b->zInt;
    a->xFrac = b->xFrac; a->yFrac = b->yFrac; a->zFrac = b->zFrac;
  }
}

void ScaleObjAttributes(Sketch*, int32_t, double) {}

// Only atoms are mirrored. The distance to the axis is reversed: with p.x at 100, an x of 130
// becomes 70. A nonzero vertical changes y instead of x.
void MirrorObj(Sketch* s, int32_t item, const SkPoint& p, int vertical) {
  if (!SkValidItem(s, item) || SkType(s, item) != kObjAtom) return;
  auto* a = SkRec<SkAtom>(s, item);
  if (vertical)
    a->yInt = 2 * p.y - a->yInt;
  else
    a->xInt = 2 * p.x - a->xInt;
}
