// Post-read steps shared by the readers.
#include "converter/formats/post_read.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/charge_from_bonds.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/organic_valences.h"
#include "converter/formats/read_failure.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

constexpr uint16_t kAliasAtomCode = 0x8110;

int QvxFindAtomMark(int16_t slot, int value) {
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    if (QvxAtom(slot, i)->mark == value) return i;
  }
  return 0;
}

namespace fyfmt {

MolHeader* OpenCountedSlot(int16_t slot, long atoms, long bonds) {
  if (atoms <= 0 || atoms > QvxMaxAtoms(1)) return nullptr;
  if (bonds > QvxMaxBonds(1)) bonds = QvxMaxBonds(1);
  if (!QvxMem(slot, 1, atoms, bonds)) return nullptr;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  h->group_count = 0;
  return h;
}

int TooLarge(int16_t slot) {
  if (QvxAtomCount(slot) <= kMaxPerceivedAtoms) return 0;
  NoteReadFailure(ReadFailure::kTooManyAtoms);
  return 1;
}

bool NoteTooManyAtoms() {
  NoteReadFailure(ReadFailure::kTooManyAtoms);
  return true;
}

int PerceptionTooLarge(int16_t slot) {
  if (!QvxPerceptionTooLarge(slot)) return 0;
  // The atom count decides which limit is named: a slot within it that was still refused is put
  // down to its rings.
  NoteReadFailure(QvxAtomCount(slot) > kMaxPerceivedAtoms ? ReadFailure::kTooManyAtoms : ReadFailure::kTooManyRings);
  return 1;
}

namespace {
// The charge of a label's closing signs ("+", "++", "-", "+2", "-3"), taken
// off the label.
int TakeClosingCharge(std::string* label) {
  // Strips signs from the right until none is left and adds them up: "N++" gives +1 twice, "Fe+3"
  // gives +3 in one turn. Only a single digit directly after a sign counts, so "X+12" keeps its
  // whole text and gives 0.
  int charge = 0;
  for (;;) {
    std::string& s = *label;
    const size_t n = s.size();
    if (n >= 2 && s[n - 1] >= '0' && s[n - 1] <= '9' && (s[n - 2] == '+' || s[n - 2] == '-')) {
      charge += (s[n - 2] == '+' ? 1 : -1) * (s[n - 1] - '0');
      s.resize(n - 2);
    } else if (n >= 1 && (s[n - 1] == '+' || s[n - 1] == '-')) {
      charge += s[n - 1] == '+' ? 1 : -1;
      s.resize(n - 1);
    } else {
      return charge;
    }
  }
}
}  // namespace

int SettleOneAtomLabels(int16_t slot, bool take_charge) {
  int settled = 0;
  const int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (!(a->atom_flags & kAtomAlias) || a->group) continue;
    std::string label(a->label, strnlen(a->label, sizeof a->label));
    const int charge = TakeClosingCharge(&label);
    // A label made of signs alone names no element and stays an alias.
    if (label.empty()) continue;
    QvxAliasParse(label.c_str());
    QvxAliasOrder(0);
    if (QvxAliasFlatten() != 1) continue;
    // The elements whose hydrogens follow from their bonds; any other
    // element only when the label is its bare symbol ("Na+") on an atom the
    // reader left carbon. A metal's label with more ("AlH2", or "Fe+3" on
    // an atom already iron) says more than its element and stays.
    AtomRec probe = *a;
    // The insertion writes the label's element into the atom itself, which is how its symbol can
    // be looked up; probe holds the record from before and is put back when the label is not to be
    // settled.
    QvxAliasInsert(slot, i);
    a = QvxAtom(slot, i);
    char symbol[4] = {0};
    QvxElementSymbol(a, symbol);
    if (!OrganicValences(symbol) && (label != symbol || probe.atom_code != kCodeC)) {
      *a = probe;
      continue;
    }
    // The flag and the text go together: ExpandAliasLabels goes by the flag and would otherwise
    // expand this atom again.
    a->atom_flags = static_cast<uint16_t>(a->atom_flags & ~kAtomAlias);
    std::memset(a->label, 0, sizeof a->label);
    // Without take_charge the closing signs are dropped along with the label and the atom's charge
    // is not set from them.
    if (take_charge) QvxSetCharge(a, charge);
    ++settled;
  }
  return settled;
}

bool ExpandAliasText(int16_t slot, int atom, const char* label) {
  // Marked digits, and parenthesised groups written out: (CH2)3CH3.
  char marked[kAliasTextSize];
  QvxAliasPrepare(label, marked);
  if (!QvxAliasExpandGroups(marked)) {
    FyLogNote("        Alias label too long to expand, kept as it is: atom %d (%s)", atom, label);
    return false;
  }
  QvxExpandAlias(slot, atom, marked);
  return true;
}

void CleanInsertedAtoms(int16_t slot) {
  QvxBuildConnections(slot);
  Findring(slot);
  QvxClean(slot, 1);
}

void ExpandAliasLabels(int16_t slot, uint16_t cleared_flags) {
  // Expansion appends atoms, so the count is read afresh on every turn but
  // only the atoms that were there before are labels to expand.
  int na = QvxAtomCount(slot);
  // Indexed by atom number, which starts at 1, hence the extra element.
  std::vector<bool> kept(static_cast<size_t>(na) + 1, false);
  for (int i = 1; i <= na; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (!(a->atom_flags & kAtomAlias)) continue;
    // The expansion gets a copy of at most 19 characters with a closing NUL of its own.
    char label[20];
    std::memcpy(label, a->label, sizeof label);
    label[19] = 0;
    kept[static_cast<size_t>(i)] = !ExpandAliasText(slot, i, label);
  }
  CleanInsertedAtoms(slot);
  // Counted again to take in the appended atoms. These have no entry in kept, so the test against
  // the old count must come before the lookup.
  int now = QvxAtomCount(slot);
  for (int i = 1; i <= now; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (i <= na && kept[static_cast<size_t>(i)]) continue;
    if (a->atom_flags & kAtomAlias) {
      // Replaces the whole flag word, so the atom's other flags go as well unless cleared_flags
      // holds them.
      a->atom_flags = cleared_flags;
      std::memset(a->label, 0, sizeof a->label);
    }
  }
}

// Scales to the bond length unless the drawing would then leave the
// coordinate range (a few very short bonds in a wide drawing): such a
// molecule keeps its coordinates.
void ScaleWithinRange(int16_t slot, int32_t bond_length) {
  int32_t box[4] = {0, 0, 0, 0};
  QvxBoundingBox(slot, box);
  // The subtraction is done in double because the difference of two int32_t coordinates can
  // overflow.
  double extent = std::max(static_cast<double>(box[2]) - box[0], static_cast<double>(box[3]) - box[1]);
  int32_t mean = QvxMeanBondLength(slot);
  // With a mean of 10 and a wanted length of 10000 the factor is 1000, so a drawing 2,000,000 wide
  // would reach 2e9 and is left unscaled. A mean of 0 counts as 10000, which avoids the division
  // by zero.
  double factor = static_cast<double>(bond_length) / (mean > 0 ? mean : 10000);
  if (extent * factor > 1e9) return;
  QvxScaleToBondLength(slot, bond_length);
}

int MolPostRead(int16_t slot, int expand_aliases) {
  if (TooLarge(slot)) return 0;
  if (expand_aliases) ExpandAliasLabels(slot, 0);
  // Everything that changes the atom table comes before the connections and rings, which are built
  // from the finished table; aromaticity then needs the rings.
  QvxRemoveHydrogens(slot);
  QvxMoveHiddenLast(slot);
  ScaleWithinRange(slot, 10000);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxCountElements(slot);
  QvxPerceiveAromatic(slot);
  // Asked only after the ring perception has run, since too many rings can show no earlier;
  // TooLarge above looked at the atom count alone.
  if (PerceptionTooLarge(slot)) return 0;
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) {
    if (QvxHasCumulatedDoubleBonds(slot, i)) QvxAtom(slot, i)->atom_flags |= kAtomTerminalLabel;
  }
  return 1;
}

namespace {
// Fills the gap with the last atom and shortens the table, so the former last atom now has the
// number atom. Bonds to the removed atom are not dropped here; the caller has to deal with them.
void RemoveAtom(int16_t slot, int atom) {
  MolHeader* h = QvxHeader(slot);
  if (atom != h->atom_count) QvxSwapAtoms(slot, atom, h->atom_count);
  h->atom_count = static_cast<uint16_t>(h->atom_count - 1);
}
}  // namespace

// Has to run before SettleGroups, which wipes the group numbers that tie an alias atom to its
// members here.
void SettleAliasAtoms(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  for (;;) {
    int alias = 0;
    for (int i = 1; i <= h->atom_count; ++i) {
      if (QvxAtom(slot, i)->atom_code == kAliasAtomCode) {
        alias = i;
        break;
      }
    }
    if (!alias) break;
    AtomRec* a = QvxAtom(slot, alias);
    a->atom_code = 0;
    int member = 0;
    // Only atoms after the alias atom are searched, so a member is expected to follow it in the
    // table.
    for (int j = alias + 1; j <= h->atom_count; ++j) {
      if (QvxAtom(slot, j)->group == a->group) {
        member = j;
        break;
      }
    }
    if (!member) break;
    // The member takes the alias atom's place in the drawing. With an alias atom 3 and its first
    // member 5, atom 5 becomes visible and takes over the bonds of 3; then the last atom moves
    // into place 3, which is why the search starts again from 1.
    QvxAtom(slot, member)->hidden = 0;
    QvxReplaceAtomNumber(slot, member, alias);
    RemoveAtom(slot, alias);
  }
  // Runs downwards because RemoveAtom moves the last atom into the gap: going down, that atom has
  // already been looked at.
  for (int i = h->atom_count; i >= 1; --i) {
    if (QvxAtom(slot, i)->atom_code == kAliasAtomCode) RemoveAtom(slot, i);
  }
  // Bonds of alias atoms that had no member would point past the atoms.
  for (int b = h->bond_count; b >= 1; --b) {
    BondRec* bond = QvxBond(slot, b);
    if (bond->atom1 >= 1 && bond->atom1 <= h->atom_count && bond->atom2 >= 1 &&
        bond->atom2 <= h->atom_count) {
      continue;
    }
    if (b != h->bond_count) QvxSwapBonds(slot, b, h->bond_count);
    h->bond_count = static_cast<uint16_t>(h->bond_count - 1);
  }
}

void SettleGroups(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  for (int i = 1; i <= h->atom_count; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    // Group numbers are rebuilt from the group records alone, so an atom that no record names ends
    // with 0.
    a->group = 0;
    if (a->label_number < 0) a->label_number = 0;
  }
  for (int g = 1; g <= h->group_count; ++g) {
    GroupRec* rec = QvxGroup(slot, g);
    // A record whose atom number lies outside the table is passed over and keeps its old bond.
    if (rec->atom < 1 || rec->atom > h->atom_count) continue;
    QvxAtom(slot, rec->atom)->group = static_cast<uint8_t>(g);
    for (int b = 1; b <= h->bond_count; ++b) {
      BondRec* bond = QvxBond(slot, b);
      if ((bond->atom1 == rec->atom || bond->atom2 == rec->atom) && !(bond->hidden & 1)) {
        // The scan does not stop at a match, so the last visible bond wins: with bonds 4 and 9 at
        // the atom, 9 is stored. Without a visible bond the record keeps what it had.
        rec->bond = static_cast<uint16_t>(b);
      }
    }
  }
}

int FinishRead(int16_t slot, unsigned steps) {
  if (TooLarge(slot)) return 0;
  // steps is a set of bits, so 5 asks for both this and the charges. Aromatic bonds get their
  // Kekule pattern first because the charges are worked out from the bonds.
  if (steps & kReadAromaticBonds) KekulizeAromaticBonds(slot);
  if (steps & kReadChargesFromBonds) SettleCharges(slot);
  QvxRemoveHydrogens(slot);
  if (steps & kReadMoveHidden) QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
  return PerceptionTooLarge(slot) ? 0 : 1;
}

}  // namespace fyfmt
