// Reaction layout. The variant run behind the readers' flag differs in a
// few points: its product list starts at record 1, wide components turn a
// quarter when there are more than five, and products are placed from the
// first listed one.
#include "reaction/rxtype32/reaction_layout.h"

#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rxtype {

namespace {

// Rewrites the coordinates of the current reaction's molecules in place until they form one row
// ready for drawing. Each molecule is first scaled and centred on the origin, then shrunk towards
// a common bond length, then shifted along x, and at the end the whole row is scaled and centred
// together. The shifts rely on two things the earlier steps provide: every molecule sits at the
// origin, and its xextent holds its current width. Both public entry routes end in the same
// routine and differ in its last argument.
constexpr float kSize = 200.0f;
constexpr float kFloor = 5.0f;
constexpr float kCap = 25.0f;
// Start value for the search of the smallest mean bond length; when no molecule supplies one, the
// cap of 25 takes its place.
constexpr float kNone = 9999.0f;
constexpr float kArrowGap = 30.0f;
constexpr float kTerminalWeight = 1.5f;

bool g_flag = false;

struct Box {
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  // Until the first point arrives the zero limits mean nothing; without this flag the origin would
  // count as part of every box.
  bool any = false;
  void add(float x, float y) {
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
      return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

int atomsOf(const RxMolRecord* m) { return std::clamp<int>(m->natoms, 0, 299); }

// The centre is taken off before scaling, so the point (cx, cy) lands on the origin. The extents
// shrink with the coordinates because the row spacing is worked out from them.
void transform(RxMolRecord* m, float s, float cx, float cy) {
  for (int a = 1; a <= atomsOf(m); ++a) {
    m->acoor[0][a] = s * (m->acoor[0][a] - cx);
    m->acoor[1][a] = s * (m->acoor[1][a] - cy);
  }
  m->xextent *= s;
  m->yextent *= s;
}

void shift(RxMolRecord* m, float dx) {
  for (int a = 1; a <= atomsOf(m); ++a) m->acoor[0][a] += dx;
}

// Fits the molecule into a 200 by 200 square without distorting it: a width of 4 and a height of 2
// give factors 50 and 100, and the smaller one makes it 200 by 100. A flat molecule uses the
// factor of its other direction, a single point keeps factor 1.
void normalise(RxMolRecord* m) {
  Box b;
  for (int a = 1; a <= atomsOf(m); ++a) b.add(m->acoor[0][a], m->acoor[1][a]);
  if (!b.any) return;
  float w = b.maxX - b.minX, h = b.maxY - b.minY;
  m->xextent = w;
  m->yextent = h;
  float sx = w != 0.0f ? kSize / w : 0.0f;
  float sy = h != 0.0f ? kSize / h : 0.0f;
  if (w == 0.0f) sx = sy;
  if (h == 0.0f) sy = sx;
  if (w == 0.0f && h == 0.0f) sx = sy = 1.0f;
  transform(m, std::min(sx, sy), b.minX + w / 2.0f, b.minY + h / 2.0f);
}

float distance(const RxMolRecord* m, int a, int b) {
  float dx = m->acoor[0][a] - m->acoor[0][b], dy = m->acoor[1][a] - m->acoor[1][b];
  return std::sqrt(dx * dx + dy * dy);
}

int rowsOf(const RxMolRecord* m, int a) {
  return (m->bfirst[a] > 0 && m->blast[a] >= m->bfirst[a]) ? m->blast[a] - m->bfirst[a] + 1 : 0;
}

float meanBond(const RxMolRecord* m) {
  int n = atomsOf(m);
  float mean = n >= 2 ? distance(m, 1, 2) : 0.0f;
  if (m->nbonds < 1) return mean;
  float sum = 0.0f;
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (m->bfirst[i] <= 0) continue;
    for (int r = m->bfirst[i]; r <= m->blast[i] && r <= m->nbonds; ++r) {
      int t = m->blist[1][r];
      // A bond is counted from its higher-numbered atom only. Leaving the loop here needs the
      // neighbours of an atom to be listed in ascending order.
      if (t >= i) break;
      if (t < 1 || m->blist[2][r] == 9) continue;
      float len = distance(m, i, t);
      if (rowsOf(m, i) == 1 || rowsOf(m, t) == 1) len *= kTerminalWeight;
      sum += len;
      ++count;
    }
  }
  return count > 0 ? sum / static_cast<float>(count) : mean;
}

int32_t layout(int32_t a, float& gap, float& position, bool copy) {
  if (a < 1) return 1;
  CurrentReaction& cur = current();
  if (!cur.rxn || !cur.mols) return 1;
  a = std::min<int32_t>(a, kComponents);
  std::vector<RxMolRecord*> comps, products;
  for (int32_t c = 0; c < a; ++c) comps.push_back(&cur.mols[c]);
  int np = std::clamp<int>(cur.rxn->nproduct, 0, 5);
  if (cur.rxn->products)
    for (int p = copy ? 1 : 0; p < np && p < 5; ++p) products.push_back(&cur.rxn->products[p]);
  std::vector<RxMolRecord*> all = comps;
  all.insert(all.end(), products.begin(), products.end());
  for (RxMolRecord* m : all) normalise(m);
  std::vector<float> means;
  float e = kNone;
  for (RxMolRecord* m : all) {
    means.push_back(meanBond(m));
    if (means.back() > kFloor) e = std::min(e, means.back());
  }
  // The target length is at most 25, and molecules are only shrunk to it: means of 40 and 20 give
  // 20, so the first is halved and the second stays.
  e = std::min(e, kCap);
  for (size_t i = 0; i < all.size(); ++i)
    if (means[i] > e) transform(all[i], e / means[i], 0.0f, 0.0f);
  if (copy && a > 5) {
    for (RxMolRecord* m : all) {
      if (m->ncomp >= 2 || m->xextent <= m->yextent) continue;
      for (int i = 1; i <= atomsOf(m); ++i) {
        float x = m->acoor[0][i];
        m->acoor[0][i] = m->acoor[1][i];
        m->acoor[1][i] = -x;
      }
      std::swap(m->xextent, m->yextent);
    }
    layoutPause();
  }
  // The arrow takes x from 0 to 30. With e = 25 and a width of 100, component 0 is centred at 105
  // and starts at 55, one e beyond the arrow.
  float c0 = comps[0]->xextent / 2.0f + kArrowGap + e;
  shift(comps[0], c0);
  float c = c0;
  if (!copy) {
    for (size_t f = 1; f < products.size(); ++f) {
      c += products[f - 1]->xextent / 2.0f + products[f]->xextent / 2.0f + 2.0f * e;
      shift(products[f], c);
    }
  } else {
    for (size_t f = 0; f < products.size(); ++f) {
      if (f == 0)
        c = c0 + products[0]->xextent / 2.0f + e;
      else
        c += products[f]->xextent / 2.0f + products[f - 1]->xextent / 2.0f + 2.0f * e;
      shift(products[f], c);
    }
  }
  // The other components go left of the origin: with e = 25 and a width of 100, component 1 is
  // centred at -75 and ends at -25.
  for (int32_t f = 1; f < a; ++f) {
    c = f == 1 ? comps[1]->xextent / 2.0f + e
               : c + comps[f - 1]->xextent / 2.0f + comps[f]->xextent / 2.0f + 2.0f * e;
    shift(comps[f], -c);
  }
  Box box;
  for (RxMolRecord* m : all)
    for (int i = 1; i <= atomsOf(m); ++i) box.add(m->acoor[0][i], m->acoor[1][i]);
  float width = box.maxX - box.minX, height = box.maxY - box.minY;
  float cx = box.minX + width / 2.0f, cy = box.minY + height / 2.0f;
  float w = width != 0.0f ? 10.0f / width : 1.0f;
  if (a == 1) w /= 2.0f;
  float h = height != 0.0f ? 4.0f / height : 1.0f;
  // The limit of 1 keeps small pictures from being enlarged. A row 400 wide and 100 high gives
  // 0.025 and 0.04, so 0.025 is used and the arrow gap becomes 0.75.
  float v = std::min({w, h, 1.0f});
  for (RxMolRecord* m : all) transform(m, v, cx, cy);
  gap = kArrowGap * v;
  // This is where x = 0, the start of the arrow, ends up after the final transform.
  position = -cx * v;
  return 0;
}

}  // namespace

int32_t layoutReaction(int32_t a, float& arrowGap, float& arrowPosition) {
  return layout(a, arrowGap, arrowPosition, false);
}

int32_t layoutCurrent(int32_t a) {
  float gap = 0, position = 0;
  return layoutReaction(a, gap, position);
}

void setLayoutFlag(bool on) { g_flag = on; }

int16_t layoutIfFlagged(int16_t a) {
  if (!g_flag) return 0;
  float gap = 0, position = 0;
  return static_cast<int16_t>(layout(a, gap, position, true));
}

}  // namespace rxtype
