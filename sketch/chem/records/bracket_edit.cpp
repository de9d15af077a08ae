// Reading a structure through brackets: which bond each bracket crosses
// and on which side its inside lies, the region the brackets enclose (with
// counter-ions and the groups of nested S-groups), the partner S-group
// whose brackets close an open region, and the rebuild of every bracketed
// S-group's members from its brackets.
#include "sketch/chem/records/bracket_edit.h"

#include "core/geometry/plane_geometry.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/grid.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Number of pairs allocated with a new record; each is cleared before use.
constexpr int32_t kInitialPairs = 5;
// Upper limit for the loop in RebuildSgroupsFromBrackets, so it ends even if S-groups to rebuild
// keep turning up.
constexpr int32_t kMaxRebuildCalls = 10001;

// A null sketch marks a free slot in a pair; ForTriples passes over such slots.
bool Empty(const BondTriple& t) { return t.sketch == nullptr; }



// An invalid index counts as unmarked, so the -1 of a failed atom lookup can be passed in
// directly.
bool Has(Sketch* s, int32_t i, uint32_t bit) { return SkValidItem(s, i) && (s->items[i].flags & bit); }

// Takes the bit off the whole tree. This is done before the temporary bit is given back, so no
// item still carries it afterwards.
void ClearTree(Sketch* s, uint32_t bit) {
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
}

template <typename Visit>
void ForTriples(const BracketEdit* e, Visit visit) {
  // Bounded by the allocated capacity as well as by pairCount, because pairCount follows the
  // number of brackets.
  for (int32_t i = 0; i < e->pairCount && i < e->pairCapacity; ++i)
    for (const BondTriple& t : e->pairs[i].t)
      if (!Empty(t)) visit(i, t);
}

RECT ToRECT(const SkRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
bool PtIn(const SkRect& r, SkPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// A group's box shrunk by two handle widths on every side when it is more
// than four handle widths wide and high: brackets drawn round a group may
// cut its margin.
SkRect CoreRect(Sketch* s, int32_t group) {
  SkRect r = SkHeader(s, group)->bounds;
  int32_t h = GetHandleUnit();
  // With a handle unit of 10, a box of 100 by 60 shrinks to 60 by 20, while one of 100 by 40 stays
  // whole because 40 is not more than 40. The condition also keeps the shrunken box from turning
  // inside out.
  if (r.right - r.left > 4 * h && r.bottom - r.top > 4 * h) r = {r.left + 2 * h, r.top + 2 * h, r.right - 2 * h, r.bottom - 2 * h};
  return r;
}

struct Crossings {
  int32_t result = 0;
  // Set when at least one group was marked as lying inside the brackets.
  bool enclosed = false;
  // Set when a bracket cuts a bond on this level or below.
  bool crossing = false;
};

// Goes through one level and, by recursion, the groups under it. Bonds cut by a bracket go into
// the record's pairs together with their inner atom, and groups lying inside two brackets get the
// bit. AnalyseEditBrackets then judges the outcome from the Crossings gathered here.
void FindBracketCrossings(BracketEdit* e, Sketch* level, uint32_t bit, bool two, const SkRect& box, Crossings* c) {
  bool levelCrossing = false, atomInside = false;
  for (int32_t i = 0; i < level->itemCount && c->result != kEditImpossible; ++i) {
    if (!level->items[i].rec || (level->items[i].flags & kItemDeleted)) continue;
    int32_t t = level->items[i].type;
    if (t == kObjBond) {
      // pairCount still holds the number of brackets analysed earlier, so the search begins at the
      // first new one.
      int32_t k = FindCrossingBracket(e->sketch, e->sgroup, level, i, -1, e->pairCount);
      if (k < 0) continue;
      // A second hit after bracket k means that two brackets cut the same bond, which leaves no
      // clear inside.
      if (FindCrossingBracket(e->sketch, e->sgroup, level, i, -1, k + 1) >= 0) {
        c->result = kEditImpossible;
        break;
      }
      c->crossing = levelCrossing = true;
      SkRect br;
      SkGetSgroupBracket(e->sketch, e->sgroup, k, &br);
      int32_t inner = BracketInnerAtom(level, i, br);
      // The bond already belongs to a pair. This result does not end the loop; only
      // kEditImpossible does, and it may still replace it.
      if (FindPairOfBond(e, level, i) >= 0) c->result = kEditRejected;
      if (!AddPairBond(e, k, level, i, inner)) c->result = kEditImpossible;
    } else if (t == kObjAtom) {
      if (two && PtIn(box, SkGetAtomPoint(level, i))) atomInside = true;
    } else if (t == kObjMolGroup) {
      RECT core = ToRECT(CoreRect(level, i)), b = ToRECT(box);
      if (!QELRectsOverlap(&core, &b)) continue;
      // A group whose core lies inside the box is taken whole and its content is not searched; one
      // that merely overlaps is entered instead.
      if (two && QELRectInRect(&core, &b)) {
        level->items[i].flags |= bit;
        c->enclosed = true;
      } else if (Sketch* child = GetObjChildSketch(level, i)) {
        // The child level gets its own Crossings, so its outcome can be told apart from what was
        // found here before.
        Crossings sub;
        FindBracketCrossings(e, child, bit, two, box, &sub);
        if (sub.result) c->result = sub.result;
        c->enclosed = c->enclosed || sub.enclosed;
        c->crossing = c->crossing || sub.crossing;
        // A cut further down counts as a cut of this level too, which keeps the rule after the
        // loop from taking the whole container.
        levelCrossing = levelCrossing || sub.crossing;
      }
    }
  }
  // Atoms of this level lie in the box but no bond is cut here or below, so the brackets surround
  // a complete structure and its container is marked. The root has no parent and is left alone.
  if (two && !levelCrossing && atomInside) {
    if (Sketch* parent = GetParentSketch(level)) {
      int32_t slot = GetParentSlotIndex(level);
      if (SkValidItem(parent, slot)) parent->items[slot].flags |= bit;
      c->enclosed = true;
    }
  }
}

// 1 when every atom, bond and group of the tree carries the bit.
bool WhollyMarked(Sketch* s, uint32_t bit, const BracketEdit* e) {
  // The sketch that holds the S-group itself never counts as complete.
  if (s == e->sketch) return false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    int32_t t = s->items[i].type;
    if (t != kObjAtom && t != kObjBond && t != kObjMolGroup) continue;
    if (!(s->items[i].flags & bit)) {
      // A nested group without the bit still passes when its own content is wholly marked.
      Sketch* child = t == kObjMolGroup ? GetObjChildSketch(s, i) : nullptr;
      if (!child || !WhollyMarked(child, bit, e)) return false;
    }
  }
  return true;
}

void MarkCompleteGroups(Sketch* s, uint32_t bit, const BracketEdit* e) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    Sketch* child = GetObjChildSketch(s, i);
    if (!child) continue;
    // Inner groups are settled first, so the test of the outer group finds their bits already set.
    MarkCompleteGroups(child, bit, e);
    if (WhollyMarked(child, bit, e)) s->items[i].flags |= bit;
  }
}

// Lists the outermost marked groups. Nothing below a marked group is entered, because taking the
// group covers its content.
void IncludeMarkedGroups(BracketEdit* e, Sketch* s, uint32_t bit) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].flags & bit)
      EditGroupListAdd(&e->included, s, i);  // taken whole
    else if (Sketch* child = GetObjChildSketch(s, i))
      IncludeMarkedGroups(e, child, bit);
  }
}

// ----------------------------------------------------------- partner walk

struct PartnerEntry {
  int32_t sgroup;
  // Index of the bond among the S-group's crossing entries.
  int32_t entry;
  // Number of atoms passed on the branch before this boundary was reached.
  int32_t level;
};

// Walks from the item (a bond, entered from the atom `from`) into the
// structure, counting S-group boundaries; 1 on failure. An explicit stack
// keeps the order of a depth-first walk without recursing per item.
int WalkToPartner(Sketch* s, int32_t startItem, int32_t startFrom, uint32_t bit, int32_t startCount,
                  int32_t startLevel, std::vector<PartnerEntry>* list) {
  struct Walk {
    int32_t item, from, count, level;
  };
  std::vector<Walk> stack{{startItem, startFrom, startCount, startLevel}};
  while (!stack.empty()) {
    Walk w = stack.back();
    stack.pop_back();
    int32_t item = w.item, from = w.from, count = w.count, level = w.level;
    // A branch ends quietly when it runs into an invalid or already marked item; the ring test
    // further down is what makes the whole walk fail.
    while (SkValidItem(s, item) && !(s->items[item].flags & bit)) {
      s->items[item].flags |= bit;
      int32_t t = s->items[item].type;
      if (t == kObjAtom) {
        ++level;
        std::vector<int32_t> next;
        for (int32_t b = 0; b < s->itemCount; ++b) {
          // `from` is the bond by which the atom was entered; without this test the walk would go
          // straight back.
          if (b == from || s->items[b].type != kObjBond || (s->items[b].flags & kItemDeleted)) continue;
          SkBond* rec = SkBondItem(s, b);
          if (!rec || (rec->atom1 != item && rec->atom2 != item)) continue;
          if (s->items[b].flags & bit) return 1;  // a ring closes inside the walk
          next.push_back(b);
        }
        // A chain end without a further bond closes the branch and adds nothing to the list.
        if (next.empty()) break;
        // The first bond is followed after the others' own walks.
        stack.push_back({next[0], item, count, level});
        // The stack returns the last entry first: bonds a, b, c, d are pushed as a, d, c, b and
        // walked as b, c, d, a.
        for (size_t k = next.size(); k-- > 1;) stack.push_back({next[k], item, count, level});
        break;
      }
      if (t == kObjBond) {
        int32_t far = SkGetBondOtherAtom(s, item, from);
        bool ended = false;
        int32_t cursor = -1, sign = 0;
        for (int32_t g = NextSgroupOnBond(s, item, far, &cursor, &sign); g >= 0;
             g = NextSgroupOnBond(s, item, far, &cursor, &sign)) {
          count += sign;
          // From a count of 1, a boundary with sign -1 gives 0 and its S-group is recorded. A
          // boundary with sign +1 gives 2, so another one has to be closed before a partner is
          // found. The walk does not go on behind a recorded boundary.
          if (count == 0) {
            list->push_back({g, FindCrossingEntry(s, g, item), level});
            ended = true;
            break;
          }
        }
        if (ended) break;
        // Steps over the bond: it becomes the place come from, and its far atom is the next item.
        from = item;
        item = far;
        continue;
      }
      // Something that is neither an atom nor a bond makes the whole walk fail.
      return 1;
    }
  }
  return 0;
}

// The S-groups met must each be met at all their crossing bonds, and no
// outside atom of theirs may lie on the walk.
int CheckPartnerList(Sketch* s, uint32_t bit, std::vector<PartnerEntry>* list) {
  // Sorting brings the entries of one S-group together, so each S-group can be checked as one run.
  std::stable_sort(list->begin(), list->end(),
                   [](const PartnerEntry& a, const PartnerEntry& b) { return a.sgroup < b.sgroup; });
  for (size_t k = 0; k < list->size();) {
    size_t end = k;
    while (end < list->size() && (*list)[end].sgroup == (*list)[k].sgroup) ++end;
    int32_t g = (*list)[k].sgroup;
    // An S-group with three crossing bonds that was met at two of them is not closed off by the
    // walk and fails the check.
    if (static_cast<int32_t>(end - k) != SkGetSgroupXBondCount(s, g)) return 0;
    for (size_t j = k; j < end; ++j)
      if (Has(s, SkGetSgroupEntryOuterAtom(s, g, (*list)[j].entry), bit)) return 0;
    k = end;
  }
  // An empty list passes too, so a caller that needs a partner must check for one itself.
  return 1;
}

// The number of S-groups on the bond that hold the atom's far side.
int32_t OutsideSgroupsOnBond(Sketch* s, int32_t bond, int32_t inside) {
  int32_t n = 0, cursor = -1, sign = 0;
  while (NextSgroupOnBond(s, bond, inside, &cursor, &sign) >= 0) n += sign < 0 ? 1 : 0;
  return n;
}

// ---------------------------------------------------------- counter-ions

int32_t ChargeOf(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  return a ? a->chg : 0;
}

// Sums the charges of this level only, without nested groups; with bit 0 all of its live atoms
// count.
int32_t TotalCharge(Sketch* s, uint32_t bit) {
  int32_t q = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted) && (!bit || (s->items[i].flags & bit)))
      q += ChargeOf(s, i);
  return q;
}

int Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

bool IonsClose(Sketch* cation, uint32_t bit, int32_t q, Sketch* anion, int32_t d) {
  for (int32_t i = 0; i < cation->itemCount; ++i) {
    // The signs are taken relative to q, so the marked side may be positive or negative whatever
    // the parameter is called.
    if (cation->items[i].type != kObjAtom || !(cation->items[i].flags & bit) || Sign(ChargeOf(cation, i)) != Sign(q))
      continue;
    SkPoint p = SkGetAtomPoint(cation, i);
    for (int32_t j = 0; j < anion->itemCount; ++j) {
      if (anion->items[j].type != kObjAtom || Sign(ChargeOf(anion, j)) != -Sign(q)) continue;
      SkPoint o = SkGetAtomPoint(anion, j);
      // The distance is tested per axis, in 64 bits: with d = 60, ions at (0,0) and (60,60) are
      // close, while (0,0) and (61,0) are not.
      if (std::llabs(static_cast<int64_t>(p.x) - o.x) <= d && std::llabs(static_cast<int64_t>(p.y) - o.y) <= d)
        return true;
    }
  }
  return false;
}

void FindCounterIons(Sketch* level, Sketch* root, Sketch* cs, int32_t container, Sketch* child, uint32_t bit,
                     int32_t q, int32_t d) {
  SkRect c = SkHeader(cs, container)->bounds;
  RECT near{c.left - d, c.top - d, c.right + d, c.bottom + d};
  Sketch* owner = nullptr;
  // S-group that owns the container, negative for none. A candidate below the root must have the
  // same owner, so ions are not taken across an S-group border.
  int32_t context = GetOwnerSgroup(cs, container, &owner);
  for (int32_t i = 0; i < level->itemCount; ++i) {
    if (level->items[i].type != kObjMolGroup || (level->items[i].flags & kItemDeleted)) continue;
    Sketch* m = GetObjChildSketch(level, i);
    // The container of the charged region is neither a candidate nor entered.
    if (!m || (level == cs && i == container)) continue;
    SkRect b = SkHeader(level, i)->bounds;
    RECT box = ToRECT(b);
    Sketch* mo = nullptr;
    bool sameContext = level == root || (GetOwnerSgroup(level, i, &mo) == context && (context < 0 || mo == owner));
    if (QELRectsOverlap(&box, &near) && sameContext) {
      int32_t mq = TotalCharge(m, 0);
      // Only the signs of the charges are compared, not their amounts, so several groups of charge
      // -1 near a region of +1 are all marked.
      if (mq != 0 && Sign(mq) == -Sign(q) && IonsClose(child, bit, q, m, d)) level->items[i].flags |= bit;
    }
    // Groups are searched below as well, whether or not they were near or marked themselves.
    FindCounterIons(m, root, cs, container, child, bit, q, d);
  }
}

void IncludeCounterIons(Sketch* s, uint32_t bit) {
  int32_t q = TotalCharge(s, bit);
  if (q == 0) return;
  // Without a parent sketch there is no container whose bounds could be searched around, so no
  // counter-ions are added.
  Sketch* parent = GetParentSketch(s);
  if (!parent) return;
  int32_t container = GetParentSlotIndex(s);
  if (!SkValidItem(parent, container)) return;
  Sketch* root = GetRootSketch(s);
  // Ions count as near up to two standard bond lengths away. The search starts at the root, so
  // groups on any level can be found.
  FindCounterIons(root, root, parent, container, s, bit, q, 2 * GetStdBondLengthInt());
}

void MarkSgroupMolGroups(Sketch* s, int32_t g, uint32_t bit, BracketEdit* addTo) {
  // A separate temporary bit collects the S-group's objects, so the caller's bit lands on its
  // groups and not on its atoms and bonds.
  uint32_t temp = AllocTempFlagBit();
  if (!temp) return;
  MarkSgroupObjects(s, g, temp);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & temp) || s->items[i].type != kObjMolGroup) continue;
    if (bit) s->items[i].flags |= bit;
    if (addTo) EditGroupListAdd(&addTo->included, s, i);
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~temp);
  FreeTempFlagBit(temp);
}

void FreeList(EditGroupList* l) {
  qelfree(l->entries);
  *l = {nullptr, 0};
}

// Marks the groups of S-groups nested in the region: from every marked
// bond through its end-link S-groups and their parents while they lie
// wholly inside.
void MarkNestedGroups(BracketEdit* e, Sketch* s, uint32_t bit, int32_t n) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjMolGroup && !(s->items[i].flags & bit)) {
      if (Sketch* child = GetObjChildSketch(s, i)) MarkNestedGroups(e, child, bit, n);
      continue;
    }
    if (s->items[i].type != kObjBond || !(s->items[i].flags & bit)) continue;
    for (int32_t end = 1; end <= 2; ++end) {
      int32_t g = SkGetBondEndLinkByEnd(s, i, end);
      // The climb through the parents stops at the first S-group that is not wholly inside; the
      // guard ends it should the parent chain ever loop.
      for (int32_t guard = 0; g >= 0 && guard < 1000 && IsSgroupInsideMarked(s, g, bit, n); ++guard) {
        // Each S-group is handled at its first crossing bond, so its other crossing bonds do not
        // repeat the work. The edited S-group itself is left out.
        if (!(s == e->sketch && g == e->sgroup) && SkGetSgroupXBondCount(s, g) > 0 &&
            SkGetSgroupEntryBond(s, g, 0) == i)
          MarkSgroupMolGroups(s, g, bit, nullptr);
        Sketch* ps = nullptr;
        int32_t p = GetParentSgroup(s, g, &ps);
        // g is an index into s, so a parent in another sketch cannot be followed here.
        if (ps != s) break;
        g = p;
      }
    }
  }
}

}  // namespace

// ------------------------------------------------------------ the record

void FreeBracketEdit(BracketEdit* e) {
  if (!e) return;
  qelfree(e->pairs);
  FreeList(&e->included);
  FreeList(&e->excluded);
  qelfree(e);
}

// Builds a record that the caller must release with FreeBracketEdit. With `analyse` the brackets
// are read afresh against the drawing, and null is returned unless the result is accepted; without
// it the pairs come from the crossing entries already stored in the S-group.
BracketEdit* NewBracketEdit(Sketch* s, int32_t g, int analyse) {
  if (!SkSgroupItem(s, g)) return nullptr;
  auto* e = static_cast<BracketEdit*>(qelcalloc(1, static_cast<int32_t>(sizeof(BracketEdit))));
  if (!e) return nullptr;
  e->sketch = s;
  e->sketchHandle = s->self;
  e->sgroup = g;
  e->pairs = static_cast<EditPair*>(qelcalloc(kInitialPairs, static_cast<int32_t>(sizeof(EditPair))));
  if (!e->pairs) {
    FreeBracketEdit(e);
    return nullptr;
  }
  e->pairCapacity = kInitialPairs;
  for (int32_t i = 0; i < kInitialPairs; ++i) ClearEditPair(e, i);
  // Without brackets there is nothing to read, so the record is returned with empty pairs.
  if (SkGetSgroupBracketCount(s, g) == 0) return e;
  // The S-group's own groups are taken in from the start, except when an analysis begins without
  // crossing bonds; then the brackets alone decide which groups belong.
  if (!analyse || SkGetSgroupXBondCount(s, g) > 0) MarkSgroupMolGroups(s, g, 0, e);
  if (analyse) {
    if (AnalyseEditBrackets(e) != kEditAccepted) {
      FreeBracketEdit(e);
      return nullptr;
    }
  } else {
    PairsFromCrossingEntries(e);
    e->pairCount = SkGetSgroupBracketCount(s, g);
  }
  return e;
}

int32_t AnalyseEditBrackets(BracketEdit* e) {
  if (!e) return kEditNothingRecorded;
  int32_t nb = SkGetSgroupBracketCount(e->sketch, e->sgroup);
  BondTriple first[2];
  // Two brackets are read as opposite sides of a box only if none was analysed before, or if the
  // one that was cuts no bond. A first bracket with a recorded bond already fixes the inside, so
  // enclosure is not tested then.
  bool two = nb == 2 && (e->pairCount == 0 || (e->pairCount == 1 && GetEditPair(e, 0, first, 2) == 0));
  Sketch* root = GetRootSketch(e->sketch);
  uint32_t bit = AllocClearedTempFlag(root, 1);
  if (!bit) return kEditNothingRecorded;
  for (int32_t i = e->pairCount; i < nb; ++i)
    if (!ClearEditPair(e, i)) {
      FreeTempFlagBit(bit);
      return kEditNothingRecorded;
    }
  SkRect box;
  GetSgroupBracketBounds(e->sketch, e->sgroup, &box);
  Crossings c;
  FindBracketCrossings(e, root, bit, two, box, &c);
  // Raised only after the search, which uses the old value as the first bracket to test.
  e->pairCount = nb;
  int32_t result = c.result;
  if (result == kEditAccepted) {
    if (two && !c.enclosed && !c.crossing) {
      result = kEditEnclosesNothing;
    } else if (nb > 1) {
      // Cut bonds must all lie in one sketch, since an S-group cannot be built from bonds of
      // different levels here.
      if (c.crossing && !EditInOneSketch(e)) {
        result = kEditRejected;
      } else if (two) {
        // Groups that became complete through their marked content must get the bit before the
        // marked groups are listed.
        MarkCompleteGroups(root, bit, e);
        IncludeMarkedGroups(e, root, bit);
      } else {
        // Without the box reading a bracket has a meaning only through a bond, so each one must
        // have cut at least one.
        for (int32_t i = 0; i < e->pairCount; ++i)
          if (GetEditPair(e, i, nullptr, 0) == 0) result = kEditRejected;
      }
    }
  }
  // The marks are needed just during the analysis; the result lives on in the pairs and the
  // included list.
  ClearTree(root, bit);
  FreeTempFlagBit(bit);
  return result;
}

int EditInOneSketch(const BracketEdit* e) {
  if (!e) return 0;
  Sketch* first = nullptr;
  bool one = true;
  ForTriples(e, [&](int32_t, const BondTriple& t) {
    if (!first) first = t.sketch;
    if (t.sketch != first) one = false;
  });
  // A record without any bond also answers 1.
  return one ? 1 : 0;
}

int EditMatchesSgroup(const BracketEdit* e) {
  if (!e) return 0;
  int32_t nx = SkGetSgroupXBondCount(e->sketch, e->sgroup);
  if (nx == 0 || nx != e->pairCount) return 0;
  bool match = true;
  ForTriples(e, [&](int32_t, const BondTriple& t) {
    // A bond from another sketch becomes -1 and so counts as a mismatch; its index would mean
    // nothing in this S-group. The inside atom must agree too, not just the bond.
    int32_t k = t.sketch == e->sketch ? FindCrossingEntry(e->sketch, e->sgroup, t.bond) : -1;
    if (k < 0 || SkGetSgroupEntryAtom(e->sketch, e->sgroup, k) != t.atom) match = false;
  });
  return match ? 1 : 0;
}

int32_t FindPartnerSgroup(BracketEdit* e, Sketch** outSketch) {
  if (outSketch) *outSketch = nullptr;
  if (!e) return -1;
  int32_t partner = -1;
  Sketch* partnerSketch = nullptr;
  bool failed = false;
  ForTriples(e, [&](int32_t, const BondTriple& t) {
    // ForTriples cannot be left early, so the remaining bonds are skipped here after a failure.
    if (failed) return;
    // Each bond walks with a freshly cleared bit, because marks left by another bond's walk would
    // look like a closed ring.
    uint32_t bit = AllocClearedTempFlag(t.sketch, 0);
    if (!bit) {
      failed = true;
      return;
    }
    std::vector<PartnerEntry> list;
    int32_t count = 1 - OutsideSgroupsOnBond(t.sketch, t.bond, t.atom);
    int32_t outside = SkGetBondOtherAtom(t.sketch, t.bond, t.atom);
    if (WalkToPartner(t.sketch, t.bond, outside, bit, count, 0, &list) || !CheckPartnerList(t.sketch, bit, &list)) {
      failed = true;
    } else {
      for (const PartnerEntry& p : list) {
        if (t.sketch == e->sketch && p.sgroup == e->sgroup) continue;
        // All bonds must lead to the same S-group in the same sketch; a second candidate makes the
        // answer -1.
        if (partner >= 0 && (p.sgroup != partner || t.sketch != partnerSketch)) failed = true;
        partner = p.sgroup;
        partnerSketch = t.sketch;
      }
    }
    SketchFlagsOp(t.sketch, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  });
  if (failed || partner < 0) return -1;
  if (outSketch) *outSketch = partnerSketch;
  return partner;
}

int InsideAtomFromPartnerWalk(Sketch* s, int32_t bond, int32_t atom) {
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return 0;
  std::vector<PartnerEntry> list;
  int32_t count = 1 - OutsideSgroupsOnBond(s, bond, atom);
  // The list must not be empty, because CheckPartnerList accepts an empty one: a walk that meets
  // no closing S-group is no proof of the inside.
  int ok = !WalkToPartner(s, bond, SkGetBondOtherAtom(s, bond, atom), bit, count, 0, &list) && !list.empty() &&
           CheckPartnerList(s, bit, &list);
  SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  FreeTempFlagBit(bit);
  return ok;
}

int MarkEnclosedRegion(BracketEdit* e, uint32_t bit, Sketch** partnerSketch, int32_t* partner, int counterIons,
                       int sameSketch) {
  if (!e || !bit) return 0;
  Sketch* root = GetRootSketch(e->sketch);
  // The region is built from nothing in a fixed order: included groups, cut bonds, partner, flood
  // from the inside atoms, counter-ions, nested S-groups, and excluded groups last.
  ClearTree(root, bit);
  int answer = 1;
  Sketch* groupSketch = nullptr;
  for (int32_t k = 0; k < e->included.capacity; ++k) {
    const EditGroupEntry& g = e->included.entries[k];
    if (!g.sketch || EditGroupListHas(&e->excluded, g.sketch, g.item) || !SkValidItem(g.sketch, g.item)) continue;
    g.sketch->items[g.item].flags |= bit;
    // With sameSketch, taken-in groups below the root must share one sketch; groups directly in
    // the root are exempt.
    if (sameSketch && g.sketch != root) {
      if (groupSketch && groupSketch != g.sketch) answer = 0;
      groupSketch = g.sketch;
    }
  }
  // The cut bonds carry the bit before the flood starts from their inside atoms; the check after
  // it expects the atoms beyond them to be unmarked.
  ForTriples(e, [&](int32_t, const BondTriple& t) {
    if (SkValidItem(t.sketch, t.bond)) t.sketch->items[t.bond].flags |= bit;
  });
  if (partnerSketch && partner) {
    Sketch* ps = nullptr;
    int32_t p = FindPartnerSgroup(e, &ps);
    *partner = p;
    *partnerSketch = ps;
    // The partner's crossing bonds get the bit before the flood too, so they bound an open region
    // at its other end.
    if (p >= 0) MarkXBonds(ps, p, bit);
  }
  std::vector<Sketch*> flooded;
  ForTriples(e, [&](int32_t, const BondTriple& t) {
    // Each sketch is flooded once, from the first inside atom found in it. The inside atoms of the
    // other brackets must then be reached by that flood, which the next check tests.
    if (std::find(flooded.begin(), flooded.end(), t.sketch) != flooded.end()) return;
    flooded.push_back(t.sketch);
    if (SkValidItem(t.sketch, t.atom)) MarkConnected(t.sketch, t.atom, bit);
    if (counterIons) IncludeCounterIons(t.sketch, bit);
  });
  ForTriples(e, [&](int32_t, const BondTriple& t) {
    // If the far atom was reached, the region leaks round a bracket; if the inside atom was not,
    // the brackets do not enclose one connected piece.
    if (Has(t.sketch, SkGetBondOtherAtom(t.sketch, t.bond, t.atom), bit) || !Has(t.sketch, t.atom, bit)) answer = 0;
  });
  if (CountEditBonds(e) > 0) MarkNestedGroups(e, root, bit, CountEditBonds(e));
  // Taken out last, because the flood, the counter-ions or the nested S-groups may have marked
  // these groups again.
  for (int32_t k = 0; k < e->excluded.capacity; ++k) {
    const EditGroupEntry& g = e->excluded.entries[k];
    if (g.sketch && SkValidItem(g.sketch, g.item)) g.sketch->items[g.item].flags &= ~bit;
  }
  // The marks stay in place even when the answer is 0; clearing them is up to the caller.
  return answer;
}

int MarkBracketEditRegion(BracketEdit* e, uint32_t bit, Sketch** partnerSketch, int32_t* partner) {
  return MarkEnclosedRegion(e, bit, partnerSketch, partner, 1, 1);
}

int IsBracketEditConsistent(BracketEdit* e) {
  // A single bracket cannot contradict another one, so no region is built for it.
  if (!e || e->pairCount <= 1) return 1;
  Sketch* root = GetRootSketch(e->sketch);
  uint32_t bit = AllocClearedTempFlag(root, 1);
  if (!bit) return 0;
  Sketch* ps = nullptr;
  int32_t p = -1;
  int answer = MarkBracketEditRegion(e, bit, &ps, &p);
  ClearTree(root, bit);
  FreeTempFlagBit(bit);
  return answer;
}

void PairsFromCrossingEntries(BracketEdit* e) {
  if (!e) return;
  int32_t nb = SkGetSgroupBracketCount(e->sketch, e->sgroup);
  // Covers the old and the new number of brackets, so no pair of a larger earlier set is left
  // over.
  for (int32_t i = 0; i < std::max(nb, e->pairCount); ++i) ClearEditPair(e, i);
  for (int32_t k = 0; k < SkGetSgroupXBondCount(e->sketch, e->sgroup); ++k) {
    int32_t bond = SkGetSgroupEntryBond(e->sketch, e->sgroup, k);
    // The search starts at bracket 0, and an entry whose bond no bracket crosses is left out of
    // the pairs.
    int32_t r = FindCrossingBracket(e->sketch, e->sgroup, e->sketch, bond, -1, 0);
    if (r >= 0) AddPairBond(e, r, e->sketch, bond, SkGetSgroupEntryAtom(e->sketch, e->sgroup, k));
  }
}

void RelinkSgroupBrackets(Sketch* s, int32_t g, BracketEdit* e) {
  if (!e) return;
  // The rebuild may have moved the S-group to another sketch or index, so the record is pointed at
  // the new one before its pairs are read.
  e->sketch = s;
  e->sketchHandle = s->self;
  e->sgroup = g;
  e->pairCount = SkGetSgroupBracketCount(s, g);
  PairsFromCrossingEntries(e);
  // A pair has the same index as its bracket, so the pair found for a bond is the bracket number
  // stored in the entry.
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k)
    SkSetSgroupXBondBracket(s, g, k, FindPairOfBond(e, s, SkGetSgroupEntryBond(s, g, k)));
}

namespace {

void AssignBracketsInOrder(Sketch* s, int32_t g) {
  int32_t nx = SkGetSgroupXBondCount(s, g);
  // Entry k gets bracket k, but only if the counts match and the first entry has no bracket yet,
  // so links already made are kept.
  if (nx > 0 && nx == SkGetSgroupBracketCount(s, g) && SkGetSgroupXBondBracket(s, g, 0) < 0)
    for (int32_t k = 0; k < nx; ++k) SkSetSgroupXBondBracket(s, g, k, k);
}

void RebuildSgroupFromBrackets(Sketch* s, int32_t g, int counterIons) {
  bool rebuilt = false;
  // Start as the S-group itself; the rebuild hands back through them where the S-group now is.
  Sketch* rs = s;
  int32_t rg = g;
  if (BracketEdit* e = NewBracketEdit(s, g, 1)) {
    Sketch* root = GetRootSketch(s);
    uint32_t bit = AllocClearedTempFlag(root, 1);
    if (bit) {
      // A region with no crossing bond and no group taken in holds
      // nothing: a stray bracket must not empty the S-group.
      bool holds = CountEditBonds(e) > 0;
      for (int32_t k = 0; k < e->included.capacity && !holds; ++k) holds = e->included.entries[k].sketch != nullptr;
      if (holds && MarkEnclosedRegion(e, bit, nullptr, nullptr, counterIons, 0) == 1) {
        int32_t error = 0;
        if (RebuildSgroupFromSelection(root, bit, SkGetSgroupType(s, g), &rs, &rg, &error)) {
          RelinkSgroupBrackets(rs, rg, e);
          rebuilt = true;
        }
      }
      ClearTree(root, bit);
      FreeTempFlagBit(bit);
    }
    FreeBracketEdit(e);
  }
  // Reached with rebuilt still false when the analysis, the region or the rebuild did not succeed;
  // the S-group then keeps its members and at most gets its bracket numbers.
  if (!rebuilt) AssignBracketsInOrder(s, g);
}

bool OnlyAtomsAndBonds(Sketch* s) {
  // Deleted items that still have a record count here, so a sketch holding one of another type is
  // searched.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && s->items[i].type != kObjAtom && s->items[i].type != kObjBond) return false;
  return true;
}

// Rebuilds at most one S-group and returns 1, so the caller starts the search over. A rebuild can
// change the items, and going on with old indices would not be reliable.
int RebuildNextSgroup(Sketch* s, uint32_t filter, uint32_t bit, int counterIons) {
  if (!(s->flags & kSketchHasSgroups) && OnlyAtomsAndBonds(s)) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i))
      if (RebuildNextSgroup(c, SkPassesFilter(s->items[i].flags, filter) ? 0 : filter, bit, counterIons)) return 1;
  }
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (s->items[g].type != kObjSgroup || (s->items[g].flags & (kItemDeleted | bit)) || SkGetSgroupType(s, g) <= 2 ||
        !SkPassesFilter(s->items[g].flags, filter))
      continue;
    // Set before the rebuild, so an S-group whose rebuild fails is not picked again on the next
    // call.
    s->items[g].flags |= bit;
    RebuildSgroupFromBrackets(s, g, counterIons);
    return 1;
  }
  return 0;
}

}  // namespace

int32_t RebuildSgroupsFromBrackets(Sketch* s, uint32_t filter) {
  if (!s) return 0;
  uint32_t bit = AllocClearedTempFlag(s, 1);
  if (!bit) return 0;
  int32_t calls = 0;
  while (calls < kMaxRebuildCalls) {
    ++calls;
    // Counter-ions are looked for only in a run without a filter. The call that finds nothing is
    // counted as well, so three rebuilt S-groups return 4.
    if (!RebuildNextSgroup(s, filter, bit, filter == 0)) break;
  }
  ClearTree(s, bit);
  FreeTempFlagBit(bit);
  return calls;
}
