// Random edit sequences over a sketch tree, checking after each tidy-up
// that every reference between items is right.
#include "sketch/model/change_tracking.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/tree_extract.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>
#include <cstdint>

namespace {

// A small generator whose whole state is the seed, so a failing sequence can be run again exactly.
// The unsigned multiplication is meant to wrap.
struct Rng {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the top 31 bits, because the low bits of such a generator repeat after short periods.
    return static_cast<uint32_t>(state >> 33);
  }
  // Gives 0 to n - 1. For n of 0 or less it gives 0 without drawing a number, so callers still
  // have to check for an empty sketch before using the result as an index.
  int32_t Below(int32_t n) { return n > 0 ? static_cast<int32_t>(Next() % static_cast<uint32_t>(n)) : 0; }
};

// Checks one level in a single pass and calls itself for each child sketch. It accepts no item
// marked deleted, so it can only be used on a tidied or freshly made tree.
void CheckLevel(Sketch* s, int depth) {
  // Ends the descent if groups were ever linked in a circle.
  ASSERT_LT(depth, 8);
  int32_t atoms = 0, bonds = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    ASSERT_NE(s->items[i].rec, nullptr);
    SkObjHeader* h = SkHeader(s, i);
    ASSERT_EQ(h->owner, s);
    ASSERT_EQ(h->ownIndex, i);
    ASSERT_EQ(s->items[i].flags & kItemDeleted, 0u);
    if (h->objectID > 0) {
      ASSERT_EQ(GetObjIndexFromID(s, h->objectID), i);
    }
    int32_t t = s->items[i].type;
    if (t == kObjAtom) {
      SkAtom* a = AtomRec(s, i);
      ASSERT_EQ(a->ordinal, atoms);
      // The lookup tables are spread over the item headers: header n holds the index of the nth
      // atom and of the nth bond. For atom, atom, bond, the atom entries are 0 and 1 in headers 0
      // and 1, and the bond entry is 2 in header 0.
      ASSERT_EQ(SkHeader(s, atoms)->atomLookup, i);
      ++atoms;
      for (int32_t k = 0; k < a->bondCount; ++k) {
        int32_t b = SkAtomBondList(a)[k];
        ASSERT_TRUE(SkValidItem(s, b));
        ASSERT_EQ(s->items[b].type, kObjBond);
        SkBond* br = BondRec(s, b);
        // Together with the bond branch below this checks both directions: a listed bond must name
        // the atom, and a bond's atoms must list it.
        ASSERT_TRUE(br->atom1 == i || br->atom2 == i);
      }
    } else if (t == kObjBond) {
      SkBond* b = BondRec(s, i);
      ASSERT_EQ(b->bondNumber, bonds);
      ASSERT_EQ(SkHeader(s, bonds)->bondLookup, i);
      ++bonds;
      for (int32_t a : {b->atom1, b->atom2}) {
        ASSERT_TRUE(SkValidItem(s, a));
        ASSERT_EQ(s->items[a].type, kObjAtom);
        SkAtom* ar = AtomRec(s, a);
        bool listed = false;
        for (int32_t k = 0; k < ar->bondCount; ++k) listed |= SkAtomBondList(ar)[k] == i;
        ASSERT_TRUE(listed);
      }
    }
    if (t == kObjSgroup) {
      auto* g = SkRec<SkSgroup>(s, i);
      ASSERT_LE(g->natch, SkSgroupCapacity(g));
      for (int32_t k = 0; k < g->natch; ++k) {
        const SkSgroupSlot& e = SkSgroupSlots(g)[k];
        ASSERT_TRUE(SkValidItem(s, e.atom));
        int32_t et = s->items[e.atom].type;
        ASSERT_TRUE(et == kObjAtom || et == kObjMolGroup);
        // Member entries carry no crossing bond, so their bond field is not followed.
        if (e.bond >= 0 && !(e.slotFlags & kSlotMemberEntry)) {
          ASSERT_TRUE(SkValidItem(s, e.bond));
          ASSERT_EQ(s->items[e.bond].type, kObjBond);
        }
      }
    }
    if (IsChainObjType(t)) {
      for (int n = 1; n <= 2; ++n) {
        int32_t l = GetObjLink(s, i, n);
        ASSERT_TRUE(l == -1 || SkValidItem(s, l));
      }
    }
    if (Sketch* c = GetObjChildSketch(s, i)) {
      ASSERT_EQ(c->parentSlot, &s->items[i]);
      ASSERT_EQ(GetParentSketch(c), s);
      // A failed ASSERT in the child returns only from that call; the walk at this level
      // continues.
      CheckLevel(c, depth + 1);
    }
  }
  ASSERT_EQ(s->atomCount, atoms);
  ASSERT_EQ(s->bondCount, bonds);
}

// Picks a random level of the tree.
Sketch* AnyLevel(Sketch* s, Rng& r) {
  for (int depth = 0; depth < 4; ++depth) {
    // One more than the item count is allowed, and that extra value means staying at this level.
    // The result is therefore never null and may be the sketch passed in.
    int32_t i = r.Below(s->itemCount + 1);
    Sketch* c = i < s->itemCount ? GetObjChildSketch(s, i) : nullptr;
    if (!c || r.Below(2) == 0) return s;
    s = c;
  }
  return s;
}

class Invariants : public ::testing::TestWithParam<uint64_t> {};

// Each step picks a level, makes one random edit, tidies the tree and checks it. A level pointer
// holds for one step only, since tidying can remove the group it belongs to.
TEST_P(Invariants, RandomEditsKeepEveryReference) {
  Rng r{GetParam()};
  SketchHolder root(NewSketch(0));
  int32_t maxItems = 0;
  for (int step = 0; step < 150; ++step) {
    Sketch* level = AnyLevel(root, r);
    // The values 9 and 14 have no case of their own and go to the ungrouping in the default
    // branch.
    switch (r.Below(15)) {
      case 0:
      case 1:
        AddChain(level, 1 + r.Below(5), r.Below(3000), r.Below(3000));
        break;
      case 2: {
        // The search starts at a random index and may find nothing or a deleted atom, so both
        // results are checked before bonding.
        int32_t a = FindNextObjOfKind(level, kObjAtom, 0, r.Below(level->itemCount + 1));
        int32_t b = FindNextObjOfKind(level, kObjAtom, 0, r.Below(level->itemCount + 1));
        if (a >= 0 && b >= 0 && a != b && !((level->items[a].flags | level->items[b].flags) & kItemDeleted))
          AddBondObj(level, 1 + r.Below(3), a, b);
        break;
      }
      case 3:
        if (level->itemCount) DeleteObj(level, r.Below(level->itemCount));
        break;
      case 4:
        SetSketchStructureForm(root, r.Below(2) ? kFormMolecule : kFormUngrouped);
        break;
      case 5: {
        Sketch* copy = DuplicateSketch(root);
        ASSERT_NE(copy, nullptr);
        // The copy is checked without being tidied: it comes from a tree that was tidied at the
        // end of the last step.
        CheckLevel(copy, 0);
        DisposeSketch(copy);
        break;
      }
      case 6: {
        Sketch* other = NewSketch(0);
        AddChain(other, 1 + r.Below(4));
        MergeSketch(level, other, 0);
        DisposeSketch(other);
        break;
      }
      case 7: {
        // Toggling adds to the marks left by earlier steps, so selections of many shapes reach the
        // extraction, which works from the root.
        for (int32_t i = 0; i < level->itemCount; ++i)
          if (r.Below(3) == 0) level->items[i].flags ^= kItemSelected;
        Sketch* part = ExtractMarkedToSketch(root, kItemSelected, r.Below(2), 1);
        if (part) {
          CheckLevel(part, 0);
          DisposeSketch(part);
        }
        break;
      }
      case 8:
        // Hands out IDs now and then, so that the ID check has something to follow through later
        // edits.
        if (level->itemCount) GetObjID(level, r.Below(level->itemCount));
        break;
      case 10: {
        int32_t a = FindNextObjOfKind(level, kObjAtom, 0, r.Below(level->itemCount + 1));
        if (a >= 0 && !(level->items[a].flags & kItemDeleted)) {
          int32_t sg = AddSgroupObj(level);
          if (sg >= 0) SkAddSgroupMemberAtom(level, sg, a);
          if (r.Below(2)) GroupSgroupFragments(level, 0);
        }
        break;
      }
      case 11: {
        if (FindNextObjOfType(root, kObjRxnArrow, 0) < 0) CreateEmptyReaction(root);
        Sketch* m = NewSketch(0);
        AddChain(m, 1 + r.Below(3));
        // The component sketch is handed over and not disposed of here, unlike the source of a
        // merge above.
        AddReactionComponent(root, m, 1 + r.Below(2));
        if (r.Below(3) == 0) GroupReactionChains(root);
        break;
      }
      case 12: {
        // The bond tool between atoms of two groups: join, then bond.
        Sketch* a = AnyLevel(root, r);
        Sketch* b = AnyLevel(root, r);
        int32_t ia = FindNextObjOfKind(a, kObjAtom, 0, r.Below(a->itemCount + 1));
        int32_t ib = FindNextObjOfKind(b, kObjAtom, 0, r.Below(b->itemCount + 1));
        if (ia < 0 || ib < 0 || ((a->items[ia].flags | b->items[ib].flags) & kItemDeleted)) break;
        int wrapped = 0;
        // The join rewrites both indexes for the sketch it returns, so a and b must not be used
        // with them afterwards.
        Sketch* j = JoinSketchesEx(a, &ia, b, &ib, &wrapped);
        if (j && ia != ib && SkValidItem(j, ia) && SkValidItem(j, ib)) AddBondObj(j, 1, ia, ib);
        break;
      }
      case 13: {
        TestSketchWindow window(root.s);
        // The undo calls take no sketch; they reach it through the window registered here, which
        // is unregistered again before it goes out of scope.
        SetPLWindowSlotForTest(31012, window.record());
        SaveUndoSnapshot();
        AddChain(root, 2, r.Below(1000), 0);
        RestoreUndoSnapshot();
        if (r.Below(2)) RestoreUndoSnapshot();
        FreeUndoSnapshot();
        SetPLWindowSlotForTest(31012, nullptr);
        // Restoring may have put another sketch in the window, so the holder takes back whatever
        // the window has now.
        root.s = window.TakeSketch();
        break;
      }
      default:
        // The item picked need not be a group; ungrouping must leave the tree sound then too.
        if (root->itemCount) UngroupMolGroup(root, r.Below(root->itemCount));
        break;
    }
    // Edits leave deleted items and old numbering behind, which the check would reject, so tidying
    // comes first.
    TidySketchTreeEx(root, 0);
    CheckLevel(root, 0);
    maxItems = root->itemCount > maxItems ? root->itemCount : maxItems;
    // A fatal failure inside CheckLevel does not stop this loop by itself. The seed and step are
    // what is needed to repeat it.
    if (HasFatalFailure()) {
      ADD_FAILURE() << "seed " << GetParam() << " step " << step;
      return;
    }
  }
  EXPECT_GT(maxItems, 3);  // the edits built something to check
}

// Fixed seeds make each run perform the same edits.
INSTANTIATE_TEST_SUITE_P(Seeds, Invariants, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
