// Reaction scheme recognition: preparing the scope, seeding the chain from
// the stored attachments, the linking passes, orienting, the completeness
// test, the layout warnings and the marks.
#include "sketch/reactions/reaction_scheme.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_types.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/scheme_geometry.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// Status bit that stays inside the recognition: the level had an arrow candidate, but nothing
// could be linked to it. AnalyzeReaction uses it to answer kRxnUninterpreted instead of
// kRxnNoArrow and strips it from the status it returns.
constexpr int32_t kInternalNoLink = 0x200;

// The component rectangles of the scope's molecule groups and no-structure
// boxes, per sketch level.
struct Scope {
  uint32_t filter;
  uint32_t bit;  // scratch flag marking the scope
  // Indexed by item number. An entry stays the zero rectangle when the item is not eligible for a
  // chain, or is a group with nothing in scope.
  std::unordered_map<Sketch*, std::vector<SkRect>> rects;

  // The live test comes first, so the flags are read only for an index that names a chain object.
  bool In(Sketch* s, int32_t i) const { return IsLiveChainObj(s, i) && (s->items[i].flags & bit); }
  SkRect Rect(Sketch* s, int32_t i) const {
    // Bounds are measured here only for a level that was never prepared, or an index beyond the
    // item count at preparation.
    auto it = rects.find(s);
    if (it != rects.end() && i >= 0 && static_cast<size_t>(i) < it->second.size()) return it->second[i];
    SkRect r;
    GetObjBounds(s, i, &r);
    return SkNormalRect(r);
  }
};


bool Passes(Sketch* s, int32_t i, uint32_t f) { return SkPassesFilter(s->items[i].flags, f); }

bool ContentPasses(Sketch* c, uint32_t f) { return ContentPassesFilter(c, f); }

// The union of the in-scope content of a group's child sketch.
bool ContentRect(Sketch* c, uint32_t f, SkRect* out, bool* chem) {
  // A nested group that passes the filter is taken whole with its bounding box; one that does not
  // is searched for passing content. With no content the answer is false and *out keeps its old
  // value.
  bool any = false;
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!IsLiveItem(c, k)) continue;
    int32_t t = c->items[k].type;
    SkRect r;
    bool take = false;
    if (t == kObjMolGroup) {
      if (Passes(c, k, f)) {
        GetObjBoundingBox(c, k, &r);
        take = true;
      } else {
        take = ContentRect(GetObjChildSketch(c, k), f, &r, chem);
      }
    } else if (Passes(c, k, f)) {
      GetObjBoundingBox(c, k, &r);
      take = true;
      // Set only by an atom or bond that passes on its own. A nested group taken whole does not
      // set it, and the caller inflates the rectangle only when it is set.
      if (t == kObjAtom || t == kObjBond) *chem = true;
    }
    if (!take) continue;
    r = SkNormalRect(r);
    *out = any ? SkUnionRect(*out, r) : r;
    any = true;
  }
  return any;
}

// A molecule group from which the chain links lead to an R-group
// identifier belongs to an R-group definition.
bool ReachesRGroupLabel(Sketch* s, int32_t g) {
  for (int32_t x : CollectChain(s, g))
    if (s->items[x].type == kObjRGroupLabel) return true;
  return false;
}

// Items failing this test keep their links through PrepareReactionScope and never get the scope
// bit as chain members, so the linking passes leave R-group definitions alone.
bool ChainEligible(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  if (!IsChainObjType(t) || t == kObjRGroupLabel) return false;
  if (t == kObjMolGroup && (GetMolType(s, i) == kMolTypeChain || ReachesRGroupLabel(s, i))) return false;
  return true;
}

// Resets one level and those below it for a fresh reading: clears the links of every eligible item
// whether or not it passes the filter, measures the rectangles and sets the scope bit.
void PrepareReactionScope(Sketch* s, uint32_t f, Scope& sc) {
  // The recursion below adds entries to the same map. The reference stays valid because
  // unordered_map does not move its elements when it grows.
  std::vector<SkRect>& rects = sc.rects[s];
  rects.assign(static_cast<size_t>(s->itemCount), SkRect{0, 0, 0, 0});
  // Eligibility is decided before any link is cleared: the R-group test
  // walks the links.
  std::vector<char> eligible(static_cast<size_t>(s->itemCount), 0);
  for (int32_t i = 0; i < s->itemCount; ++i) eligible[i] = IsLiveItem(s, i) && ChainEligible(s, i);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    int32_t t = s->items[i].type;
    bool in = false;
    if (eligible[i]) {
      SetObjLink(s, i, 1, -1);
      SetObjLink(s, i, 2, -1);
      if (t != kObjMolGroup && t != kObjNoStruct) {
        // Wrap marks and the reaction arrow type are results of an earlier reading. The arrow gets
        // its type back from a stored attachment or from IsReactionComplete.
        SetChainWrapMark(s, i, 0);
        if (t == kObjRxnArrow) s->items[i].type = kObjLine;
      }
    }
    if (t == kObjSubsketch) {
      in = Passes(s, i, f);
      // A subsketch that passes brings in all its content, hence filter 0; otherwise its items
      // have to pass the filter themselves.
      if (Sketch* c = GetObjChildSketch(s, i)) PrepareReactionScope(c, in ? 0 : f, sc);
      in = in || ContentPasses(GetObjChildSketch(s, i), f);
    } else if (t == kObjMolGroup && eligible[i]) {
      SkRect r;
      if (Passes(s, i, f)) {
        GetObjBoundingBox(s, i, &r);
        rects[i] = SkNormalRect(r);
        in = true;
      } else {
        bool chem = false;
        r = {0, 0, 0, 0};
        // A group that does not pass can still be in scope through selected content, and then its
        // rectangle covers only that content.
        if (ContentRect(GetObjChildSketch(s, i), f, &r, &chem)) {
          if (chem) InflateByHandle(&r);
          rects[i] = r;
          in = true;
        }
      }
    } else if (eligible[i]) {
      in = Passes(s, i, f);
      SkRect r;
      GetObjBoundingBox(s, i, &r);
      rects[i] = SkNormalRect(r);
    }
    // The bit is written both ways for each live item, so a value left by an earlier use of the
    // scratch flag cannot bring an item into scope.
    if (in) s->items[i].flags |= sc.bit;
    else s->items[i].flags &= ~sc.bit;
  }
}

// ---------------------------------------------------------------- chains

bool InChain(const std::vector<int32_t>& chain, int32_t x) {
  for (int32_t c : chain)
    if (c == x) return true;
  return false;
}

// Position 1 is preferred over position 2, and 0 means both are taken. Callers test for 0 before
// using the result as a position, unless the item came from a search for free ends.
int32_t FirstEmptyLink(Sketch* s, int32_t i) {
  if (GetObjLink(s, i, 1) < 0) return 1;
  if (GetObjLink(s, i, 2) < 0) return 2;
  return 0;
}

// Joins two items through their first empty links.
void LinkBoth(Sketch* s, int32_t a, int32_t pa, int32_t b) {
  // Either both directions are written or neither is, so a full item on one side cannot leave a
  // one-way link.
  int32_t pb = FirstEmptyLink(s, b);
  if (pa == 0 || pb == 0) return;
  SetObjLink(s, a, pa, b);
  SetObjLink(s, b, pb, a);
}

// The ends of the run of consecutive components through c that still
// have an empty link.
std::vector<int32_t> FreeRunEnds(Sketch* s, int32_t c) {
  // Only components are walked, so a plus sign or arrow ends the run. In the chain plus, A, B with
  // nothing after B, A has both links taken and B has one empty, so the result is B alone.
  std::vector<int32_t> ends;
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  seen[c] = 1;
  for (int dir = 1; dir <= 2; ++dir) {
    int32_t end = WalkChainWhile(s, c, dir, seen, [s](int32_t x) { return IsComponentObj(s, x) != 0; },
                                 [](int32_t) {});
    // Both walks can stop at the same item, as for a component with no component beside it; it is
    // listed once.
    if (FirstEmptyLink(s, end) && (ends.empty() || ends[0] != end)) ends.push_back(end);
  }
  return ends;
}

// The free run end nearest to a point, -1 when the run has none.
int32_t NearestFreeEnd(Sketch* s, const Scope& sc, int32_t c, SkPoint p) {
  // Each end is measured by its rectangle, and on a tie the first one found stays.
  int32_t best = -1;
  int64_t bestD = 0;
  for (int32_t e : FreeRunEnds(s, c)) {
    int64_t d = PointRectDistance(p, sc.Rect(s, e));
    if (best < 0 || d < bestD) {
      best = e;
      bestD = d;
    }
  }
  return best;
}

// A component's distance for the linking passes: for a group the content
// distance, else (or without content) none.
bool ComponentDist(Sketch* s, const Scope& sc, int32_t c, SkPoint p, int64_t* d) {
  if (s->items[c].type == kObjNoStruct) {
    *d = PointRectDistance(p, sc.Rect(s, c));
    return true;
  }
  // A group that passes the filter is measured with all its content, any other group only with the
  // content that passes.
  uint32_t f = Passes(s, c, sc.filter) ? 0 : sc.filter;
  return ComponentDistance(s, c, p, f, d);
}

// ------------------------------------------------------------ orienting

// Orients every arrow's chain so that position 1 points towards the
// reactants; answers whether some arrow has a link.
bool NormalizeArrowChains(Sketch* s, const Scope& sc, int32_t* w) {
  // Walks outwards from each arrow, first on side 1, then on side 2. Afterwards each walked item's
  // link on that side leads away from the arrow and its other link leads back.
  int32_t linked = 0;
  for (int32_t a = 0; a < s->itemCount; ++a) {
    if (!sc.In(s, a) || !IsReactionArrowCandidate(s, a)) continue;
    if (GetObjLink(s, a, 1) < 0 && GetObjLink(s, a, 2) < 0) continue;
    ++linked;
    // Shared by both sides of the arrow, so a chain that leaves on side 1 and returns on side 2 is
    // noticed.
    std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
    seen[a] = 1;
    for (int32_t side = 1; side <= 2; ++side) {
      int32_t prev = a;
      int32_t cur = GetObjLink(s, a, side);
      while (IsLiveChainObj(s, cur) && !seen[cur]) {
        seen[cur] = 1;
        if (IsReactionArrowCandidate(s, cur)) {
          *w |= kRxnMultistep;
          break;
        }
        // The link that should lead away points back, so the two are swapped. On side 1 of arrow
        // 5, an item with links (5, -1) becomes (-1, 5). A repeated call finds nothing to swap,
        // which lets the build normalize after each pass.
        if (GetObjLink(s, cur, side) == prev) {
          int32_t l1 = GetObjLink(s, cur, 1), l2 = GetObjLink(s, cur, 2);
          SetObjLink(s, cur, 1, l2);
          SetObjLink(s, cur, 2, l1);
        }
        prev = cur;
        cur = GetObjLink(s, cur, side);
      }
      // Back at an item already walked: the stored attachments of a
      // damaged file run in a circle, which no drawing can mean.
      if (IsLiveChainObj(s, cur) && seen[cur] && cur != prev) *w |= kRxnUninterpreted;
    }
  }
  // Two linked arrows count as multistep even when their chains never meet.
  if (linked > 1) *w |= kRxnMultistep;
  return linked > 0;
}

// Every arrow candidate linked, every component and plus sign reaching an
// arrow, every plus sign linked on both sides. When all reach the same
// arrow it becomes the reaction arrow.
bool IsReactionComplete(Sketch* s, const Scope& sc) {
  // The arrow that all chains share: -2 before the first one is found, -1 once two chains reach
  // different arrows. With -1 the level can still be complete, but no arrow is promoted.
  int32_t common = -2;
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!sc.In(s, i)) continue;
    bool arrow = IsReactionArrowCandidate(s, i) != 0;
    bool plus = IsChainPlusSign(s, i) != 0;
    bool comp = IsComponentObj(s, i) != 0;
    if (arrow && GetObjLink(s, i, 1) < 0 && GetObjLink(s, i, 2) < 0) return false;
    if (plus && (GetObjLink(s, i, 1) < 0 || GetObjLink(s, i, 2) < 0)) return false;
    if (!plus && !comp) continue;
    any = true;
    int32_t found = -1;
    // The first arrow met in the chain decides. A component whose chain holds no arrow makes the
    // whole level incomplete.
    for (int32_t x : CollectChain(s, i))
      if (IsReactionArrowCandidate(s, x)) {
        found = x;
        break;
      }
    if (found < 0) return false;
    if (common == -2) common = found;
    else if (common != found) common = -1;
  }
  if (any && common >= 0) s->items[common].type = kObjRxnArrow;
  return true;
}

// -------------------------------------------------------- proximity pass

void ArrowRegion(SkPoint p, SkPoint q, int32_t d, POINT out[4]) {
  // Builds the search area beyond arrow end P, facing away from Q. With d = 20, P = (100, 0) and Q
  // = (0, 0), half is 15 and the shift is 60, so the area runs from x 100 to 160 and 15 to each
  // side.
  POINT P{p.x, p.y}, Q{q.x, q.y};
  int32_t half = 3 * d / 4;
  // Perpendicular corners at P, then moved 3d away from the arrow.
  POINT c1, c2, f1, f2;
  PointPerpendicularToLine(P, half, Q, &c1);
  PointPerpendicularToLine(P, -half, Q, &c2);
  int32_t dx = p.x - q.x, dy = p.y - q.y;
  double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  int32_t ox = len > 0 ? static_cast<int32_t>(std::lround(dx / len * 3 * d)) : 0;
  int32_t oy = len > 0 ? static_cast<int32_t>(std::lround(dy / len * 3 * d)) : 0;
  f1 = POINT{c1.x + ox, c1.y + oy};
  f2 = POINT{c2.x + ox, c2.y + oy};
  // The corners go round the outline in order; listing c2 before f2 would make the sides cross.
  out[0] = c1;
  out[1] = f1;
  out[2] = f2;
  out[3] = c2;
}

// Position 1 is searched from the tail and position 2 from the head, so the link position already
// tells reactants from products. A position that finds nothing does not stop the other one from
// being tried.
void LinkArrowByProximity(Sketch* s, const Scope& sc, int32_t a, int32_t d) {
  for (int32_t pos = 1; pos <= 2; ++pos) {
    if (GetObjLink(s, a, 1) >= 0 && GetObjLink(s, a, 2) >= 0) return;
    if (GetObjLink(s, a, pos) >= 0) continue;
    SkPoint p, q;
    GetArrowEndPoint(s, a, pos == 2, &p);
    GetArrowEndPoint(s, a, pos == 1, &q);
    if (p.x == q.x && p.y == q.y) return;
    POINT region[4];
    ArrowRegion(p, q, d, region);
    // Collected again for each position, so a component joined at the tail is not joined to the
    // head as well, which would close the chain into a circle.
    std::vector<int32_t> chain = CollectChain(s, a);
    int32_t best = -1;
    int64_t bestD = 0;
    for (int32_t c = 0; c < s->itemCount; ++c) {
      if (!sc.In(s, c) || !IsComponentObj(s, c) || InChain(chain, c)) continue;
      if (FreeRunEnds(s, c).empty()) continue;
      if (!RectOverlapsQuad(sc.Rect(s, c), region)) continue;
      int64_t dist;
      // A group without measurable content still competes here by its rectangle, whereas the plus
      // sign pass skips it.
      if (!ComponentDist(s, sc, c, p, &dist)) dist = PointRectDistance(p, sc.Rect(s, c));
      if (best < 0 || dist < bestD) {
        best = c;
        bestD = dist;
      }
    }
    if (best < 0) continue;
    // The nearest component only selects the run. The link goes to the run's nearest free end,
    // which may be another component, so links inside the run stay as they are.
    int32_t end = NearestFreeEnd(s, sc, best, p);
    if (end < 0) continue;
    int32_t pe = FirstEmptyLink(s, end);
    SetObjLink(s, a, pos, end);
    SetObjLink(s, end, pe, a);
  }
}

bool OppositeSides(int32_t a, int32_t b) {
  // The sides are bits: 1 right, 2 below, 4 left, 8 above. At least one argument must be a single
  // side; the other may combine two. For a = 1 and b = 6 (below and left) the answer is true, for
  // a = 3 and b = 12 it is false.
  auto single = [](int32_t v) { return v == 1 || v == 2 || v == 4 || v == 8; };
  auto opp = [](int32_t v) { return v == 1 ? 4 : v == 4 ? 1 : v == 2 ? 8 : 2; };
  return (single(a) && (b & opp(a))) || (single(b) && (a & opp(b)));
}

// The linked neighbour of an item with one link, -1 otherwise.
int32_t OnlyNeighbour(Sketch* s, int32_t i) {
  int32_t l1 = GetObjLink(s, i, 1), l2 = GetObjLink(s, i, 2);
  if ((l1 >= 0) == (l2 >= 0)) return -1;
  return l1 >= 0 ? l1 : l2;
}

void LinkPlusByProximity(Sketch* s, const Scope& sc, int32_t plus, int32_t d, bool loose) {
  // Each round fills one empty link, so a sign with no links can gain both neighbours in one call.
  // The second round works with the neighbour found in the first.
  for (int round = 0; round < 2; ++round) {
    int32_t pe = FirstEmptyLink(s, plus);
    if (pe == 0) return;
    SkPoint centre = RectCentre(sc.Rect(s, plus));
    int32_t linked = OnlyNeighbour(s, plus);
    int32_t linkedSide = -1;
    // With one neighbour known, a strict pass accepts only components on the opposite side, and
    // gives up when the neighbour's side is undetermined (0). A loose pass leaves linkedSide at
    // -1, which turns the side test off.
    if (!loose && linked >= 0) {
      linkedSide = GetSideOfComponent(s, plus, linked, d, sc.Rect(s, plus), sc.Rect(s, linked));
      if (linkedSide == 0) return;
    }
    std::vector<int32_t> chain = CollectChain(s, plus);
    int32_t best = -1;
    int64_t bestD = 0;
    for (int32_t c = 0; c < s->itemCount; ++c) {
      if (!sc.In(s, c) || !IsComponentObj(s, c) || InChain(chain, c)) continue;
      if (FreeRunEnds(s, c).empty()) continue;
      // Reach is three times d from the sign's centre to the rectangle. In the first pass d is
      // half a bond length, so the sign reaches one and a half bond lengths.
      if (PointRectDistance(centre, sc.Rect(s, c)) > 3 * static_cast<int64_t>(d)) continue;
      int64_t dist;
      if (!ComponentDist(s, sc, c, centre, &dist)) continue;
      if (linkedSide > 0) {
        int32_t side = GetSideOfComponent(s, plus, c, d, sc.Rect(s, plus), sc.Rect(s, c));
        if (!OppositeSides(side, linkedSide)) continue;
      }
      if (best < 0 || dist < bestD) {
        best = c;
        bestD = dist;
      }
    }
    // Nothing was linked in this round, so another round would see the same candidates and fail
    // too.
    if (best < 0) return;
    int32_t end = NearestFreeEnd(s, sc, best, centre);
    if (end < 0) return;
    LinkBoth(s, plus, pe, end);
  }
}

void LinkByProximity(Sketch* s, const Scope& sc, int32_t d, bool loose) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!sc.In(s, i)) continue;
    if (IsReactionArrowCandidate(s, i)) LinkArrowByProximity(s, sc, i, d);
    else if (IsChainPlusSign(s, i)) LinkPlusByProximity(s, sc, i, d, loose);
  }
}

// ---------------------------------------------------------- orphan pass

bool HoldsChargedAtom(Sketch* s, int32_t g) {
  // Searches nested groups as well and ignores the filter: a charge outside the selection counts
  // too.
  Sketch* c = GetObjChildSketch(s, g);
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!IsLiveItem(c, k)) continue;
    if (c->items[k].type == kObjAtom && SkRec<SkAtom>(c, k)->chg != 0) return true;
    if (c->items[k].type == kObjMolGroup && HoldsChargedAtom(c, k)) return true;
  }
  return false;
}

// The two ends of the chain through i (walking each way).
void ChainEnds(Sketch* s, int32_t i, int32_t ends[2]) {
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  seen[i] = 1;
  for (int dir = 1; dir <= 2; ++dir)
    ends[dir - 1] = WalkChainWhile(s, i, dir, seen, [](int32_t) { return true; }, [](int32_t) {});
}

void CollectInScopeAtoms(Sketch* c, uint32_t f, std::vector<SkPoint>& out) {
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!IsLiveItem(c, k)) continue;
    if (c->items[k].type == kObjAtom && Passes(c, k, f)) {
      auto* a = SkRec<SkAtom>(c, k);
      out.push_back({a->xInt, a->yInt});
    } else if (c->items[k].type == kObjMolGroup) {
      CollectInScopeAtoms(GetObjChildSketch(c, k), Passes(c, k, f) ? 0 : f, out);
    }
  }
}

// Joins a run of components that reaches no arrow to the nearest molecule group, either end to end
// or by inserting the run into the other group's chain. Answers true only when links were changed.
bool JoinOneOrphan(Sketch* s, const Scope& sc, int32_t g, int32_t d, bool chargedOnly) {
  if (GetMolType(s, g) == kMolTypeNesting || FreeRunEnds(s, g).empty()) return false;
  std::vector<int32_t> chain = CollectChain(s, g);
  // Stays true while the chain has neither plus signs nor no-structure boxes. Only such a chain
  // may be inserted between two linked neighbours further down.
  bool onlyGroups = true;
  for (int32_t x : chain) {
    if (IsReactionArrowCandidate(s, x)) return false;
    if (s->items[x].type != kObjMolGroup) onlyGroups = false;
  }
  int32_t ends[2];
  ChainEnds(s, g, ends);
  // A chain ending in a plus sign is not joined here; that sign still needs a component of its
  // own.
  if (!IsComponentObj(s, ends[0]) || !IsComponentObj(s, ends[1])) return false;
  if (chargedOnly && !HoldsChargedAtom(s, g)) return false;
  SkRect grown = sc.Rect(s, g);
  grown.left -= d;
  grown.top -= d;
  grown.right += d;
  grown.bottom += d;
  std::vector<SkPoint> atoms;
  CollectInScopeAtoms(GetObjChildSketch(s, g), Passes(s, g, sc.filter) ? 0 : sc.filter, atoms);
  int32_t best = -1;
  int64_t bestD = 0;
  for (int32_t c = 0; c < s->itemCount; ++c) {
    if (!sc.In(s, c) || s->items[c].type != kObjMolGroup || GetMolType(s, c) == kMolTypeNesting) continue;
    if (InChain(chain, c)) continue;
    // A candidate with no free end is kept only for a chain of groups alone, since inserting the
    // run is then the one way to join it.
    if (!onlyGroups && FreeRunEnds(s, c).empty()) continue;
    if (!RectsOverlap(sc.Rect(s, c), grown)) continue;
    if (chargedOnly && !HoldsChargedAtom(s, c)) continue;
    int64_t dist = -1;
    // The distance is the smallest from any in-scope atom of the orphan to the candidate. It stays
    // -1 without atoms or measurable content, and the candidate is then dropped.
    for (SkPoint p : atoms) {
      int64_t e;
      if (ComponentDist(s, sc, c, p, &e) && (dist < 0 || e < dist)) dist = e;
    }
    if (dist < 0) continue;
    if (best < 0 || dist < bestD) {
      best = c;
      bestD = dist;
    }
  }
  // The rectangle test above is only a coarse filter; this is the real limit. With d = 40 a
  // candidate further than 60 is refused.
  if (best < 0 || bestD > 3 * d / 2) return false;
  SkPoint centre = RectCentre(sc.Rect(s, best));
  int32_t mine = NearestFreeEnd(s, sc, g, centre);
  if (mine < 0) return false;
  int32_t theirs = NearestFreeEnd(s, sc, best, RectCentre(sc.Rect(s, g)));
  if (theirs >= 0) {
    LinkBoth(s, mine, FirstEmptyLink(s, mine), theirs);
    return true;
  }
  if (!onlyGroups) return false;
  // The candidate sits between plus signs or arrows: the orphan's run goes
  // in after it.
  std::vector<int32_t> runEnds = FreeRunEnds(s, g);
  int32_t first = runEnds[0];
  int32_t last = runEnds.size() > 1 ? runEnds[1] : runEnds[0];
  // Read before the next line overwrites it. The order best, next becomes best, first, last, next.
  int32_t next = GetObjLink(s, best, 2);
  SetObjLink(s, best, 2, first);
  SetObjLink(s, first, FirstEmptyLink(s, first), best);
  if (IsLiveChainObj(s, next)) {
    ReplaceObjLink(s, next, best, last);
    // For a run of one group, first and last are the same item. Its first empty link already went
    // to best, so this finds the second one for next.
    int32_t pl = FirstEmptyLink(s, last);
    if (pl) SetObjLink(s, last, pl, next);
  }
  return true;
}

void JoinOrphanGroups(Sketch* s, const Scope& sc, int32_t d, bool chargedOnly) {
  // Each join changes which run ends are free, so the sweep repeats until one joins nothing. The
  // limit on sweeps ends the loop in any case.
  for (int32_t sweep = 0; sweep <= s->itemCount; ++sweep) {
    bool joined = false;
    for (int32_t g = 0; g < s->itemCount; ++g)
      if (sc.In(s, g) && s->items[g].type == kObjMolGroup && JoinOneOrphan(s, sc, g, d, chargedOnly)) joined = true;
    if (!joined) return;
  }
}

// ------------------------------------------------------- line-wrap pass

// The union of the item and what its chain reaches without crossing a
// wrapped item.
SkRect LineRect(Sketch* s, const Scope& sc, int32_t i) {
  SkRect r = sc.Rect(s, i);
  // The starting item is always included, whatever its own wrap mark says; the mark is tested only
  // on items reached from it.
  std::vector<char> seen(static_cast<size_t>(s->itemCount), 0);
  seen[i] = 1;
  for (int dir = 1; dir <= 2; ++dir)
    WalkChainWhile(
        s, i, dir, seen, [s](int32_t x) { return GetChainWrapMark(s, x) == 0; },
        [&](int32_t x) { r = SkUnionRect(r, sc.Rect(s, x)); });
  return r;
}

bool IsFlatArrow(Sketch* s, int32_t a) {
  SkPoint p, q;
  GetArrowEndPoint(s, a, 0, &p);
  GetArrowEndPoint(s, a, 1, &q);
  // An arrow 100 wide is flat up to a height of 24 (96 < 100) but not at 25. An arrow of zero
  // length is not flat.
  return 4 * std::abs(q.y - p.y) < std::abs(q.x - p.x);
}

// Joins a plus sign or arrow with exactly one link to a component on the text line above or below.
// The side of the existing neighbour decides which: a neighbour on the right means the scheme
// continues from the line above, one on the left that it goes on below.
void LinkOneAcrossLines(Sketch* s, const Scope& sc, int32_t i, int32_t d) {
  int32_t neighbour = OnlyNeighbour(s, i);
  if (neighbour < 0) return;
  bool plus = IsChainPlusSign(s, i) != 0;
  SkRect own = sc.Rect(s, i);
  SkRect line = LineRect(s, sc, i);
  int32_t dir;
  SkPoint ref;
  if (plus) {
    dir = GetSideOfComponent(s, i, neighbour, d, own, sc.Rect(s, neighbour));
    ref = RectCentre(own);
  } else {
    SkPoint tail, head;
    GetArrowEndPoint(s, i, 0, &tail);
    GetArrowEndPoint(s, i, 1, &head);
    bool reactantEmpty = GetObjLink(s, i, 1) < 0;
    // The side of the linked end. For an arrow pointing right with only its reactants linked, the
    // neighbour is on the left, giving 4; with only its products linked it is 1.
    dir = (head.x > tail.x && reactantEmpty) || (head.x < tail.x && !reactantEmpty) ? 1 : 4;
    ref = reactantEmpty ? head : tail;
  }
  // The side is undetermined or a corner, so the direction from the item's centre to the centre of
  // its line stands in, along the larger of the two distances.
  if (dir != 1 && dir != 2 && dir != 4 && dir != 8) {
    SkPoint c = RectCentre(own), l = RectCentre(line);
    int32_t dx = l.x - c.x, dy = l.y - c.y;
    dir = std::abs(dx) > std::abs(dy) ? (dx > 0 ? 1 : 4) : (dy > 0 ? 2 : 8);
  }
  if (dir == 2 || dir == 8) return;
  std::vector<int32_t> chain = CollectChain(s, i);
  // Something on the free side of the same text line ends the search.
  for (int32_t k = 0; k < s->itemCount; ++k) {
    if (k == i || !sc.In(s, k)) continue;
    if (!IsComponentObj(s, k) && !IsChainPlusSign(s, k) && !IsReactionArrowCandidate(s, k)) continue;
    SkRect b = sc.Rect(s, k);
    if (b.top > ref.y || b.bottom < ref.y) continue;
    if ((dir == 1 && b.right < ref.x) || (dir == 4 && b.left > ref.x)) return;
  }
  // For dir 1 the band is the 3d above the line, for dir 4 the 3d below it. With d = 40 and a line
  // from y 100 to 200, the band is -20 to 100 or 200 to 320.
  int32_t bandTop = dir == 1 ? line.top - 3 * d : line.bottom;
  int32_t bandBottom = dir == 1 ? line.top : line.bottom + 3 * d;
  int32_t centreY = RectCentre(own).y;
  int32_t best = -1;
  for (int32_t c = 0; c < s->itemCount; ++c) {
    if (!sc.In(s, c) || !IsComponentObj(s, c) || InChain(chain, c)) continue;
    SkRect lr = LineRect(s, sc, c);
    if (lr.bottom < bandTop || lr.top > bandBottom) continue;
    // A candidate whose line spans the item's own centre height is on the same text line, not on a
    // neighbouring one.
    if (lr.top <= centreY && lr.bottom >= centreY) continue;
    std::vector<int32_t> ends = FreeRunEnds(s, c);
    if (ends.empty()) continue;
    SkRect cr = sc.Rect(s, c);
    if (best < 0) {
      best = c;
      continue;
    }
    SkRect br = sc.Rect(s, best);
    // Continuing from above takes the rightmost component, where that line ends; continuing below
    // takes the leftmost, where the next one starts.
    if ((dir == 1 && cr.right > br.right) || (dir == 4 && cr.left < br.left)) best = c;
  }
  if (best < 0) return;
  int32_t end = NearestFreeEnd(s, sc, best, ref);
  if (end < 0) return;
  LinkBoth(s, i, FirstEmptyLink(s, i), end);
  // The mark makes LineRect stop at this item, so later passes still see two separate lines, and
  // CheckLayoutLevel reports the link as an adjustment if it was not stored.
  SetChainWrapMark(s, i, 1);
}

void LinkAcrossLines(Sketch* s, const Scope& sc, int32_t d) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!sc.In(s, i)) continue;
    bool plus = IsChainPlusSign(s, i) != 0;
    // Steep arrows are left out because the search assumes text lines that run horizontally.
    if (!plus && !(IsReactionArrowCandidate(s, i) && IsFlatArrow(s, i))) continue;
    LinkOneAcrossLines(s, sc, i, d);
  }
}

// ----------------------------------------------------------- the build

int32_t ScopeBondLength(Sketch* s) {
  int32_t l = GetAverageBondLengthInt(s, 0);
  // Every search distance is a multiple of this length, so an average that is not positive is
  // replaced by the standard length.
  return l > 0 ? l : GetStdBondLengthInt();
}

// Links with growing distances and stops at the first complete reading, so that wide searches do
// not add links to a scheme already understood. With a bond length of 40 the distances are 20,
// then 40, 80, 120 in strict rounds and the same three again in loose ones.
bool BuildReactionChains(Sketch* s, const Scope& sc, int32_t* w) {
  int32_t L = ScopeBondLength(s);
  bool answer = false;
  LinkByProximity(s, sc, L / 2, false);
  answer = NormalizeArrowChains(s, sc, w);
  if (answer && IsReactionComplete(s, sc)) return true;
  bool complete = false;
  for (int k = 0; k < 6 && !complete; ++k) {
    int32_t d = L * (k % 3 + 1);
    bool loose = k >= 3;
    LinkByProximity(s, sc, d, loose);
    // The call stands before the || so that the chains are oriented even when answer is already
    // true.
    answer = NormalizeArrowChains(s, sc, w) || answer;
    if ((complete = IsReactionComplete(s, sc))) break;
    // In the three strict rounds, groups are joined only when both hold a charged atom; the loose
    // rounds drop that condition.
    JoinOrphanGroups(s, sc, d, k < 3);
    answer = NormalizeArrowChains(s, sc, w) || answer;
    if ((complete = IsReactionComplete(s, sc))) break;
    LinkAcrossLines(s, sc, d);
    answer = NormalizeArrowChains(s, sc, w) || answer;
    complete = IsReactionComplete(s, sc);
  }
  // Something was linked, but an item remained without an arrow or a sign without a partner after
  // all rounds.
  if (answer && !complete) *w |= kRxnUninterpreted;
  return answer;
}

// ------------------------------------------------------------- recognise

int32_t FirstInScopeOfType(Sketch* s, const Scope& sc, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (sc.In(s, i) && s->items[i].type == type) return i;
  return -1;
}

// Runs recognition on one level; answers whether a reaction was found
// there or below and ORs its status into *r.
bool RecognizeReaction(Sketch* s, Scope& sc, int32_t* r) {
  bool found = false;
  // Subsketches are read first, and the loop stops at the first one that reports any status bit.
  // Two subsketches with a reaction each already count as multistep.
  for (int32_t i = 0; i < s->itemCount && *r == 0; ++i) {
    if (!IsLiveItem(s, i) || s->items[i].type != kObjSubsketch || !(s->items[i].flags & sc.bit)) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (!c) continue;
    int32_t sub = 0;
    if (RecognizeReaction(c, sc, &sub)) {
      if (found) *r |= kRxnMultistep;
      found = true;
      // The reaction belongs to the subsketch, so the subsketch drops out of this level's scope.
      s->items[i].flags &= ~sc.bit;
    }
    *r |= sub & ~kInternalNoLink;
  }
  bool anyArrow = false;
  for (int32_t i = 0; i < s->itemCount && !anyArrow; ++i) anyArrow = sc.In(s, i) && IsReactionArrowCandidate(s, i);
  // Without an arrow candidate on this level the answer comes from the subsketches alone, and
  // kInternalNoLink is not set.
  if (!anyArrow) return found;
  int32_t w = 0;
  int32_t seededArrow = -1;
  // Stored attachments become the first links, at the same position, when both items are in scope.
  // Each item copies only its own attachments. This has to precede BuildReactionChains, which
  // fills only the links left empty.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!sc.In(s, i)) continue;
    for (int32_t p = 1; p <= 2; ++p) {
      int32_t a = GetObjRxnAttach(s, i, p);
      if (!sc.In(s, a) || a == i) continue;
      SetObjLink(s, i, p, a);
      if (IsReactionArrowCandidate(s, i)) {
        s->items[i].type = kObjRxnArrow;
        if (seededArrow >= 0 && seededArrow != i) w |= kRxnMultistep;
        seededArrow = i;
      }
    }
  }
  // The build stands first so that it always runs. A stored attachment on an arrow counts as a
  // reaction even if the build reports no link.
  bool linked = BuildReactionChains(s, sc, &w) || seededArrow >= 0;
  if (linked) {
    if (found) w |= kRxnMultistep;
    found = true;
    // Roles are numbered only for an unambiguous reading. Position 1 is the reactant side and
    // position 2 the product side, so an empty one gives the matching warning.
    if (w == 0) {
      int32_t arrow = FirstInScopeOfType(s, sc, kObjRxnArrow);
      if (arrow >= 0) {
        if (GetObjLink(s, arrow, 1) < 0) w |= kRxnNoReactants;
        if (GetObjLink(s, arrow, 2) < 0) w |= kRxnNoProducts;
        NumberReactionComponents(s, arrow);
      }
    }
  } else {
    *r |= kInternalNoLink;
  }
  *r |= w;
  return found;
}

// ----------------------------------------------------- layout warnings

int32_t CheckLayoutLevel(Sketch* s, const Scope& sc, uint32_t f, int apply) {
  // Compares the links just built with the stored attachments. A difference means the reading had
  // to add something, and is reported as an adjustment. The bits are gathered whatever apply says;
  // apply only controls the notes on the objects.
  int32_t bits = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjSubsketch) {
      if (Sketch* c = GetObjChildSketch(s, i)) bits |= CheckLayoutLevel(c, sc, Passes(s, i, f) ? 0 : f, apply);
      continue;
    }
    if (!IsLiveChainObj(s, i)) continue;
    bool comp = IsComponentObj(s, i) != 0;
    if (!(Passes(s, i, f) || (comp && sc.In(s, i)))) continue;
    if ((IsChainPlusSign(s, i) || IsReactionArrowCandidate(s, i)) && GetChainWrapMark(s, i)) {
      for (int32_t p = 1; p <= 2; ++p)
        if (GetObjLink(s, i, p) != GetObjRxnAttach(s, i, p)) bits |= kRxnAdjusted;
      continue;
    }
    if (!comp) continue;
    for (int32_t p = 1; p <= 2; ++p) {
      int32_t n = GetObjLink(s, i, p);
      // A neighbour that was already stored is accepted as it stands; only newly found ones are
      // judged below.
      if (n < 0 || n == GetObjRxnAttach(s, i, p) || !IsLiveChainObj(s, n)) continue;
      if (s->items[n].type == kObjMolGroup) {
        bits |= kRxnAdjusted | kRxnAdjacentGroups;
        if (apply) AddObjCheckFlags(s, i, 4, kRxnNoteAdjacent);
      } else if (IsChainPlusSign(s, n) && !GetChainWrapMark(s, n)) {
        SkRect k = sc.Rect(s, i);
        SkPoint c = RectCentre(sc.Rect(s, n));
        bool inside = c.x >= k.left && c.x <= k.right && c.y >= k.top && c.y <= k.bottom;
        // Beside a component from (0, 0) to (100, 50), a sign centred at (120, 25) is in order. At
        // (120, 70) it is outside on both axes, so diagonal, and at (50, 25) it is inside; both
        // give a note.
        bool diagonal = (c.x < k.left || c.x > k.right) && (c.y < k.top || c.y > k.bottom);
        if (inside || diagonal) {
          bits |= kRxnAdjusted | kRxnPlusInside;
          if (apply) AddObjCheckFlags(s, i, 4, kRxnNotePlus);
        }
      }
    }
  }
  return bits;
}

// Every reaction arrow of the filtered items becomes a plain line again.
void DemoteReactionArrows(Sketch* s, uint32_t f) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    int32_t t = s->items[i].type;
    // The first atom or bond ends the walk of this level, so items after it are not visited.
    if (t == kObjAtom || t == kObjBond) return;
    if (IsContainerType(t)) {
      DemoteReactionArrows(GetObjChildSketch(s, i), Passes(s, i, f) ? 0 : f);
    } else if (t == kObjRxnArrow && Passes(s, i, f)) {
      s->items[i].type = kObjLine;
    }
  }
}

bool IsReactionObj(Sketch* s, int32_t i) {
  if (!IsLiveItem(s, i)) return false;
  int32_t t = s->items[i].type;
  if (t == kObjAtom || t == kObjBond) return true;
  if (IsComponentObj(s, i) || IsChainPlusSign(s, i) || IsReactionArrowCandidate(s, i)) return true;
  if (t == kObjSubsketch) {
    Sketch* c = GetObjChildSketch(s, i);
    // A subsketch counts only when its own flags say it holds structure.
    return c && (c->flags & kSketchHoldsStructure);
  }
  return false;
}

void MarkTree(Sketch* s, uint32_t f, int32_t word, uint32_t bits) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    // The filter goes down unchanged, so nested objects must pass it themselves even when their
    // container does. DemoteReactionArrows differs: it takes everything inside a container that
    // passes.
    if (Passes(s, i, f) && IsReactionObj(s, i)) AddObjCheckFlags(s, i, word, bits);
    if (IsContainerType(s->items[i].type)) MarkTree(GetObjChildSketch(s, i), f, word, bits);
  }
}

// Turns the word selectors 1, 2, 4 and 8 into the indexes 0 to 3 of markWords; any other value
// gives -1, which the caller must reject before indexing.
int MarkWordIndex(int32_t word) { return word == 1 ? 0 : word == 2 ? 1 : word == 4 ? 2 : word == 8 ? 3 : -1; }

void CountMarks(Sketch* s, uint32_t f, bool all, int k, uint32_t bits, int32_t* n) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    // Without all, the search ends at the first hit, so the count is 0 or 1 and only says whether
    // the mark occurs.
    if (!all && *n > 0) return;
    if (!IsLiveItem(s, i)) continue;
    if (Passes(s, i, f) && (SkHeader(s, i)->markWords[k] & bits)) ++*n;
    if (IsContainerType(s->items[i].type)) CountMarks(GetObjChildSketch(s, i), f, all, k, bits, n);
  }
}

}  // namespace

void MarkReactionObjs(Sketch* s, uint32_t f, int32_t word, uint32_t bits) {
  if (!s || !bits) return;
  // Without a filter only the items of this level are marked. With one, MarkTree goes into
  // containers too.
  if (f == 0) {
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (IsReactionObj(s, i)) AddObjCheckFlags(s, i, word, bits);
    return;
  }
  MarkTree(s, f, word, bits);
}

// Reads the drawing afresh and returns its status. Links, wrap marks, arrow types and component
// numbers change even when apply is 0; apply only decides whether marks and notes are written.
int32_t AnalyzeReaction(Sketch* s, uint32_t f, int apply) {
  if (!s) return kRxnNoArrow;
  // Bounds must be current first, because the scope preparation measures every rectangle the
  // passes compare.
  RecalcChangedBounds(s);
  Scope sc;
  sc.filter = f;
  // The scope bit must differ from the filter's flag, or preparing the scope would overwrite the
  // very selection it tests.
  sc.bit = f == kItemScratch10 ? kItemScratch8 : kItemScratch10;
  PrepareReactionScope(s, f, sc);
  int32_t r = 0;
  bool found = RecognizeReaction(s, sc, &r);
  int32_t status;
  // Multistep is tested first, because a walk that meets a second arrow can set the uninterpreted
  // bit as well. Layout warnings are worked out only when neither applies.
  if (r & kRxnMultistep) status = kRxnMultistep;
  else if (!found || (r & kRxnUninterpreted))
    status = found || (r & kInternalNoLink) ? kRxnUninterpreted : kRxnNoArrow;
  else status = CheckLayoutLevel(s, sc, f, apply) | r;
  status &= ~kInternalNoLink;
  // A reading that failed must not leave a reaction arrow behind, so the filtered ones turn back
  // into lines.
  if (status & kRxnErrorMask) DemoteReactionArrows(s, f);
  if (apply) {
    // Word 1 holds the results that the CountRxn...Marks functions read back, and word 4 the
    // notes. Missing reactants go into both, as 0x2 and as 0x200.
    uint32_t w1 = 0;
    if (status & kRxnMultistep) w1 |= 0x1;
    if (status & kRxnNoReactants) w1 |= 0x2;
    if (status & kRxnNoProducts) w1 |= 0x4;
    if (status & kRxnUninterpreted) w1 |= 0x8;
    if (status & kRxnNoArrow) w1 |= 0x10;
    uint32_t w4 = 0;
    if (status & kRxnNoReactants) w4 |= 0x200;
    if (status & kRxnNoProducts) w4 |= 0x400;
    if (status & kRxnAdjusted) w4 |= kRxnNoteAdjusted;
    if (found) w4 |= kRxnNoteFound;
    MarkReactionObjs(s, f, 1, w1);
    MarkReactionObjs(s, f, 4, w4);
    if (!(status & kRxnErrorMask)) MarkReactionObjs(s, f, 8, kRxnMarkValid);
  }
  return status;
}

// ------------------------------------------------- stored attachments

void DetachRxnAttachments(Sketch* s, int32_t item) {
  if (!IsLiveChainObj(s, item)) return;
  for (int32_t p = 1; p <= 2; ++p) {
    int32_t partner = GetObjRxnAttach(s, item, p);
    SetObjRxnAttach(s, item, p, -1);
    if (!IsLiveChainObj(s, partner)) continue;
    // The partner may name the item at either position, so both are checked and no one-way
    // attachment to the item remains.
    for (int32_t q = 1; q <= 2; ++q)
      if (GetObjRxnAttach(s, partner, q) == item) SetObjRxnAttach(s, partner, q, -1);
  }
}

namespace {
// An arrow that a reading of the drawing took into a reaction: a reaction
// arrow, or one still linked or keeping stored attachments. A plain line
// with a head that never was one stays what the user drew.
bool ArrowInReaction(Sketch* s, int32_t i) {
  if (!IsReactionArrowCandidate(s, i)) return false;
  if (s->items[i].type == kObjRxnArrow) return true;
  for (int32_t p = 1; p <= 2; ++p)
    if (GetObjLink(s, i, p) >= 0 || GetObjRxnAttach(s, i, p) >= 0) return true;
  return false;
}

bool HoldsReactionArrow(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    if (ArrowInReaction(s, i)) return true;
    if (s->items[i].type == kObjSubsketch && HoldsReactionArrow(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

// Every arrow of a reaction among the filtered items forgets its stored
// attachments; 1 when there was one.
bool DetachArrowsOfSet(Sketch* s, uint32_t f) {
  bool any = false;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    if (s->items[i].type == kObjSubsketch) {
      // The recursive call stands before the || so that each subsketch is processed even after one
      // has already answered true.
      any = DetachArrowsOfSet(GetObjChildSketch(s, i), Passes(s, i, f) ? 0 : f) || any;
    } else if (Passes(s, i, f) && ArrowInReaction(s, i)) {
      DetachRxnAttachments(s, i);
      any = true;
    }
  }
  return any;
}
}  // namespace

void UpdateReactionComponents(Sketch* s) {
  // Without an arrow already taken into a reaction nothing is read, so a plain line with a head
  // does not become a reaction through an ordinary update.
  if (HoldsReactionArrow(s)) AnalyzeReaction(s, 0, 0);
}

void UpdateReactionArrowsOfSet(Sketch* s, uint32_t f) {
  // The analysis covers the whole sketch, not just the set, since detached arrows may now join
  // components outside it.
  if (DetachArrowsOfSet(s, f)) AnalyzeReaction(s, 0, 0);
}

void UpdateReactionArrowComponents(Sketch* s, int32_t item) {
  if (!IsLiveChainObj(s, item)) return;
  if (IsReactionArrowCandidate(s, item)) {
    // Where the arrow now points decides what it joins, not what the file
    // stored; the rest of the reaction keeps its stored attachments.
    bool reaction = ArrowInReaction(s, item);
    // The test above has to come before this call: for a plain line the stored attachments may be
    // the only sign that it was in a reaction.
    DetachRxnAttachments(s, item);
    if (reaction) AnalyzeReaction(s, 0, 0);
    return;
  }
  // For a component or plus sign the scheme is not read again. Its attachments and links are cut
  // on both sides, and then the chains that remain are renumbered.
  DetachRxnAttachments(s, item);
  // Out of the chain: its neighbours stop meeting through it, so the
  // components on the far side of it drop out of the reaction.
  for (int32_t p = 1; p <= 2; ++p) {
    int32_t n = GetObjLink(s, item, p);
    SetObjLink(s, item, p, -1);
    if (!IsLiveChainObj(s, n)) continue;
    for (int32_t q = 1; q <= 2; ++q)
      if (GetObjLink(s, n, q) == item) SetObjLink(s, n, q, -1);
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItem(s, i) && s->items[i].type == kObjRxnArrow) NumberReactionComponents(s, i);
}

void DetachRxnAttachmentsOutsideSet(Sketch* s, int32_t item, uint32_t f) {
  if (!IsLiveChainObj(s, item)) return;
  for (int32_t p = 1; p <= 2; ++p) {
    int32_t partner = GetObjRxnAttach(s, item, p);
    if (!IsLiveChainObj(s, partner)) continue;
    // One passing piece of content is enough to count a partner group as inside the set, and its
    // attachment is then kept.
    bool inside = Passes(s, partner, f) ||
                  (s->items[partner].type == kObjMolGroup && ContentPasses(GetObjChildSketch(s, partner), f));
    if (inside) continue;
    SetObjRxnAttach(s, item, p, -1);
    for (int32_t q = 1; q <= 2; ++q)
      if (GetObjRxnAttach(s, partner, q) == item) SetObjRxnAttach(s, partner, q, -1);
  }
}

namespace {
// 1 when every atom, bond and nested group of the tree passes the filter.
bool AllContentPasses(Sketch* c, uint32_t f) {
  for (int32_t k = 0; c && k < c->itemCount; ++k) {
    if (!IsLiveItem(c, k)) continue;
    int32_t t = c->items[k].type;
    if ((t == kObjAtom || t == kObjBond || t == kObjMolGroup) && !Passes(c, k, f)) {
      // A nested group that fails the filter is still accepted when all its own content passes. A
      // null or empty sketch answers true.
      if (t != kObjMolGroup || !AllContentPasses(GetObjChildSketch(c, k), f)) return false;
    }
  }
  return true;
}
}  // namespace

void DetachRxnAttachmentsOfSet(Sketch* s, uint32_t f) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLiveItem(s, i)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjSubsketch) {
      // The filter is passed on unchanged, so items in a subsketch are judged by their own flags.
      DetachRxnAttachmentsOfSet(GetObjChildSketch(s, i), f);
      continue;
    }
    if (!IsChainObjType(t) || t == kObjRGroupLabel) continue;
    // Stricter than the test for partners: a group that does not pass itself belongs to the set
    // only when all its content does, while one passing piece is enough for a partner.
    bool in = Passes(s, i, f) || (t == kObjMolGroup && AllContentPasses(GetObjChildSketch(s, i), f));
    if (in) DetachRxnAttachmentsOutsideSet(s, i, f);
  }
}

// ----------------------------------------------------------- mark counts

int32_t CountObjMarks(Sketch* s, uint32_t f, int countAll, int32_t word, uint32_t bits) {
  int k = MarkWordIndex(word);
  // 0xFFFF means no marks, and is also the answer for a null sketch or an unknown word, so callers
  // must compare with it rather than with 0. Found marks are returned in the low 16 bits.
  if (!s || k < 0) return 0xFFFF;
  int32_t n = 0;
  CountMarks(s, f, countAll != 0, k, bits, &n);
  return n == 0 ? 0xFFFF : (n & 0xFFFF);
}

// These wrappers look for bits that AnalyzeReaction writes when apply is set. Those that pass 0
// for countAll stop at the first hit and return 1 or 0xFFFF.
int32_t CountRxnMultistepMarks(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 1, 0x1); }
int32_t CountRxnNoReactantMarks(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 1, 0x2); }
int32_t CountRxnNoProductMarks(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 1, 0x4); }
int32_t CountRxnUninterpretedMarks(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 1, 0x8); }
int32_t CountRxnNoArrowMarks(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 1, 0x10); }
int32_t CountRxnNoReactantNotes(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 4, 0x200); }
int32_t CountRxnNoProductNotes(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 4, 0x400); }
int32_t CountRxnFoundNotes(Sketch* s, uint32_t f) { return CountObjMarks(s, f, 0, 4, kRxnNoteFound); }
// The plus sign and adjacent group notes sit on single components, so here the caller chooses
// between a full count and a mere test.
int32_t CountRxnPlusNotes(Sketch* s, uint32_t f, int all) { return CountObjMarks(s, f, all, 4, kRxnNotePlus); }
int32_t CountRxnAdjacentGroupNotes(Sketch* s, uint32_t f, int all) {
  return CountObjMarks(s, f, all, 4, kRxnNoteAdjacent);
}
