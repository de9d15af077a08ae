// Fusing overlapping atoms. The pairs are found by walking the selected
// and moved atoms of the tree; each is merged into the atom it lies on.
// Atoms of different sketches are brought together first (their sketches
// merged), and after all fusing the aromatic systems touched get a fresh
// Kekulé pattern when the drawing settings ask for it.
#include "sketch/chem/perception/fuse_atoms.h"

#include "core/dialogs/message_boxes.h"
#include "sketch/chem/perception/alternating_bonds.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/ring_perception.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/tools/select_state.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr int32_t kMsgFusePrompt = 1141;
constexpr uint32_t kMovedMark = kItemScratch8;

bool Excluded(Sketch* s, int32_t i) { return (s->items[i].flags & kItemLocked) != 0; }

bool PointInRect(SkPoint p, const SkRect& r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Searches depth first in item order and stops at the first hit, not the nearest. The index
// answered belongs to the sketch put in out. With skip set, a selected or moved container is
// passed over with its contents.
int32_t SearchLevel(Sketch* s, SkPoint p, const SkObjSlot* excluded, int skip, Sketch** out) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    uint32_t f = s->items[i].flags;
    if (f & kItemDeleted) continue;
    if (skip && (f & (kItemSelected | kMovedMark))) continue;
    bool candidate = &s->items[i] != excluded && s->items[i].type == kObjAtom && !Excluded(s, i) && s->items[i].rec;
    if (!candidate) {
      Sketch* child = GetObjChildSketch(s, i);
      // A container whose box was never measured is searched as well.
      if (child && s->items[i].rec) {
        const SkRect& r = SkHeader(s, i)->bounds;
        bool unmeasured = r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
        if (unmeasured || PointInRect(p, r)) {
          int32_t hit = SearchLevel(child, p, excluded, skip, out);
          if (hit >= 0) return hit;
        }
      }
      continue;
    }
    SkAtom* a = SkRec<SkAtom>(s, i);
    // The test is a square on the whole-number coordinates: offsets of 24 and 24 match, 25 and 0
    // do not. The 64-bit difference keeps far-apart coordinates from overflowing.
    if (std::llabs(static_cast<int64_t>(a->xInt) - p.x) <= kFuseTolerance &&
        std::llabs(static_cast<int64_t>(a->yInt) - p.y) <= kFuseTolerance) {
      if (out) *out = s;
      return i;
    }
  }
  return -1;
}

// Moves S-group entries from the old bond to the new one; it has to run before the old bond is
// deleted, or the entries would name a dead item.
void RepointCrossingBond(Sketch* s, int32_t oldBond, int32_t newBond) {
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (s->items[g].type != kObjSgroup || (s->items[g].flags & kItemDeleted)) continue;
    int32_t e = SkFindSgroupEntry(s, g, oldBond);
    if (e >= 0) SkSetSgroupEntryBond(s, g, e, newBond);
  }
}

void SetBondAromatic(SkBond* b) {
  b->typeWord = (b->typeWord & ~(3u << kBondShiftAromState)) | (1u << kBondShiftAromState);
}

// The bond between two atoms, -1 when none (bond lists may still miss
// bonds moved by an earlier fuse: the level is searched).
int32_t FindBondBetween(Sketch* s, int32_t a, int32_t b) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkBond* bond = LiveBond(s, i);
    if (bond && ((bond->atom1 == a && bond->atom2 == b) || (bond->atom1 == b && bond->atom2 == a))) return i;
  }
  return -1;
}

std::vector<int32_t> BondsOf(Sketch* s, int32_t atom) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkBond* b = LiveBond(s, i);
    if (b && (b->atom1 == atom || b->atom2 == atom)) out.push_back(i);
  }
  return out;
}

// The root and the items that follow the caller's atoms through merges.
struct FuseRun {
  Sketch* root = nullptr;
  uint32_t ownBit = 0;
  bool askedOnce = false;
  bool onlyOwn = false;
  bool movedTogether = false;
  bool fusedAny = false;
  std::set<Sketch*> perceived;
};

void PerceiveOnce(FuseRun& run, Sketch* s) {
  if (run.perceived.insert(s).second) PerceiveRings(s, kPerceiveFull);
}

}  // namespace

int32_t FindOverlappingAtom(Sketch* sketch, SkPoint point, const SkObjSlot* excluded, int skip, Sketch** out) {
  if (!sketch) return -1;
  return SearchLevel(sketch, point, excluded, skip, out);
}

void RecountBondOrders(Sketch* s, int32_t atom) {
  SkAtom* a = LiveAtom(s, atom);
  if (!a) return;
  uint32_t sum = 0;
  for (int32_t k = 0; k < AtomBondTotal(a); ++k)
    if (SkBond* b = LiveBond(s, SkAtomBondList(a)[k])) sum += static_cast<uint32_t>(BondTypeOrder(SkBondType(b)));
  a->orderSum = static_cast<uint8_t>(sum & 0xFF);
}

int PromoteStarAtoms(Sketch* s, int32_t removed, int32_t kept) {
  for (int32_t i : {removed, kept})
    if (SkAtom* a = LiveAtom(s, i))
      if (a->element == kElemStar) a->element = kElemCarbon;
  return 0;
}

// The ordinary merge settles its refusals before it changes either atom. The removed atom r is
// deleted last, because its bonds, flags and number are read until then.
int FuseAtom(Sketch* s, int32_t r, int32_t k, int takeAttributes) {
  SkAtom* ra = LiveAtom(s, r);
  SkAtom* ka = LiveAtom(s, k);
  if (!ra || !ka || r == k) return 0;
  if (IsLeavingGroup(s, r) || IsLeavingGroup(s, k)) {
    std::vector<int32_t> rb = BondsOf(s, r), kb = BondsOf(s, k);
    int32_t rn = rb.empty() ? -1 : BondOtherAtom(SkRec<SkBond>(s, rb[0]), r);
    int32_t kn = kb.empty() ? -1 : BondOtherAtom(SkRec<SkBond>(s, kb[0]), k);
    // Both atoms hang on the same neighbour, so there are no two sides to connect. Two atoms
    // without bonds both give -1 and are refused here too.
    if (rn == kn) return 0;
    ResidueJoin j{s, SkGetAtomPoint(s, r), SkGetAtomPoint(s, k), s, r, s, k, 1, -1, 0};
    JoinResidueAtoms(j);
    return 1;
  }
  std::vector<int32_t> rBonds = BondsOf(s, r);
  std::vector<int32_t> kBonds = BondsOf(s, k);
  // The bond count is a byte: a kept atom that would hold more than 255
  // bonds refuses, leaving both atoms as they were.
  if (rBonds.size() + kBonds.size() > 255) return 0;
  // Room is reserved for the case where no neighbour is shared: 3 and 2 bonds reserve 5, even if a
  // common neighbour leaves 4. The loop below then cannot run out of slots halfway.
  if (!SkReserveAtomBondSlots(s, k, static_cast<int32_t>(rBonds.size() + kBonds.size()))) return 0;
  JoinMolLinks(s, k, r);
  PromoteStarAtoms(s, r, k);
  ra = SkRec<SkAtom>(s, r);
  ka = SkRec<SkAtom>(s, k);
  // The removed atom's attributes win on request, or when it alone shows a label, so that fusing
  // it into an unlabelled atom does not lose the label.
  if (takeAttributes || (!IsAtomLabelShown(s, k) && IsAtomLabelShown(s, r))) {
    SkAtom tmpl{};
    SkInitAtomTemplate(s, r, &tmpl);
    ApplyAtomAttrsToItem(s, k, &tmpl);
    FreeAtomResources(&tmpl);
    ra = SkRec<SkAtom>(s, r);
    ka = SkRec<SkAtom>(s, k);
  }
  // The kept atom carries the removed one's attachment points and, like
  // any atom that becomes an attachment point, shows them with arrowheads.
  uint32_t atch = ra->flags & (3u << kAtomShiftRGroupAtch);
  if (atch) {
    ka->flags |= atch;
    if (GetObjArrowStyle(s, k) == 0) SetDefaultArrowheads(s, k);
    ra = SkRec<SkAtom>(s, r);
    ka = SkRec<SkAtom>(s, k);
  }
  if (!(s->items[r].flags & kItemSelected) || !(s->items[k].flags & kItemSelected))
    s->items[k].flags &= ~kItemSelected;
  // A bond to k itself is deleted, a bond to a neighbour new to k is moved over, and a bond to a
  // neighbour k already has is merged into the existing one. When a ring edge is laid on another
  // ring's edge, the second pair of atoms takes the last way for the shared edge.
  for (int32_t bi : rBonds) {
    SkBond* b = SkRec<SkBond>(s, bi);
    int32_t n = BondOtherAtom(b, r);
    if (n == k) {
      DeleteObjDeferred(s, bi);
      continue;
    }
    int32_t dup = FindBondBetween(s, k, n);
    if (dup < 0) {
      if (b->atom1 == r) b->atom1 = k;
      if (b->atom2 == r) b->atom2 = k;
      SkAddAtomBond(s, k, bi, 0);
      MarkObjChanged(s, bi);
      continue;
    }
    SkBond* kbond = SkRec<SkBond>(s, dup);
    // When the bond that stays has state 2 and the dropped one state 1, it takes over that state
    // and the type byte in bits 8 to 15; in other combinations it keeps its own.
    if (BondAromState(b) == 1 && BondAromState(kbond) == 2) {
      SetBondAromatic(kbond);
      kbond->typeWord = (kbond->typeWord & ~(0xFFu << 8)) | (static_cast<uint32_t>(SkBondType(b)) << 8);
    }
    RepointCrossingBond(s, bi, dup);
    DeleteObjDeferred(s, bi);
    // Marks the bond for the pass over alternating bonds that FuseOverlappingAtoms makes after its
    // walk.
    if (BondAromState(kbond) == 1) s->items[dup].flags |= kItemScratch10;
    s->items[dup].flags &= ~kItemSelected;
    MarkObjChanged(s, dup);
  }
  ka = SkRec<SkAtom>(s, k);
  ra = SkRec<SkAtom>(s, r);
  if (ka->number == 0 && !(ka->flags & kAtomNumberFixed)) ka->number = ra->number;
  DeleteObjDeferred(s, r);
  MarkObjChanged(s, k);
  if (s->flags & kSketchHas3D) Replace3DBasisObject(s, r, k);
  return 1;
}

// Marks the caller's atoms, walks and fuses, then tidies, repairs aromatic bonds, recounts orders
// and looks up where the marked atoms ended. A cancelled edit skips the repairs but still clears
// and releases the mark.
Sketch* FuseOverlappingAtoms(Sketch* sketch, int skip, int32_t /*reserved*/, int32_t a, int32_t b) {
  if (GetPendingUndoRequest() || !sketch) return sketch;
  FuseRun run;
  run.root = GetRootSketch(sketch);
  SkDrawSettings* settings = GetDrawSettings();
  bool prompt = settings && settings->fusePrompt;
  bool arom = settings && settings->aromAdjust;
  // The caller's atoms carry a temporary mark that follows them through
  // merges.
  run.ownBit = AllocTempFlagBit();
  // Marks left by earlier work would send untouched bonds and atoms through the later repair
  // passes.
  ForEachObjDeep(run.root, [](Sketch* s, int32_t i) {
    s->items[i].flags &= ~kItemScratch10;
    return 0;
  }, 0, 1);
  for (int32_t own : {a, b})
    if (run.ownBit && LiveAtom(sketch, own)) sketch->items[own].flags |= run.ownBit;

  bool restart = true;
  while (restart && !GetPendingUndoRequest()) {
    restart = false;
    SkIterator* it = CreateSkIterator(run.root, 1, kItemSelected | kMovedMark);
    if (!it) break;
    Sketch* cs = nullptr;
    // After a join that freed the sketch the iterator stands in, the walk
    // starts again rather than stepping on.
    for (int32_t c = SkIterNextDeep(it, &cs); c >= 0; c = restart ? -1 : SkIterNextDeep(it, &cs)) {
      // The same atom is tried again after each fusion, so three atoms stacked on one point become
      // one: the first takes in the second, then the third. A break moves the walk on.
      for (;;) {
        if (!LiveAtom(cs, c) || Excluded(cs, c) || !IsFusableObj(cs, c)) break;
        Sketch* ps = nullptr;
        SkPoint p = SkGetAtomPoint(cs, c);
        int32_t partner = FindOverlappingAtom(run.root, p, &cs->items[c], skip, &ps);
        if (partner < 0 || !IsFusableObj(ps, partner)) break;
        bool own = run.ownBit && ((cs->items[c].flags & run.ownBit) || (ps->items[partner].flags & run.ownBit));
        if (!own) {
          if (run.onlyOwn) break;
          // One answer covers the whole call: Yes lets later pairs through unasked, No limits the
          // walk to the caller's pairs, Cancel raises the undo request that ends the walk.
          if (prompt && !run.askedOnce) {
            run.askedOnce = true;
            int32_t answer = QELYesNoCancel(nullptr, kMsgFusePrompt, nullptr, nullptr);
            if (answer == IDCANCEL) {
              SetPendingUndoRequest(1);
              break;
            }
            if (answer == IDNO) {
              run.onlyOwn = true;
              break;
            }
          }
        }
        int asked = 0;
        if (ConfirmJoinModels(cs, ps, &asked)) break;  // Undo: the edit is cancelled
        // Done before the sketches are merged and bonds rewired, because FuseAtom compares
        // aromatic states; a sketch is perceived once in a call.
        if (arom) {
          PerceiveOnce(run, cs);
          PerceiveOnce(run, ps);
        }
        if (cs != ps) {
          // The first pair across two sketches sets one shift for everything selected or moved:
          // with c at x 100 and its partner at 110, dx is 10. A second shift would pull aligned
          // atoms off their partners.
          if (!run.movedTogether) {
            run.movedTogether = true;
            SkAtom* ca = SkRec<SkAtom>(cs, c);
            SkAtom* pa = SkRec<SkAtom>(ps, partner);
            double dx = JoinFixed(pa->xInt, pa->xFrac) - JoinFixed(ca->xInt, ca->xFrac);
            double dy = JoinFixed(pa->yInt, pa->yFrac) - JoinFixed(ca->yInt, ca->yFrac);
            if (std::abs(dx) > 1 || std::abs(dy) > 1) {
              SkRealPoint d{dx, dy};
              SketchTreeObjOp(run.root, kOpMoveReal, kItemSelected | kMovedMark, reinterpret_cast<intptr_t>(&d), 1);
            }
          }
          // A selected group hands its selected and moved flags to its
          // members, so that the merged level still carries them.
          SelectGroupMembersInstead(cs, 0);
          SelectGroupMembersInstead(ps, 0);
          // Both indices are rewritten in place to count in the joined sketch; the old values mean
          // nothing after this call.
          Sketch* joined = JoinSketches(cs, &c, ps, &partner);
          if (!joined) break;
          // The iterator stands in cs, so its walk can go on only when cs is the sketch that
          // survived.
          restart = joined != cs;
          cs = ps = joined;
        }
        // The partner is passed as the removed atom, so that the walked atom survives and the
        // inner loop can go on with it.
        int fused = FuseAtom(cs, partner, c, 0);
        // A refused pair still overlaps and would be found again without end.
        if (!fused) break;
        run.fusedAny = true;
        // A join through leaving groups can delete c as well; the recount mark then goes to the
        // partner's slot.
        int32_t kept = (cs->items[c].flags & kItemDeleted) ? partner : c;
        cs->items[kept].flags |= kItemScratch10;
        if (restart || kept != c) break;
      }
      if (GetPendingUndoRequest()) break;
    }
    FreeSkIterator(it);
  }

  Sketch* holder = sketch;
  if (run.fusedAny && !GetPendingUndoRequest()) {
    // Tidying comes first because the passes below work with item indices, which a later tidy
    // could shift.
    TidySketchTree(run.root);
    if (arom) {
      std::vector<std::pair<Sketch*, int32_t>> todo;
      ForEachObjDeepWithData(run.root, [](Sketch* s, int32_t i, void* d) {
        if (s->items[i].type == kObjBond && (s->items[i].flags & kItemScratch10))
          static_cast<std::vector<std::pair<Sketch*, int32_t>>*>(d)->emplace_back(s, i);
        return 0;
      }, 0, &todo);
      // The mark is tested again because an earlier call may already have dealt with this bond.
      for (auto& [s, i] : todo)
        if (s->items[i].flags & kItemScratch10) AssignAlternatingBonds(s, i);
    }
    // Runs after the alternating bonds are assigned, as that can change the orders being summed.
    ForEachObjDeep(run.root, [](Sketch* s, int32_t i) {
      if (s->items[i].type == kObjAtom && (s->items[i].flags & kItemScratch10)) RecountBondOrders(s, i);
      return 0;
    }, 0, 1);
  }
  if (run.ownBit) {
    Sketch* found = nullptr;
    FindObjInTreeDeep(run.root, kObjAtom, run.ownBit, &found);
    // The sketch passed in may have been merged away, so once something was fused the root is the
    // fallback, as when a and b are both -1.
    holder = found ? found : (run.fusedAny ? run.root : sketch);
    // The bit is cleared throughout the tree before it is released, or its next user would inherit
    // the marks.
    ForEachObjDeepWithArg(run.root, [](Sketch* s, int32_t i, int32_t bit) {
      s->items[i].flags &= ~static_cast<uint32_t>(bit);
      return 0;
    }, 0, static_cast<int32_t>(run.ownBit));
    FreeTempFlagBit(run.ownBit);
  }
  return holder;
}

Sketch* FuseAllOverlappingAtoms(Sketch* sketch, int skip) { return FuseOverlappingAtoms(sketch, skip, 0, -1, -1); }
