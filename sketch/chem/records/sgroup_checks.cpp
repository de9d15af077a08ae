/*
 * Runs the notation rules over S-groups and data S-groups and reports failures as bits in the
 * positions of the request mask. CheckSgroups walks the tree, CheckSgroup picks the rule set by
 * item type, and the bracket rules call small helpers for questions about children, atoms or
 * connectivity. Those helpers share one pattern: take a temporary flag bit, mark objects with it,
 * walk what is marked, then clear the bit from the items before it is given back. What remains
 * afterwards is the check flags that CheckSgroups stores on failing items.
 */
#include "sketch/chem/records/sgroup_checks.h"

#include "sketch/chem/perception/index_bits.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch_iter.h"

namespace {

constexpr int32_t kSru = 3, kCrosslink = 10, kModification = 12, kComponent = 13, kMixture = 14,
                  kFormulation = 15, kMultiple = 16, kGeneric = 17;
constexpr int32_t kHeadToHead = 1, kEitherUnknown = 2;
constexpr int32_t kElementH = 1, kElementLonePair = 276;

// A temporary flag bit held for one check and given back on every path.
struct TempBit {
  uint32_t bit;
  TempBit(Sketch* s, int wholeTree) : bit(AllocClearedTempFlag(s, wholeTree)) {}
  // This only hands the bit back. The functions below take the marks off the items themselves
  // before their holder goes out of scope.
  ~TempBit() {
    if (bit) FreeTempFlagBit(bit);
  }
  TempBit(const TempBit&) = delete;
  TempBit& operator=(const TempBit&) = delete;
};

int32_t BondTypeOf(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  // A bond that cannot be read gives -1, so two unreadable bonds compare as equal in the bond type
  // rule.
  return b ? SkBondType(b) : -1;
}

int32_t ElementOf(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  return a ? a->element : 0;
}

// Visits the S-groups of the tree below root carrying the bit.
template <typename Visit>
void ForMarkedSgroups(Sketch* root, uint32_t bit, Visit visit) {
  // The visitor returns false to stop early; the iterator is freed after the loop in either case.
  SkIterator* it = CreateSkIterator(root, 1, bit);
  if (!it) return;
  Sketch* s = nullptr;
  for (int32_t i = SkIterNextMatch(it, &s); i >= 0; i = SkIterNextMatch(it, &s))
    if (SkSgroupItem(s, i) && !visit(s, i)) break;
  FreeSkIterator(it);
}

uint32_t CheckDataSgroup(Sketch* s, int32_t item, uint32_t mask) {
  // The remote database bit is copied from the mask to the result without a test of its own.
  uint32_t result = mask & kCheckRemoteDatabase;
  if (!(mask & kCheckDataOnHydrogen)) return result;
  TempBit t(s, 0);
  if (!t.bit) return result;
  MarkDataSgroupMembers(s, item, t.bit);
  int32_t hydrogens = 0;
  bool other = false;
  for (int32_t i = 0; i < s->itemCount && !other; ++i) {
    if (!(s->items[i].flags & t.bit) || s->items[i].type != kObjAtom) continue;
    // One atom of another element settles the answer and ends the loop. Two hydrogens alone fail,
    // a carbon with a hydrogen passes, and a group without atoms passes too.
    if (ElementOf(s, i) == kElementH)
      ++hydrogens;
    else
      other = true;
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~t.bit);
  if (hydrogens > 0 && !other) result |= kCheckDataOnHydrogen;
  return result;
}

// 1 when some atom of the mixture belongs to the mixture itself rather
// than to one of its components; -1 when the walk could not be made.
int MixtureOwnsAtom(Sketch* s, int32_t g) {
  TempBit t(s, 1);
  if (!t.bit) return 0;
  MarkSgroupObjects(s, g, t.bit);
  SkIterator* it = CreateSkIterator(s, 1, t.bit);
  if (!it) {
    // The marks are already on the tree at this point, so they must come off even though no walk
    // was made.
    SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~t.bit & 0xFFFFFFFFu), 1);
    return -1;
  }
  int found = 0;
  Sketch* at = nullptr;
  for (int32_t i = SkIterNextDeep(it, &at); i >= 0 && !found; i = SkIterNextDeep(it, &at)) {
    if (at->items[i].type != kObjAtom) continue;
    Sketch* owner = nullptr;
    // Both the index and the sketch must match, because the same index in another sketch of the
    // tree names a different S-group.
    if (GetOwnerSgroup(at, i, &owner) == g && owner == s)
      found = 1;
    else
      SkIterSkipLevel(it);
  }
  FreeSkIterator(it);
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~t.bit & 0xFFFFFFFFu), 1);
  return found;
}

// The pass over the children of a mixture: components only, no order in an
// unordered one, orders 1, 2, ..., n without repeats in an ordered one.
uint32_t CheckMixtureChildren(Sketch* s, int32_t g, int32_t type, uint32_t mask) {
  uint32_t result = 0;
  TempBit t(s, 1);
  if (!t.bit) return 0;
  MarkChildSgroups(s, g, t.bit);
  // Only an ordered mixture collects its orders; for the other types the set stays null and the
  // gap test below is skipped.
  IndexBitSet* orders = type == kFormulation ? NewIndexBitSet(10) : nullptr;
  ForMarkedSgroups(s, t.bit, [&](Sketch* cs, int32_t c) {
    // The properties start zeroed, so a child whose properties cannot be read counts as type 0,
    // which is no component.
    SgroupProps cp{};
    SkGetSgroupProps(cs, c, &cp);
    if ((mask & kCheckMixtureContents) && cp.type != kComponent) result |= kCheckMixtureContents;
    if ((mask & kCheckUnorderedMixture) && type == kMixture && cp.componentOrder > 0)
      result |= kCheckUnorderedMixture;
    if ((mask & kCheckMixtureOrder) && type == kFormulation) {
      int32_t order = cp.componentOrder;
      // Missing and repeated orders are caught here, during the walk. Gaps can only be seen once
      // the whole set is known.
      if (order <= 0 || IndexBitSetHas(orders, order)) {
        result |= kCheckMixtureOrder;
      } else if (orders && EnsureIndexBitSetCapacity(&orders, order)) {
        IndexBitSetAdd(orders, order);
      }
    }
    return true;
  });
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~t.bit & 0xFFFFFFFFu), 1);
  if (orders && (mask & kCheckMixtureOrder)) {
    int32_t previous = 0;
    for (int32_t m = IndexBitSetNext(orders, 0); m; m = IndexBitSetNext(orders, m)) {
      // The members come in rising order. With 1, 2, 4 the third step has m = 4 and previous = 2,
      // and 4 is not 3, so the rule fails. A set that starts at 2 fails on the first step, where
      // previous is 0.
      if (m != previous + 1) {
        result |= kCheckMixtureOrder;
        break;
      }
      previous = m;
    }
  }
  FreeIndexBitSet(orders);
  return result;
}

// 1 when a child SRU sits on the backbone between this SRU's crossing bonds.
int SruIncorrectlyNested(Sketch* s, int32_t g, int32_t nx) {
  // One bit marks the child S-groups for the walk and the other marks bonds and connected atoms,
  // so that the two markings do not mix.
  TempBit children(s, 1);
  TempBit bonds(s, 1);
  if (!children.bit || !bonds.bit) return 0;
  MarkChildSgroups(s, g, children.bit);
  int32_t childSrus = 0;
  ForMarkedSgroups(s, children.bit, [&](Sketch* cs, int32_t c) {
    if (SkGetSgroupType(cs, c) == kSru) {
      ++childSrus;
      MarkXBonds(cs, c, bonds.bit);
    }
    return true;
  });
  int bad = 0;
  if (childSrus > 0) {
    // A crossing bond shared with a child SRU already decides the matter, and the connectivity
    // test is skipped.
    for (int32_t k = 0; k < nx && !bad; ++k) {
      int32_t b = SkGetSgroupEntryBond(s, g, k);
      if (SkValidItem(s, b) && (s->items[b].flags & bonds.bit)) bad = 1;
    }
    if (!bad) {
      // This SRU's own crossing bonds join those of its children as barriers, which keeps the
      // marking from leaving through a bracket. Take inner atoms A and D in a chain A-B-C-D with a
      // child around B-C: marking from A stops at A-B, D stays unmarked and the nesting is bad. A
      // child on a side chain leaves A and D connected and passes.
      MarkXBonds(s, g, bonds.bit);
      int32_t start = SkGetSgroupEntryAtom(s, g, 0);
      if (SkValidItem(s, start)) MarkConnected(s, start, bonds.bit);
      for (int32_t k = 1; k < nx && !bad; ++k) {
        int32_t a = SkGetSgroupEntryAtom(s, g, k);
        if (!SkValidItem(s, a) || !(s->items[a].flags & bonds.bit)) bad = 1;
      }
    }
  }
  uint32_t both = children.bit | bonds.bit;
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~both & 0xFFFFFFFFu), 1);
  return bad;
}

// Counts the children (descendants with all) passing the test.
template <typename Test>
int32_t CountSgroupsBelow(Sketch* s, int32_t g, bool all, Test test) {
  TempBit t(s, 1);
  if (!t.bit) return 0;
  if (all)
    MarkDescendantSgroups(s, g, t.bit);
  else
    MarkChildSgroups(s, g, t.bit);
  int32_t n = 0;
  ForMarkedSgroups(s, t.bit, [&](Sketch* cs, int32_t c) {
    n += test(cs, c) ? 1 : 0;
    return true;
  });
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~t.bit & 0xFFFFFFFFu), 1);
  return n;
}

uint32_t CheckBracketSgroup(Sketch* s, int32_t g, uint32_t mask) {
  SgroupProps p{};
  // Types below 3 end here with no bits at all, the remote database bit included.
  if (!SkGetSgroupProps(s, g, &p) || p.type < 3) return 0;
  const int32_t type = p.type;
  const int32_t nx = SkGetSgroupXBondCount(s, g);
  const bool corr = nx == 4 && SkHasSgroupCorrespondence(s, g);
  auto asked = [&](uint32_t bit) { return (mask & bit) != 0; };
  uint32_t r = mask & kCheckRemoteDatabase;

  // Four crossing bonds are accepted only with a stored correspondence; three or more than four
  // are not accepted. The rule does not apply when the configuration is either/unknown.
  if (asked(kCheckRepeatPattern) && p.configuration != kEitherUnknown && (nx == 3 || nx > 4 || (nx == 4 && !corr)))
    r |= kCheckRepeatPattern;

  int32_t pr = -1, q = -1, rr = -1, ss = -1, h1 = -1, h2 = -1, t1 = -1, t2 = -1;
  // Without a correspondence the eight bonds stay -1 and pairs is false, which keeps the rules
  // below from using them.
  bool pairs = corr && SkGetSgroupCorrespondencePairs(s, g, &pr, &q, &rr, &ss, &h1, &h2, &t1, &t2);
  if (asked(kCheckCorrespondenceAtoms) && pairs) {
    auto inner = [&](int32_t b) { return SkGetSgroupXBondInnerAtom(s, g, b); };
    // A pairing fails when both of its sides collapse onto one atom each: p and q share an inner
    // atom and so do r and s, or the same holds for the head and tail bonds.
    if ((inner(pr) == inner(q) && inner(rr) == inner(ss)) || (inner(h1) == inner(h2) && inner(t1) == inner(t2)))
      r |= kCheckCorrespondenceAtoms;
  }
  if (asked(kCheckBondTypeMismatch)) {
    auto differ = [&](int32_t a, int32_t b) { return BondTypeOf(s, a) != BondTypeOf(s, b); };
    // Two crossing bonds must have the same type because one repeat's bond continues as the
    // other's in the next repeat; a single and a double bond cannot. Head-to-head units do not
    // join that way and are left out.
    if (nx == 2 && p.configuration != kHeadToHead &&
        differ(SkGetSgroupEntryBond(s, g, 0), SkGetSgroupEntryBond(s, g, 1)))
      r |= kCheckBondTypeMismatch;
    // Bonds are compared with their partners: p with r, q with s, h1 with t1 and h2 with t2.
    if (pairs && (differ(pr, rr) || differ(q, ss) || differ(h1, t1) || differ(h2, t2))) r |= kCheckBondTypeMismatch;
  }
  if (asked(kCheckStereoXBond)) {
    for (int32_t k = 0; k < nx; ++k) {
      SkBond* b = SkBondItem(s, SkGetSgroupEntryBond(s, g, k));
      if (b && SkBondStereo(b) != 0) r |= kCheckStereoXBond;
    }
  }
  if (asked(kCheckNoMonomerXBonds) && SgroupTypeListedFor(type, 2) && nx > 0) r |= kCheckNoMonomerXBonds;
  // No crossing bonds at all is accepted here, as are two to four.
  if (asked(kCheckPolymerXBondCount) && SgroupTypeListedFor(type, 6) && (nx == 1 || nx > 4))
    r |= kCheckPolymerXBondCount;
  if (asked(kCheckMixtureComponents) && (type == kMixture || type == kFormulation) &&
      SkGetSgroupEntryCount(s, g) < 2)
    r |= kCheckMixtureComponents;
  if (asked(kCheckMixtureContents) && SgroupTypeListedFor(type, 3)) {
    int owns = MixtureOwnsAtom(s, g);
    if (owns < 0) return 0;
    if (owns) r |= kCheckMixtureContents;
  }
  // These three rules share one pass over the children, which is made when at least one of them is
  // asked for.
  const uint32_t childBits = kCheckMixtureContents | kCheckUnorderedMixture | kCheckMixtureOrder;
  if ((mask & childBits) && SgroupTypeListedFor(type, 3)) r |= CheckMixtureChildren(s, g, type, mask);
  if (asked(kCheckComponentParent) && type == kComponent) {
    Sketch* ps = nullptr;
    // The parent may lie in another sketch than the S-group, so its type is asked of ps. The test
    // for a negative index comes first because there is then no parent to ask.
    int32_t parent = GetParentSgroup(s, g, &ps);
    if (parent < 0 || !SgroupTypeListedFor(SkGetSgroupType(ps, parent), 3)) r |= kCheckComponentParent;
  }
  if (type == kSru) {
    Sketch* ps = nullptr;
    int32_t parent = GetParentSgroup(s, g, &ps);
    if (asked(kCheckNestedSruXBonds) && nx == 0 && parent >= 0 && SkGetSgroupType(ps, parent) == kSru)
      r |= kCheckNestedSruXBonds;
    // Nesting is about the path between two crossing bonds, so fewer than two leave nothing to
    // test.
    if (asked(kCheckSruNesting) && nx > 1 && SruIncorrectlyNested(s, g, nx)) r |= kCheckSruNesting;
    if (asked(kCheckSruWithoutMod) && nx == 0 &&
        CountSgroupsBelow(s, g, false, [](Sketch* cs, int32_t c) { return SkGetSgroupType(cs, c) == kModification; }) ==
            0)
      r |= kCheckSruWithoutMod;
  }
  if (asked(kCheckCopolymerUnits) && SgroupTypeListedFor(type, 4) &&
      CountSgroupsBelow(s, g, false, [](Sketch* cs, int32_t c) { return SgroupTypeHasProperty(cs, c, 5) != 0; }) < 2)
    r |= kCheckCopolymerUnits;
  // One to eight crossing bonds pass.
  if (asked(kCheckCrosslinkXBonds) && type == kCrosslink && (nx == 0 || nx > 8)) r |= kCheckCrosslinkXBonds;
  if (asked(kCheckXBondsSameFragment) && XBondsSplitFragments(s, g)) r |= kCheckXBondsSameFragment;
  if (asked(kCheckBadBracket) && OuterAtomInsideSgroup(s, g)) r |= kCheckBadBracket;
  if (asked(kCheckHydrogenXBond)) {
    for (int32_t k = 0; k < nx; ++k) {
      // The atom outside the bracket is tested, not the member atom, and a lone pair counts like a
      // hydrogen.
      int32_t e = ElementOf(s, SkGetSgroupEntryOuterAtom(s, g, k));
      if (e == kElementH || e == kElementLonePair) r |= kCheckHydrogenXBond;
    }
  }
  // The count covers descendants at every depth, so a component inside a generic group inside the
  // multiple group still fails.
  if (asked(kCheckMultipleContents) && type == kMultiple &&
      CountSgroupsBelow(s, g, true, [](Sketch* cs, int32_t c) {
        int32_t t = SkGetSgroupType(cs, c);
        return t != kMultiple && t != kGeneric;
      }) > 0)
    r |= kCheckMultipleContents;
  return r;
}

}  // namespace

uint32_t CheckSgroup(Sketch*, Sketch* s, int32_t item, uint32_t mask) {
  if (!SkValidItem(s, item)) return 0;
  if (s->items[item].type == kObjDataSgroup) return CheckDataSgroup(s, item, mask);
  if (s->items[item].type == kObjSgroup) return CheckBracketSgroup(s, item, mask);
  return 0;
}

uint32_t CheckSgroups(Sketch* sketch, uint32_t filter, uint32_t mask) {
  if (!sketch) return 0;
  SkIterator* it = CreateSkIterator(sketch, filter != 0, filter);
  if (!it) return 0;
  uint32_t all = 0;
  Sketch* s = nullptr;
  for (int32_t i = SkIterNextDeep(it, &s); i >= 0; i = SkIterNextDeep(it, &s)) {
    int32_t t = s->items[i].type;
    if (t != kObjSgroup && t != kObjDataSgroup) continue;
    uint32_t bits = CheckSgroup(sketch, s, i, mask);
    // Only failing items are written to. Flags from an earlier run are not cleared in this loop.
    if (bits) AddObjCheckFlags(s, i, 1, bits);
    all |= bits;
  }
  FreeSkIterator(it);
  return all;
}
