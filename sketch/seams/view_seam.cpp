// Headless stand-in of the sketch view: the sketch windows a shell or a
// test made known, and bounds from the records' own geometry.
#include "sketch/seams/view_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/sketch_file_seam.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Sketch windows the shell or a test made known, with their sketches.
struct WindowEntry {
  void* window;
  Sketch* sketch;
};
WindowEntry g_windows[16] = {};
void* g_window = nullptr;

WindowEntry* Entry(void* window, bool add) {
  if (!window) return nullptr;
  for (auto& e : g_windows)
    if (e.window == window) return &e;
  if (!add) return nullptr;
  for (auto& e : g_windows)
    if (!e.window) {
      e.window = window;
      e.sketch = nullptr;
      return &e;
    }
  return nullptr;
}
}  // namespace

void* GetSketchWindow() { return g_window; }
Sketch* GetWindowSketch(void* window) {
  WindowEntry* e = Entry(window, false);
  return e ? e->sketch : nullptr;
}
void SetWindowSketch(void* window, Sketch* sketch) {
  if (WindowEntry* e = Entry(window, true)) e->sketch = sketch;
}
void ActivateSketchWindow(void* window) {
  if (Entry(window, false)) g_window = window;
}
void SetSgroupUpdateFlag() {}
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

int32_t AddSmallDefaultFont() {
  SkFontSpec f;
  GetDefaultFontSpec(&f);
  f.size = f.size * 3 / 4;
  int32_t n = AddFontToTable(f);
  return n < 0 ? 0 : n;
}

int SegmentIntersection(SkPoint a1, SkPoint a2, SkPoint b1, SkPoint b2, SkPoint* out) {
  int64_t dax = a2.x - int64_t{a1.x}, day = a2.y - int64_t{a1.y};
  int64_t dbx = b2.x - int64_t{b1.x}, dby = b2.y - int64_t{b1.y};
  int64_t wx = b1.x - int64_t{a1.x}, wy = b1.y - int64_t{a1.y};
  int64_t den = dax * dby - day * dbx;
  if (den == 0) return 0;
  // Each parameter in thousandths; numerator and denominator are halved
  // together until the numerator times 1000 stays in 32 bits.
  auto perMille = [](int64_t num, int64_t d, int64_t* l) {
    while (std::llabs(num) > 2147483) {
      num /= 2;
      d /= 2;
    }
    if (d == 0) return false;
    *l = num * 1000 / d;
    return true;
  };
  int64_t lb = 0, la = 0;
  if (!perMille(wx * day - wy * dax, den, &lb) || !perMille(wx * dby - wy * dbx, den, &la)) return 0;
  if (lb <= 0 || lb >= 1000 || la <= 0 || la >= 1000) return 0;
  if (out) {
    out->x = static_cast<int32_t>(b1.x + dbx * lb / 1000);
    out->y = static_cast<int32_t>(b1.y + dby * lb / 1000);
  }
  return 1;
}

double VectorAngle(SkPoint a, SkPoint b) {
  double t = std::atan2(static_cast<double>(a.y) - b.y, static_cast<double>(b.x) - a.x);
  return t < 0 ? t + 6.283185308 : t;
}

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

int IsBondCenterMarked(Sketch*, int32_t) { return 0; }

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

void StubSetSketchWindow(void* window, Sketch* sketch) {
  if (!window) {
    for (auto& e : g_windows) e = {nullptr, nullptr};
    g_window = nullptr;
    return;
  }
  SetWindowSketch(window, sketch);
  g_window = window;
}
