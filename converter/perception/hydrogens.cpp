// Removal and expansion of explicit hydrogens, free valence and the
// implicit-hydrogen rule.
#include "converter/perception/hydrogens.h"

#include <cstdint>
#include <vector>

#include "converter/store/element_table.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace {
// One switch for all slots: while it is nonzero, QvxRemoveHydrogens returns at once, before it
// recodes hydrogens of mass 2 and 3 as well.
int g_keep_hydrogens = 0;

int ImplicitCount(const AtomRec* a) { return a->hydrogens >> 4; }
// The count sits in the upper four bits and the lower four are preserved: 0x23 with n = 3 becomes
// 0x33. n must stay within 0 to 15, since 16 would be shifted out of the byte and read back as 0.
void SetImplicitCount(AtomRec* a, int n) {
  a->hydrogens = static_cast<uint8_t>((n << 4) | (a->hydrogens & 0x0F));
}

// Marks an atom for removal. Code 0 cannot serve: dummy and label-only
// atoms carry it and must survive.
constexpr uint16_t kRemovedMark = 0xFFFF;

// Compacts the atoms with an element to the front and the label-only atoms
// (code 0) after them, as readers have always left them, then keeps the
// bonds whose ends are both kept.
void Compact(int16_t slot, int kept, int bond_limit) {
  MolHeader* h = QvxHeader(slot);
  int pos = 1;
  for (int i = 1; i <= h->atom_count; ++i) {
    uint16_t code = QvxAtom(slot, i)->atom_code;
    if (code == 0 || code == kRemovedMark) continue;
    // Swapping instead of copying lets QvxSwapAtoms renumber bonds and groups on the way. For C(1)
    // H(2) O(3) with the H marked, O moves to 2 and its bond 1-3 becomes 1-2, while the H bond
    // becomes 1-3 and fails the limit test below.
    if (i != pos) QvxSwapAtoms(slot, i, pos);
    ++pos;
  }
  // From pos on only label-only and removed atoms are left. This pass has to run before the
  // removed records are set to 0, because after that the two kinds could not be told apart.
  for (int i = pos; i <= h->atom_count; ++i) {
    if (QvxAtom(slot, i)->atom_code != 0) continue;
    if (i != pos) QvxSwapAtoms(slot, i, pos);
    ++pos;
  }
  // The removed records left past the end read as empty, as before.
  for (int i = kept + 1; i <= h->atom_count; ++i) QvxAtom(slot, i)->atom_code = 0;
  h->atom_count = static_cast<uint16_t>(kept);
  int out = 1;
  for (int i = 1; i <= h->bond_count; ++i) {
    BondRec* b = QvxBond(slot, i);
    // Numbers above the limit now belong to removed atoms, so one comparison per end finds the
    // bonds to drop. out never passes i, so sliding the bonds down overwrites none that is still
    // to be read.
    if (b->atom1 <= bond_limit && b->atom2 <= bond_limit) {
      if (out != i) *QvxBond(slot, out) = *b;
      ++out;
    }
  }
  h->bond_count = static_cast<uint16_t>(out - 1);
}

// Wedge (3, 7) and hash (4, 1) marks; 6 ("either") fixes no configuration.
bool IsWedgeOrHash(uint16_t stereo) {
  return stereo == 1 || stereo == 3 || stereo == 4 || stereo == 7;
}
}  // namespace

int QvxSetKeepHydrogens(int value) { return g_keep_hydrogens = value; }
int QvxGetKeepHydrogens() { return g_keep_hydrogens; }

int QvxRemoveHydrogens(int16_t slot) {
  if (g_keep_hydrogens) return 1;
  MolHeader* h = QvxHeader(slot);
  if (!h) return 1;
  HmTrace("Removing hydrogens...");
  const int na = h->atom_count;
  const int nb = h->bond_count;
  // Bonds by atom, so that each hydrogen finds its neighbours at once.
  std::vector<std::vector<int>> bonds_of(na + 1);
  for (int i = 1; i <= nb; ++i) {
    BondRec* b = QvxBond(slot, i);
    if (b->atom1 >= 1 && b->atom1 <= na) bonds_of[b->atom1].push_back(i);
    // A bond from an atom to itself is listed once, so the loops below do not handle it twice.
    if (b->atom2 >= 1 && b->atom2 <= na && b->atom2 != b->atom1) bonds_of[b->atom2].push_back(i);
  }
  int kept = 0;
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    // These are recoded first so that the kCodeH test below passes them over and they stay atoms.
    // The mass is cleared because the new code already tells the isotope.
    if (a->atom_code == kCodeH && (a->mass == 2 || a->mass == 3)) {
      a->atom_code = a->mass == 2 ? kCodeD : kCodeT;
      a->mass = 0;
    }
  }
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a->atom_code != kCodeH) {
      ++kept;
      continue;
    }
    // Every bond is checked before any neighbour is changed, so a hydrogen is either folded in
    // completely or left untouched.
    bool fits = true;
    for (int bond : bonds_of[i]) {
      BondRec* b = QvxBond(slot, bond);
      // A hydrogen on a wedge or hash carries the configuration of its
      // centre: without it the centre would lose its stereo.
      if (IsWedgeOrHash(b->bond_stereo)) fits = false;
      int other = b->atom1 == i ? b->atom2 : b->atom1;
      if (other < 1 || other > na) continue;
      if (ImplicitCount(QvxAtom(slot, other)) >= kMaxImplicitHydrogens) fits = false;
    }
    if (!fits) {
      ++kept;  // a sixteenth hydrogen, or one that holds stereo, stays explicit
      continue;
    }
    a->atom_code = kRemovedMark;
    for (int bond : bonds_of[i]) {
      BondRec* b = QvxBond(slot, bond);
      int other = b->atom1 == i ? b->atom2 : b->atom1;
      if (other < 1 || other > na) continue;
      AtomRec* o = QvxAtom(slot, other);
      SetImplicitCount(o, ImplicitCount(o) + 1);
    }
  }
  // kept includes the label-only atoms, so it is both the new atom count and the highest number a
  // bond end may carry.
  Compact(slot, kept, kept);
  HmTrace("After hydrogen removal A:%4d B:%4d", h->atom_count, h->bond_count);
  return 1;
}

// Turns each implicit count into that many single-bonded atoms. Room for all of them is made
// first, so a failed growth returns 0 before any count or atom is changed here. The new atoms take
// their parent's coordinates; no positions are worked out.
int QvxAddExplicitHydrogens(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 1;
  int total = 0;
  for (int i = 1; i <= h->atom_count; ++i) total += ImplicitCount(QvxAtom(slot, i));
  if (total == 0) return 1;
  if (h->atom_count + total > QvxSlot(slot)->atom_capacity ||
      h->bond_count + total > QvxSlot(slot)->bond_capacity) {
    if (!QvxMemGrow(slot, total, total)) return 0;
  }
  // Fixed before the loop, because atom_count grows inside it and the appended hydrogens must not
  // be visited as parents.
  int parents = h->atom_count;
  for (int i = 1; i <= parents; ++i) {
    AtomRec* p = QvxAtom(slot, i);
    int n = ImplicitCount(p);
    // The hydrogens become bonded atoms, so a count left standing would make SignedFreeValence
    // charge for them twice.
    SetImplicitCount(p, 0);
    for (int k = 1; k <= n; ++k) {
      int an = ++h->atom_count;
      AtomRec* hy = QvxAtom(slot, an);
      *hy = AtomRec{};
      p = QvxAtom(slot, i);
      hy->atom_code = kCodeH;
      hy->atom_key = static_cast<uint16_t>(p->atom_key + k);
      hy->x = p->x;
      hy->y = p->y;
      hy->z = p->z;
      BondRec* b = QvxBond(slot, ++h->bond_count);
      *b = BondRec{};
      b->atom1 = static_cast<uint16_t>(i);
      b->atom2 = static_cast<uint16_t>(an);
      b->bond_type = kBondSingle;
    }
  }
  return 1;
}

int QvxDeleteAtom(int16_t slot, int atom) {
  MolHeader* h = QvxHeader(slot);
  if (!h || atom < 1 || atom > h->atom_count) return 0;
  QvxAtom(slot, atom)->atom_code = 0;
  int old = h->atom_count;
  // Other atoms whose code is 0 (label-only atoms) must stay: give them a
  // stand-in code while compacting.
  std::vector<int> label_only;
  for (int i = 1; i <= old; ++i) {
    if (i != atom && QvxAtom(slot, i)->atom_code == 0) {
      QvxAtom(slot, i)->atom_code = 0xFFFF;
      label_only.push_back(i);
    }
  }
  // Move the deleted atom to the end so that every other keeps its order.
  for (int i = atom; i < old; ++i) QvxSwapAtoms(slot, i, i + 1);
  for (int i = 1; i < old; ++i) {
    if (QvxAtom(slot, i)->atom_code == 0xFFFF) QvxAtom(slot, i)->atom_code = 0;
  }
  h->atom_count = static_cast<uint16_t>(old - 1);
  int out = 1;
  for (int i = 1; i <= h->bond_count; ++i) {
    BondRec* b = QvxBond(slot, i);
    // The deleted atom now has the number old, so its bonds are the ones that fail here.
    if (b->atom1 <= old - 1 && b->atom2 <= old - 1) {
      if (out != i) *QvxBond(slot, out) = *b;
      ++out;
    }
  }
  h->bond_count = static_cast<uint16_t>(out - 1);
  return 1;
}

// Exchanges the records and renames every bond end and group atom that names them, so the
// structure stays the same and only the numbering changes. Each call scans all bonds and groups,
// which callers that swap in a loop pay for every time.
int QvxSwapAtoms(int16_t slot, int a, int b) {
  if (a == b) return 1;
  AtomRec* ra = QvxAtom(slot, a);
  AtomRec* rb = QvxAtom(slot, b);
  if (!ra || !rb) return 0;
  AtomRec t = *ra;
  *ra = *rb;
  *rb = t;
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    for (uint16_t* end : {&r->atom1, &r->atom2}) {
      // The else is needed: with two separate tests, an end just changed from a to b would be
      // changed straight back.
      if (*end == a) *end = static_cast<uint16_t>(b);
      else if (*end == b) *end = static_cast<uint16_t>(a);
    }
  }
  int ng = QvxGroupCount(slot);
  for (int i = 1; i <= ng; ++i) {
    GroupRec* g = QvxGroup(slot, i);
    if (!g) break;
    if (g->atom == a) g->atom = static_cast<uint16_t>(b);
    else if (g->atom == b) g->atom = static_cast<uint16_t>(a);
  }
  return 1;
}

// The bond's ends travel inside its record, so only the groups, which name bonds by number, have
// to be renamed.
int QvxSwapBonds(int16_t slot, int a, int b) {
  if (a == b) return 1;
  BondRec* ra = QvxBond(slot, a);
  BondRec* rb = QvxBond(slot, b);
  if (!ra || !rb) return 0;
  BondRec t = *ra;
  *ra = *rb;
  *rb = t;
  int ng = QvxGroupCount(slot);
  for (int i = 1; i <= ng; ++i) {
    GroupRec* g = QvxGroup(slot, i);
    if (!g) break;
    if (g->bond == a) g->bond = static_cast<uint16_t>(b);
    else if (g->bond == b) g->bond = static_cast<uint16_t>(a);
  }
  return 1;
}

// Works one way, unlike QvxSwapAtoms: references to old_number move to new_number, those already
// on new_number stay, and no atom record is touched. With old 7 and new 4, a bond 3-7 becomes 3-4.
int QvxReplaceAtomNumber(int16_t slot, int new_number, int old_number) {
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    if (r->atom1 == old_number) r->atom1 = static_cast<uint16_t>(new_number);
    if (r->atom2 == old_number) r->atom2 = static_cast<uint16_t>(new_number);
  }
  int ng = QvxGroupCount(slot);
  for (int i = 1; i <= ng; ++i) {
    GroupRec* g = QvxGroup(slot, i);
    if (!g) break;
    if (g->atom == old_number) g->atom = static_cast<uint16_t>(new_number);
  }
  return 1;
}

int QvxAtomBondCount(int16_t slot, int atom) {
  int nb = QvxBondCount(slot);
  int n = 0;
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    if (r->atom1 == atom || r->atom2 == atom) ++n;
  }
  return n;
}

// Stops once max entries are written, so a result equal to max may mean that the atom has more
// bonds.
int QvxAtomBonds(int16_t slot, int atom, int* out, int max) {
  int nb = QvxBondCount(slot);
  int n = 0;
  for (int i = 1; i <= nb && n < max; ++i) {
    BondRec* r = QvxBond(slot, i);
    if (r->atom1 == atom || r->atom2 == atom) out[n++] = i;
  }
  return n;
}

// Lists one entry per bond in bond order, so an atom joined by two bond records appears twice.
int QvxAtomNeighbours(int16_t slot, int atom, int* out, int max) {
  int nb = QvxBondCount(slot);
  int n = 0;
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    if (r->atom1 == atom && n < max) out[n++] = r->atom2;
    if (r->atom2 == atom && n < max) out[n++] = r->atom1;
  }
  return n;
}

namespace {
// Free valence in half-bonds, negative when the bonds exceed the valence.
// False when the atom follows no valence rule.
bool SignedFreeValence(int16_t slot, int atom, int* out) {
  AtomRec* a = QvxAtom(slot, atom);
  if (!a || a->atom_code == 0) return false;
  int valence = QvxElementValence(a);
  if (valence < 1) return false;
  int f = 2 * valence;
  int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    if (r->atom1 != atom && r->atom2 != atom) continue;
    if (r->bond_type & kBondSingle) f -= 2;
    if (r->bond_type & kBondDouble) f -= 4;
    if (r->bond_type & kBondTriple) f -= 6;
    if (r->bond_type & (kBondAromSingle | kBondAromDouble)) f -= 3;
  }
  f -= 2 * ImplicitCount(a);
  *out = f;
  return true;
}
}  // namespace

// The result is in half-bonds: 2 means room for one single bond. An overfilled atom gives 0, an
// atom without a rule kNoValenceRule.
int QvxFreeValence(int16_t slot, int atom) {
  int f = 0;
  if (!SignedFreeValence(slot, atom, &f)) return kNoValenceRule;
  return f < 0 ? 0 : f;
}

// Gives the hydrogens that fit besides those the atom already holds, since SignedFreeValence has
// subtracted these.
int QvxImplicitHydrogens(int16_t slot, int atom) {
  int f = 0;
  if (!SignedFreeValence(slot, atom, &f)) return 0;
  AtomRec* a = QvxAtom(slot, atom);
  int charge = QvxGetCharge(a);
  // For elements with a negative signed valence the effect of the charge is reversed.
  if (QvxElementSignedValence(a) < 0) charge = -charge;
  // A charge that raises the valence first pays for bonds beyond it: a
  // quaternary N+ or a borate B- has no room left for a hydrogen.
  if (f < 0 && charge > 0) {
    // With valence 3, charge +1 and four single bonds, f is 6 - 8 = -2 and n is -1 + 1 = 0. With
    // three bonds f is 0, this branch is skipped and the result is 1.
    int n = f / 2 + charge;
    return n < 0 ? 0 : n;
  }
  if (f < 0) f = 0;
  return f / 2 + charge;
}

int QvxNumberFragments(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 0;
  const int na = h->atom_count;
  const int nb = h->bond_count;
  // Above 1000 atoms no search is made and the whole slot counts as one fragment, connected or
  // not.
  if (na > 1000) {
    for (int i = 1; i <= na; ++i) QvxAtom(slot, i)->fragment = 1;
    for (int i = 1; i <= nb; ++i) QvxBond(slot, i)->fragment = 1;
    return 1;
  }
  for (int i = 1; i <= na; ++i) QvxAtom(slot, i)->fragment = 0;
  for (int i = 1; i <= nb; ++i) QvxBond(slot, i)->fragment = 0;
  int fragments = 0;
  for (;;) {
    int first = 0;
    for (int i = 1; i <= na && !first; ++i) {
      if (QvxAtom(slot, i)->fragment == 0) first = i;
    }
    if (!first) break;
    ++fragments;
    // Fragment numbers are bytes; later fragments share the last number.
    uint8_t f = static_cast<uint8_t>(fragments > 255 ? 255 : fragments);
    QvxAtom(slot, first)->fragment = f;
    // Spreads the number along the bonds, pass after pass, until a pass adds no atom. Several
    // passes may be needed because a bond can come before the one that reaches its end. An atom
    // without bonds forms a fragment of its own.
    for (bool grew = true; grew;) {
      grew = false;
      for (int i = 1; i <= nb; ++i) {
        BondRec* b = QvxBond(slot, i);
        if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
        AtomRec* a1 = QvxAtom(slot, b->atom1);
        AtomRec* a2 = QvxAtom(slot, b->atom2);
        bool in1 = a1->fragment == f;
        bool in2 = a2->fragment == f;
        if (!in1 && !in2) continue;
        b->fragment = f;
        if (a1->fragment == 0) {
          a1->fragment = f;
          grew = true;
        }
        if (a2->fragment == 0) {
          a2->fragment = f;
          grew = true;
        }
      }
    }
    // This leaves no atom at 0, so the next search for a first atom ends the outer loop.
    if (fragments >= 255) {
      // Everything left joins the last fragment number.
      for (int i = 1; i <= na; ++i) {
        if (QvxAtom(slot, i)->fragment == 0) QvxAtom(slot, i)->fragment = 255;
      }
      for (int i = 1; i <= nb; ++i) {
        if (QvxBond(slot, i)->fragment == 0) QvxBond(slot, i)->fragment = 255;
      }
    }
  }
  return fragments > 255 ? 255 : fragments;
}

// Gathers the atoms by ascending fragment number, relying on the numbers QvxNumberFragments has
// set. Fragments 1, 2, 1 become 1, 1, 2 by swapping atoms 3 and 2. Once a single place is left its
// atom must already be right, so the loop stops at pos == na.
int QvxSortByFragment(int16_t slot) {
  int na = QvxAtomCount(slot);
  int pos = 1;
  int f = 1;
  for (; pos < na && f <= 255; ++f) {
    for (int i = 1; i <= na; ++i) {
      if (QvxAtom(slot, i)->fragment == f && i >= pos) {
        if (i != pos) QvxSwapAtoms(slot, i, pos);
        ++pos;
      }
    }
  }
  return f - 1;
}

// Floods from the label atom without passing the crossing bond and hides what it reaches. In a
// chain 1-2-3-4 with label atom 2 and crossing bond 1-2, atoms 3 and 4 and their bonds are hidden;
// atoms 1 and 2 and the crossing bond are not.
int QvxMarkGroupSide(int16_t slot, int label_atom, int crossing_bond) {
  QvxClearAtomMarks(slot);
  QvxClearBondMarks(slot);
  AtomRec* start = QvxAtom(slot, label_atom);
  if (!start) return 1;
  start->mark = 1;
  int na = QvxAtomCount(slot);
  int nb = QvxBondCount(slot);
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 1; i <= nb; ++i) {
      if (i == crossing_bond) continue;
      BondRec* b = QvxBond(slot, i);
      if (b->atom1 < 1 || b->atom1 > na || b->atom2 < 1 || b->atom2 > na) continue;
      AtomRec* a1 = QvxAtom(slot, b->atom1);
      AtomRec* a2 = QvxAtom(slot, b->atom2);
      if (a1->mark != 1 && a2->mark != 1) continue;
      b->mark = 1;
      b->hidden |= 1;
      for (AtomRec* a : {a1, a2}) {
        // The label atom was marked before the loop, so it never gets here and is not hidden by
        // this call.
        if (a->mark != 1) {
          a->mark = 1;
          a->hidden |= 1;
          grew = true;
        }
      }
    }
  }
  return 1;
}

// Visible atoms and bonds keep their order at the front, while hidden ones may change order among
// themselves. Swapping atoms leaves bond numbers alone, so the two passes do not disturb each
// other.
int QvxMoveHiddenLast(int16_t slot) {
  int na = QvxAtomCount(slot);
  int pos = 1;
  for (int i = 1; i <= na; ++i) {
    if (!(QvxAtom(slot, i)->hidden & 1)) {
      if (i != pos) QvxSwapAtoms(slot, i, pos);
      ++pos;
    }
  }
  int nb = QvxBondCount(slot);
  pos = 1;
  for (int i = 1; i <= nb; ++i) {
    if (!(QvxBond(slot, i)->hidden & 1)) {
      if (i != pos) QvxSwapBonds(slot, i, pos);
      ++pos;
    }
  }
  return 1;
}

int QvxLabelLeftOfNeighbours(int16_t slot, int atom) {
  AtomRec* a = QvxAtom(slot, atom);
  if (!a) return 0;
  int nbrs[64];
  int n = QvxAtomNeighbours(slot, atom, nbrs, 64);
  // Without neighbours the side is judged against x = 0.
  if (n == 0) return a->x < 0 ? 1 : 0;
  int64_t sx = 0, sd = 0;
  for (int k = 0; k < n; ++k) {
    AtomRec* o = QvxAtom(slot, nbrs[k]);
    if (!o) continue;
    sx += o->x;
    int64_t dy = static_cast<int64_t>(o->y) - a->y;
    int64_t dx = static_cast<int64_t>(o->x) - a->x;
    sd += (dy < 0 ? -dy : dy) + (dx < 0 ? -dx : dx);
  }
  int64_t mx = sx / n;
  int64_t md = sd / n;
  // The margin, a twentieth of the mean |dx| + |dy|, keeps a nearly vertical bond from counting as
  // left. An atom at (0, 0) with a neighbour at (100, 0) gives 0 < 95, so 1; with the neighbour at
  // (0, 100) it gives 0 < -5, so 0.
  return a->x < mx - md / 20 ? 1 : 0;
}

// Gives -2 when the atom's y is smaller than the neighbours' mean y, otherwise -1, also for a
// missing atom. There is no margin here, and without neighbours y is compared with 0.
int QvxLabelBelowNeighbours(int16_t slot, int atom) {
  AtomRec* a = QvxAtom(slot, atom);
  if (!a) return -1;
  int nbrs[64];
  int n = QvxAtomNeighbours(slot, atom, nbrs, 64);
  int64_t my = 0;
  if (n > 0) {
    int64_t sy = 0;
    for (int k = 0; k < n; ++k) {
      AtomRec* o = QvxAtom(slot, nbrs[k]);
      if (o) sy += o->y;
    }
    my = sy / n;
  }
  return a->y < my ? -2 : -1;
}

// Counts double bonds at this one atom, so the middle atom of C=C=C gives 1 and its end atoms 0.
int QvxHasCumulatedDoubleBonds(int16_t slot, int atom) {
  int nb = QvxBondCount(slot);
  int n = 0;
  for (int i = 1; i <= nb; ++i) {
    BondRec* r = QvxBond(slot, i);
    if ((r->atom1 == atom || r->atom2 == atom) && (r->bond_type & kBondDouble)) ++n;
  }
  return n > 1 ? 1 : 0;
}
