// Contracting a superatom S-group into a residue atom whose fragment
// sketch holds the group, its crossing bonds and stub atoms for their
// outer ends.
#include "sketch/residues/residue_contract.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/residues/residue_parts.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_layout.h"

#include <cmath>
#include <vector>

namespace {

int g_keepLayout = 1;
struct CarryOver {
  int on;
  uint32_t mask;
  uint32_t value;
  uint32_t addBits;  // bits the new atom takes (the search's form)
  int setColour;
};
// Off at start. When on, nonzero addBits selects the search's form; otherwise a nonzero mask tests
// mark bits, and mask 0 compares the pen colour with the value.
CarryOver g_carry = {0, 0, 0, 0, 0};

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool Selected(Sketch* s, int32_t i) { return Live(s, i) && (s->items[i].flags & kItemSelected); }

// Averages atom positions over S-group entries. An atom named by two entries weighs twice: entries
// at x 0, 0 and 300 give 100, not 150. Without a usable atom the result is the origin.
void Centroid(Sketch* s, int32_t g, bool directedOnly, double out[3]) {
  out[0] = out[1] = out[2] = 0;
  int32_t xb = SkGetSgroupXBondCount(s, g), all = SkGetSgroupEntryCount(s, g);
  // Taking the first xb entries relies on the crossing-bond entries standing before the
  // member-atom entries.
  int32_t n = xb > 0 ? xb : all, used = 0;
  double sum[3] = {0, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    int32_t a = SkGetSgroupEntryAtom(s, g, k);
    if (!Live(s, a) || s->items[a].type != kObjAtom) continue;
    if (directedOnly) {
      const SkSgroup* r = SkSgroupItem(s, g);
      if (!r || SkSgroupSlots(r)[k].attachSide == 0) continue;
    }
    double p[3];
    SkGetAtomXYZ(s, a, p);
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
    ++used;
  }
  if (used)
    for (int c = 0; c < 3; ++c) out[c] = sum[c] / used;
}

bool CarriesAttribute(Sketch* s, int32_t atom) {
  const SkObjHeader* h = SkHeader(s, atom);
  if (g_carry.addBits) return (h->markBits & g_carry.addBits) != 0;
  return g_carry.mask ? (h->markBits & g_carry.mask) != 0 : h->penColor == g_carry.value;
}

void GiveAttribute(Sketch* s, int32_t atom) {
  SkObjHeader* h = SkHeader(s, atom);
  if (g_carry.addBits) {
    h->markBits = static_cast<uint16_t>(h->markBits | g_carry.addBits);
    h->penColor = g_carry.value;
  } else if (g_carry.mask) {
    // The whole mask is set, not just the bits the contracted atom had: with mask 6 and an atom
    // holding 2, the residue atom gets 6.
    h->markBits = static_cast<uint16_t>(h->markBits | g_carry.mask);
  } else {
    h->penColor = g_carry.value;
  }
}

// A copy of the selected items in a new sketch, the S-group first (so that
// it is the fragment's residue S-group), with a stub atom standing for the
// outer end of each crossing bond.
Sketch* CopyGroupToFragment(Sketch* s, int32_t g) {
  int32_t selected = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Selected(s, i)) ++selected;
  int32_t xb = SkGetSgroupXBondCount(s, g);
  Sketch* f = NewSketch(selected + xb + 2);
  if (!f) return nullptr;
  auto copy = [&](int32_t i) {
    // Source and copy both note the source index; the reindexing below uses it to turn references
    // between copied items into positions in the new sketch.
    SkHeader(s, i)->oldIndex = i;
    int32_t k = CopyObjToSketch(f, s, i);
    if (k < 0) return false;
    SkHeader(f, k)->oldIndex = i;
    return true;
  };
  bool ok = copy(g);
  if (ok) f->items[f->itemCount - 1].flags |= kItemScratch20;
  for (int32_t i = 0; ok && i < s->itemCount; ++i)
    if (i != g && Selected(s, i)) ok = copy(i);
  for (int32_t k = 0; ok && k < xb; ++k) {
    int32_t outer = SkGetSgroupEntryOuterAtom(s, g, k);
    if (!Live(s, outer)) continue;
    double p[3];
    SkGetAtomXYZ(s, outer, p);
    int32_t stub = AddAtomObj(f, SkGetAtomPoint(s, outer));
    ok = stub >= 0;
    if (ok) {
      SkSetAtomXYZ(f, stub, p);
      // The stub takes the outer atom's old index, so after reindexing the copied crossing bond
      // ends at the stub rather than at an atom the fragment does not hold.
      SkHeader(f, stub)->oldIndex = outer;
    }
  }
  if (!ok) {
    // The half-filled fragment is still owned here and has to be disposed of; on success it passes
    // to the caller.
    DisposeSketch(f);
    return nullptr;
  }
  ReindexSketchAll(f, 1);
  for (int32_t i = 0; i < f->itemCount; ++i) f->items[i].flags &= ~(kItemSelected | kItemResidueMark);
  return f;
}

// Points every reference to the inner atom in bonds and S-group entries of
// the level at the residue atom.
void Redirect(Sketch* s, int32_t inner, int32_t atom) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Selected items are the group itself, about to be deleted. Leaving them alone also keeps the
    // entries of the S-group intact, which the caller goes on reading after each redirection.
    if (!Live(s, i) || Selected(s, i)) continue;
    if (s->items[i].type == kObjBond) {
      SkBond* b = SkRec<SkBond>(s, i);
      if (b->atom1 == inner) b->atom1 = atom;
      if (b->atom2 == inner) b->atom2 = atom;
    } else if (s->items[i].type == kObjSgroup) {
      int32_t n = SkGetSgroupEntryCount(s, i);
      for (int32_t k = 0; k < n; ++k)
        if (SkGetSgroupEntryAtom(s, i, k) == inner) SkSetSgroupEntryAtom(s, i, k, atom);
    }
  }
}

}  // namespace

void ResidueCentroid(Sketch* s, int32_t g, double out[3]) { Centroid(s, g, false, out); }

void ClassedResidueCentroid(Sketch* s, int32_t g, double out[3]) {
  Centroid(s, g, true, out);
  bool any = false;
  int32_t xb = SkGetSgroupXBondCount(s, g), all = SkGetSgroupEntryCount(s, g);
  const SkSgroup* r = SkSgroupItem(s, g);
  for (int32_t k = 0; r && k < (xb > 0 ? xb : all); ++k) any = any || SkSgroupSlots(r)[k].attachSide != 0;
  // The fallback depends on the entries' sides, not on a zero result, since the origin may be a
  // real mean position.
  if (!any) Centroid(s, g, false, out);
}

void SetKeepSequenceLayout(int on) { g_keepLayout = on ? 1 : 0; }
int GetKeepSequenceLayout() { return g_keepLayout; }

void SetRecontractionAttribute(int on, uint32_t mask, const uint32_t* value) {
  // A mask works without a value, and a value without a mask; with neither, the carry-over stays
  // off whatever the switch says.
  g_carry = {on && (mask || value), mask, value ? *value : 0, 0, 0};
}

void SetContractMarkState(int on, uint32_t collectionBits, uint32_t colour) {
  g_carry = {on && collectionBits, 0, colour, collectionBits & 0xFFFEu, 1};
}

// Checks the S-group, copies it into a fragment, adds a residue atom at the centre, hangs the
// crossing bonds on it and deletes the originals. Indices change at the final compaction, so
// callers must go on with the returned one.
int32_t ContractResidue(Sketch* s, int32_t g) {
  if (!SkSgroupItem(s, g) || !Live(s, g)) return -1;
  // These checks come before the marking below, so a group refused with -2 is not selected.
  if (XBondsSplitFragments(s, g) || XBondsShareOuterAtom(s, g) || OuterAtomInsideSgroup(s, g)) return -2;
  // From here on the selected flag means "part of the group": what carries it is copied to the
  // fragment and later deleted.
  MarkSgroupObjects(s, g, kItemSelected);
  MarkDescendantSgroups(s, g, kItemSelected);
  bool carry = false;
  int32_t firstAtom = -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Selected(s, i) || s->items[i].type != kObjAtom) continue;
    if (firstAtom < 0) firstAtom = i;
    carry = carry || (g_carry.on && CarriesAttribute(s, i));
  }
  double centre[3];
  if (HasResidueClass(s, g))
    ClassedResidueCentroid(s, g, centre);
  else
    ResidueCentroid(s, g, centre);
  // Old marks are cleared before copying, since the fragment uses this flag to single out its
  // S-group.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch20;
  Sketch* f = CopyGroupToFragment(s, g);
  if (!f) return -1;
  char label[kResidueCodeSize] = "";
  SkGetSgroupLabel(s, g, label, sizeof label);
  int32_t font = GetObjFontIndex(s, g);
  int32_t atom = AddAtomObj(s, {static_cast<int32_t>(std::lround(centre[0])), static_cast<int32_t>(std::lround(centre[1]))});
  if (atom < 0) {
    DisposeSketch(f);
    return -1;
  }
  // The atom was created at whole coordinates, 100.5 becoming 101; now it gets the unrounded
  // centre together with its z.
  SkSetAtomXYZ(s, atom, centre);
  if (carry) GiveAttribute(s, atom);
  // Without this the deletion of the group's items would take the new atom too.
  s->items[atom].flags &= ~kItemSelected;
  SkAtomItem(s, atom)->element = kElemResidue;
  SkSetAtomAlias(s, atom, label);
  // The residue atom now holds the fragment, so no later path disposes of it.
  SkStoreAtomSubSketch(SkAtomItem(s, atom), f);
  if (firstAtom >= 0) SetObjMolIndex(s, atom, GetObjMolIndex(s, firstAtom));
  int32_t xb = SkGetSgroupXBondCount(s, g);
  if (g_keepLayout)
    for (int32_t k = 0; k < xb; ++k) {
      int32_t b = SkGetSgroupEntryBond(s, g, k), inner = SkGetSgroupEntryAtom(s, g, k);
      int32_t outer = SkGetSgroupEntryOuterAtom(s, g, k);
      // Bonds marked by the layout save are passed over; the sequence layout is restored for them
      // once the contractions are done.
      if (!Live(s, b) || !Live(s, inner) || !Live(s, outer) || (s->items[b].flags & kItemResidueMark)) continue;
      double p[3];
      SkGetAtomXYZ(s, inner, p);
      // The outer part moves as far as the bond's inner end will, so the bond keeps its length and
      // direction. With the inner atom at x 300, the centre at 200 and the outer atom at 400, the
      // shift is -100 and the bond still spans 100. It must precede the redirection, while the
      // bond still ends at the inner atom.
      MovePartBeyondBond(s, outer, b, centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]);
    }
  for (int32_t k = 0; k < xb; ++k) {
    int32_t b = SkGetSgroupEntryBond(s, g, k), inner = SkGetSgroupEntryAtom(s, g, k);
    if (!Live(s, b)) continue;
    // A crossing bond outlives the group: deselected, it escapes the deletion and is open to the
    // redirection.
    s->items[b].flags &= ~kItemSelected;
    // Bonds are added in entry order, so bond k of the residue atom corresponds to crossing entry
    // k of the S-group.
    SkAddAtomBond(s, atom, b, 1);
    Redirect(s, inner, atom);
  }
  // Enclosing S-groups that still list an atom of the group take the residue atom as a member.
  // This must happen before the deletion, and the guard ends the climb should the parent links
  // form a loop.
  for (int32_t p = SkSgroupItem(s, g)->parentSgroup, guard = 0; SkSgroupItem(s, p) && guard < s->itemCount;
       p = SkSgroupItem(s, p)->parentSgroup, ++guard) {
    int32_t n = SkGetSgroupEntryCount(s, p);
    bool member = false;
    for (int32_t k = 0; k < n && !member; ++k) member = Selected(s, SkGetSgroupEntryAtom(s, p, k));
    if (member) SkAddSgroupMemberAtom(s, p, atom);
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Selected(s, i)) DeleteObj(s, i);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && s->items[i].type == kObjSgroup) TouchSgroupIfEntriesPass(s, i, kItemChanged);
  // Compaction renumbers the items, so the selected flag serves to find the residue atom again.
  s->items[atom].flags |= kItemSelected;
  MarkObjChanged(s, atom);
  CompactSketch(s, 1);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Selected(s, i) && s->items[i].type == kObjAtom) {
      SetObjFontIndex(s, i, font);
      return i;
    }
  return -1;
}

int ContractResidues(Sketch* s, uint32_t filter) {
  if (!s) return 1;
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemResidueMark;
    if (Live(s, i) && s->items[i].type == kObjSgroup && SkPassesFilter(s->items[i].flags, filter)) {
      s->items[i].flags |= kItemResidueMark;
      any = true;
    }
  }
  if (!any) return 1;
  bool keep = g_keepLayout != 0;
  // The layout save marks sequence bonds with the same flag: keep the
  // marked S-groups apart from it.
  uint32_t bit = AllocTempFlagBit();
  if (!bit) return 1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & kItemResidueMark) s->items[i].flags = (s->items[i].flags & ~kItemResidueMark) | bit;
  if (keep) SaveSequenceLayout(s);
  bool failed = false;
  for (int32_t guard = 0; guard <= s->itemCount; ++guard) {
    int32_t g = -1;
    // The search restarts after each contraction, since indices found earlier are no longer valid.
    for (int32_t i = 0; i < s->itemCount && g < 0; ++i)
      if ((s->items[i].flags & bit) && s->items[i].type == kObjSgroup && Live(s, i)) g = i;
    if (g < 0) break;
    // The mark goes before the attempt, so a group that is skipped or refused is not picked again.
    s->items[g].flags &= ~bit;
    if (SkGetSgroupType(s, g) != kSgroupSuperatom) continue;
    int32_t atom = ContractResidue(s, g);
    if (atom == -2) failed = true;
    // The new atom must not stay selected, or the next contraction would take it for part of its
    // own group. The temporary bit remembers it meanwhile; the search above ignores it because it
    // accepts only S-groups.
    if (atom >= 0) s->items[atom].flags = (s->items[atom].flags | bit) & ~kItemSelected;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Only now that no contraction follows can the remembered atoms be selected.
    if (s->items[i].flags & bit) s->items[i].flags |= kItemSelected;
    s->items[i].flags &= ~bit;
  }
  FreeTempFlagBit(bit);
  if (keep) {
    // Changed items are brought up to date before the saved layout is applied to them.
    UpdateChangedObjs(s);
    RestoreSequenceLayout(s);
  }
  return failed ? 0 : 1;
}

int ContractSelectedResidues(Sketch* s) { return ContractResidues(s, kItemSelected); }
