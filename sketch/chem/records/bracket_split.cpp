// A bracket that crosses two bonds is two brackets while a layout pass
// runs: split at the pass's start, merged back at its end. The list of
// splits lives for one pass.
#include "core/geometry/plane_geometry.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"

#include <cstdlib>

namespace {

struct SplitEntry {
  Sketch* sketch;
  int32_t sgroup;
  int32_t a;
  int32_t b;
};

struct SplitList {
  SplitEntry* entries = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};
// State of the running pass: RecordSplitBracket fills it, SplitPartnerBracket searches it and
// MergeSplitBrackets empties it. Entries hold plain bracket numbers, so they hold good only while
// the numbering of the S-group's brackets stands.
SplitList g_splits;


bool BondSegment(Sketch* s, int32_t bond, SkPoint* a, SkPoint* b) {
  SkBond* r = SkBondItem(s, bond);
  if (!r) return false;
  *a = SkGetAtomPoint(s, r->atom1);
  *b = SkGetAtomPoint(s, r->atom2);
  return true;
}

// Tests against the segment between the two atoms' points, not the bond's drawn ends. A missing
// bond counts as not crossed.
bool Cross(const SkRect& br, Sketch* s, int32_t bond, SkPoint* at) {
  SkPoint a, b;
  if (!BondSegment(s, bond, &a, &b)) return false;
  return SegmentIntersection({br.left, br.top}, {br.right, br.bottom}, a, b, at) != 0;
}

int32_t Dist(SkPoint a, SkPoint b) { return PointDistance(ToDrawPoint(a), ToDrawPoint(b)); }

// Main-axis pieces of a bracket that runs along y for a class-1 bond and
// along x for a class-2 bond.
int32_t Along(SkPoint p, int32_t c) { return c == 1 ? p.y : p.x; }
int32_t Across(SkPoint p, int32_t c) { return c == 1 ? p.x : p.y; }
SkPoint Make(int32_t along, int32_t across, int32_t c) { return c == 1 ? SkPoint{across, along} : SkPoint{along, across}; }

// Straightens a bracket at least 20 times longer one way than the other by setting both ends to
// their mean. The ratio is an integer quotient: 400 by 20 is levelled, 400 by 21 gives 19 and
// stays slanted.
void SnapNearAxis(SkRect* r) {
  int64_t dx = std::llabs(static_cast<int64_t>(r->right) - r->left);
  int64_t dy = std::llabs(static_cast<int64_t>(r->bottom) - r->top);
  if (dx != 0 && dy != 0 && dx / dy >= 20) {
    r->top = r->bottom = static_cast<int32_t>((static_cast<int64_t>(r->top) + r->bottom) / 2);
  } else if (dx != 0 && dy / dx >= 20) {
    r->left = r->right = static_cast<int32_t>((static_cast<int64_t>(r->left) + r->right) / 2);
  }
}

// The triple of the first crossing entry that designates the bracket.
bool EntryTripleOf(Sketch* s, int32_t g, int32_t bracket, BondTriple* out) {
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    if (SkGetSgroupXBondBracket(s, g, k) != bracket) continue;
    *out = {s, SkGetSgroupEntryBond(s, g, k), SkGetSgroupEntryAtom(s, g, k), s->self};
    return true;
  }
  return false;
}

bool FirstTriple(const BracketEdit* e, int32_t pair, BondTriple* out) {
  BondTriple t[2];
  if (GetEditPair(e, pair, t, 2) < 1) return false;
  *out = t[0];
  return true;
}

// Rebuilds one bracket over both bonds from halves a and b, keeping how far each half reaches
// beyond its own bond on the side away from the other. Answers 0 before anything is changed when
// an index is out of range or a half no longer crosses its bond.
int MergeBracketPair(Sketch* s, int32_t g, int32_t a, int32_t b, const BondTriple& t0, const BondTriple& t1) {
  const int32_t idx[2] = {a, b};
  const BondTriple* t[2] = {&t0, &t1};
  SkRect br[2];
  SkPoint x[2];
  for (int k = 0; k < 2; ++k) {
    if (idx[k] < 0 || idx[k] >= SkGetSgroupBracketCount(s, g)) return 0;
    SkGetSgroupBracket(s, g, idx[k], &br[k]);
    if (!Cross(br[k], t[k]->sketch, t[k]->bond, &x[k])) return 0;
  }
  int32_t d = Dist(x[0], x[1]);
  SkPoint e[2];
  for (int k = 0; k < 2; ++k) {
    int32_t c = BondAxisClass(t[k]->sketch, t[k]->bond);
    int32_t m = Along(x[k], c), o = Along(x[1 - k], c);
    int32_t e1 = Along({br[k].left, br[k].top}, c), e2 = Along({br[k].right, br[k].bottom}, c);
    // The overhang past the crossing at the outer end, whichever way the half runs. Crossings at
    // 100 and 300 with halves 20-180 and 220-380 give 80 on both sides; measured from the opposite
    // crossing, 200 + 80 puts the merged ends at 20 and 380.
    int32_t over = o < m ? (m < e1 ? e1 - m : e2 - m) : (e1 < m ? m - e1 : m - e2);
    e[k] = ToSkPoint(AlongLine(ToDrawPoint(x[1 - k]), d + over, ToDrawPoint(x[k])));
  }
  SkRect merged{e[0].x, e[0].y, e[1].x, e[1].y};
  SnapNearAxis(&merged);
  // The ends were placed in bond order, which says nothing about the inside, so the direction is
  // settled afresh from the first bond's atom.
  OrientBracket(t0.sketch, t0.bond, t0.atom, &merged);
  SkSetSgroupBracket(s, g, a, merged);
  SkDeleteSgroupBracket(s, g, b);
  MarkObjChanged(s, g);
  return 1;
}

}  // namespace

int RecordSplitBracket(Sketch* s, int32_t g, int32_t a, int32_t b) {
  if (g_splits.count >= g_splits.capacity) {
    if (!g_splits.entries) {
      void* p = qelcalloc(10, static_cast<int32_t>(sizeof(SplitEntry)));
      if (!p) return 0;
      g_splits.entries = static_cast<SplitEntry*>(p);
      g_splits.capacity = 10;
    } else {
      void* p = g_splits.entries;
      // The list's fields are updated only after the growth succeeded; on failure the count and
      // capacity stay as they were.
      if (!qelrealloc(&p, static_cast<int32_t>(sizeof(SplitEntry)) * (g_splits.capacity + 10))) return 0;
      g_splits.entries = static_cast<SplitEntry*>(p);
      g_splits.capacity += 10;
    }
  }
  g_splits.entries[g_splits.count++] = {s, g, a, b};
  return 1;
}

// Both crossings are found before any change, and each half is then built around its own bond from
// one end of the old bracket.
int32_t SplitBracket(Sketch* s, int32_t g, int32_t j, const BondTriple tr[2]) {
  if (j < 0 || j >= SkGetSgroupBracketCount(s, g)) return -1;
  SkRect r;
  SkGetSgroupBracket(s, g, j, &r);
  SkPoint p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  SkPoint x[2];
  for (int k = 0; k < 2; ++k)
    if (!Cross(r, tr[k].sketch, tr[k].bond, &x[k])) return -1;
  // The bond crossed nearer the first end takes that end, and the other bond takes the second; a
  // tie goes to the second triple.
  int32_t t = Dist(p[0], x[1]) <= Dist(p[0], x[0]) ? 1 : 0;
  int32_t length = GetBracketLength();
  SkRect made[2];
  for (int e = 0; e < 2; ++e) {
    if (e == 1) t = 1 - t;
    int32_t dt = Dist(p[e], x[t]);
    Sketch* bs = tr[t].sketch;
    int32_t c = BondAxisClass(bs, tr[t].bond);
    int32_t pe = Along(p[e], c), xm = Along(x[t], c), cc = Across(x[t], c);
    int32_t sg = pe > xm ? 1 : -1;
    SkPoint a, b;
    BondSegment(bs, tr[t].bond, &a, &b);
    // The middle of the bond along the bracket's direction, about which the new inner end is
    // mirrored.
    int32_t mb = static_cast<int32_t>((static_cast<int64_t>(Along(a, c)) + Along(b, c)) / 2);
    int32_t e1 = xm + sg * dt;
    int32_t e2;
    bool mirrored = false;
    // The outer end stays as far from the crossing as it was, and the inner end is its mirror
    // image about the bond's middle, provided that falls beyond the crossing. End 20, crossing
    // 100, middle 100 gives 20 to 180. With the middle at 40 the image is 60, still short of the
    // crossing, so half the standard length is used: for a length of 360, the inner end is 280.
    if ((pe > mb ? 1 : -1) == sg) {
      e2 = mb - sg * std::abs(e1 - mb);
      mirrored = (e2 > xm ? 1 : -1) != sg;
    }
    if (!mirrored) e2 = xm - (length * sg) / 2;
    SkPoint q1 = Make(e1, cc, c), q2 = Make(e2, cc, c);
    made[e] = {q1.x, q1.y, q2.x, q2.y};
    OrientBracket(bs, tr[t].bond, tr[t].atom, &made[e]);
  }
  // Appending comes first because it can fail; bracket j is still untouched then. The appended
  // half belongs to the second end, and t was flipped for it, so t names the triple that must move
  // to the new bracket.
  if (SkAddSgroupBracket(s, g, made[1]) < 0) return -1;
  SkSetSgroupBracket(s, g, j, made[0]);
  MarkObjChanged(s, g);
  return t;
}

void SplitSharedBrackets(Sketch* s) {
  if (!s) return;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (s->items[g].type != kObjSgroup || (s->items[g].flags & kItemDeleted) || SkGetSgroupType(s, g) <= 2) continue;
    if (!SgroupInLayoutRange(s, g)) continue;
    // The count is read again on each turn, so appended halves are visited too; having a single
    // entry, they are passed over.
    for (int32_t j = 0; j < SkGetSgroupBracketCount(s, g); ++j) {
      int32_t entries[2];
      int32_t k = 0;
      for (int32_t e = 0; e < SkGetSgroupXBondCount(s, g); ++e) {
        if (SkGetSgroupXBondBracket(s, g, e) != j) continue;
        if (k < 2) entries[k] = e;
        ++k;
      }
      // Entries beyond the second are still counted, so a bracket designated by three or more
      // bonds is left whole.
      if (k != 2) continue;
      BondTriple tr[2];
      for (int q = 0; q < 2; ++q)
        tr[q] = {s, SkGetSgroupEntryBond(s, g, entries[q]), SkGetSgroupEntryAtom(s, g, entries[q]), s->self};
      int32_t t = SplitBracket(s, g, j, tr);
      if (t < 0) continue;
      int32_t last = SkGetSgroupBracketCount(s, g) - 1;
      SkSetSgroupXBondBracket(s, g, entries[t], last);
      RecordSplitBracket(s, g, j, last);
    }
  }
}

void MergeSplitBrackets(BracketEdit* edit) {
  int32_t n = g_splits.count;
  int32_t start = 0;
  while (start < n) {
    int32_t end = start;
    while (end + 1 < n && g_splits.entries[end + 1].sketch == g_splits.entries[start].sketch &&
           g_splits.entries[end + 1].sgroup == g_splits.entries[start].sgroup)
      ++end;
    // Backwards, because each split appended its half at the end: removing the highest number
    // first keeps the lower numbers recorded for the same S-group valid.
    for (int32_t k = end; k >= start; --k) {
      SplitEntry en = g_splits.entries[k];
      BondTriple t0{}, t1{};
      // For the S-group being edited, the bonds of each bracket come from the edit's pairs instead
      // of the stored crossing entries, and the pairs are joined afterwards.
      bool own = edit && edit->sketch == en.sketch && edit->sgroup == en.sgroup;
      bool have = own ? FirstTriple(edit, en.a, &t0) && FirstTriple(edit, en.b, &t1)
                      : EntryTripleOf(en.sketch, en.sgroup, en.a, &t0) && EntryTripleOf(en.sketch, en.sgroup, en.b, &t1);
      if (!have || !MergeBracketPair(en.sketch, en.sgroup, en.a, en.b, t0, t1)) continue;
      if (own) {
        JoinEditPairs(edit, en.a, en.b);
      } else {
        // The entry is looked up by its bond, since its bracket has just been deleted, and is
        // pointed at the merged bracket so that both bonds share it again.
        int32_t entry = FindCrossingEntry(en.sketch, en.sgroup, t1.bond);
        if (entry >= 0) SkSetSgroupXBondBracket(en.sketch, en.sgroup, entry, en.a);
      }
    }
    start = end + 1;
  }
  // Emptied even when some pairs could not be merged, so the next pass starts without old bracket
  // numbers.
  qelfree(g_splits.entries);
  g_splits = SplitList{};
}

// Used by the gap rule: the bracket split off r (or r split off), -1.
int32_t SplitPartnerBracket(Sketch* s, int32_t g, int32_t r) {
  // Works from either half; once the pass has merged and the list is empty, the answer is -1.
  for (int32_t k = 0; k < g_splits.count; ++k) {
    const SplitEntry& e = g_splits.entries[k];
    if (e.sketch != s || e.sgroup != g) continue;
    if (e.a == r) return e.b;
    if (e.b == r) return e.a;
  }
  return -1;
}
