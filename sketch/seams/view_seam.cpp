// Headless stand-in of the sketch view: bounds from the records' own
// geometry.
#include "sketch/seams/view_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/pending_chemsgroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t GetDefaultFontIndex() { return 0; }
int32_t GetSelectionHandleSize() { return 3; }
double GetStdBondLength() { return 198.4248; }

void GetDefaultLabelExtent(const char* text, int32_t* width, int32_t* height) {
  // Without font metrics a character counts as 60 units wide, 120 high.
  int32_t n = 0;
  while (text && text[n]) ++n;
  if (width) *width = 60 * n;
  if (height) *height = 120;
}

int32_t GetStdBondLengthInt() { return static_cast<int32_t>(GetStdBondLength()); }

int32_t FreeClockPositionOfAtom(Sketch* s, int32_t atom) {
  if (!SkValidItem(s, atom) || SkType(s, atom) != kObjAtom || !s->items[atom].rec) return 3;
  auto* a = SkRec<SkAtom>(s, atom);
  SkPoint p = {a->xInt, a->yInt};
  std::vector<double> angles;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bd = SkAtomBondList(SkRec<SkAtom>(s, atom))[k];
    if (!SkValidItem(s, bd) || SkType(s, bd) != kObjBond) continue;
    auto* b = SkRec<SkBond>(s, bd);
    int32_t o = b->atom1 == atom ? b->atom2 : b->atom1;
    if (!SkValidItem(s, o) || SkType(s, o) != kObjAtom) continue;
    auto* oa = SkRec<SkAtom>(s, o);
    angles.push_back(VectorAngle(p, {oa->xInt, oa->yInt}));
  }
  if (angles.empty()) return 3;
  std::sort(angles.begin(), angles.end());
  double best = -1, mid = 0;
  for (size_t k = 0; k < angles.size(); ++k) {
    double from = angles[k];
    double to = k + 1 < angles.size() ? angles[k + 1] : angles[0] + 6.283185308;
    if (to - from > best) {
      best = to - from;
      mid = (from + to) / 2;
    }
  }
  // Clock hours run clockwise from 12 at the top, 30 degrees each.
  double deg = 90 - mid * 360 / 6.283185308;
  int32_t hour = static_cast<int32_t>(std::lround(deg / 30)) % 12;
  if (hour <= 0) hour += 12;
  return hour;
}

void CalcObjectBounds(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  switch (SkType(s, item)) {
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, item);
      h->bounds = {a->xInt, a->yInt, a->xInt, a->yInt};
      break;
    }
    case kObjBond: {
      auto* b = SkRec<SkBond>(s, item);
      if (SkValidItem(s, b->atom1) && SkValidItem(s, b->atom2) &&
          SkType(s, b->atom1) == kObjAtom && SkType(s, b->atom2) == kObjAtom) {
        auto* a1 = SkRec<SkAtom>(s, b->atom1);
        auto* a2 = SkRec<SkAtom>(s, b->atom2);
        h->bounds = SkNormalRect({a1->xInt, a1->yInt, a2->xInt, a2->yInt});
      }
      break;
    }
    case kObjRect: case kObjEllipse: case kObjLine: case kObjRxnArrow: {
      h->bounds = SkNormalRect({h->typeWords[0], h->typeWords[1], h->typeWords[2], h->typeWords[3]});
      break;
    }
    case kObjRoundRect: case kObjArc: case kObjChiral: case kObjRLogic: case kObjBracketRect:
    case kObjCircArc:
      h->bounds = SkNormalRect(SkRec<SkGraphicRec>(s, item)->geom);
      break;
    case kObjRxnPlus: case kObjRGroupLabel:
      h->bounds = SkNormalRect(SkRec<SkGraphicRec>(s, item)->labelBox);
      break;
    case kObjSubsketch: case kObjMolGroup: case kObjSchemeGroup: case kObjRGroupGroup: {
      Sketch* c = SkRec<SkGraphicRec>(s, item)->child;
      if (!c) break;
      bool any = false;
      SkRect u = {0, 0, 0, 0};
      for (int32_t i = 0; i < c->itemCount; ++i) {
        if (c->items[i].flags & kItemDeleted || !c->items[i].rec) continue;
        if (c->items[i].flags & kItemBoundsDirty) CalcObjectBounds(c, i);
        SkRect r = SkHeader(c, i)->bounds;
        u = any ? SkUnionRect(u, r) : r;
        any = true;
      }
      if (any) h->bounds = u;
      break;
    }
    default:
      break;
  }
  s->items[item].flags &= ~kItemBoundsDirty;
}
