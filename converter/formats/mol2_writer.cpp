// MOL2 writer: the MOLECULE, ATOM, UNITY_ATOM_ATTR (formal charges) and
// BOND sections, one substructure.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "converter/formats/mol2.h"
#include "converter/formats/out_file.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

int QvxSybylAtomType(const AtomRec* a, char* out) {
  char sym[4] = {0};
  QvxElementSymbol(a, sym);
  sym[3] = 0;
  const char* suffix = "";
  if (a->atom_code == kCodeC || a->atom_code == kCodeN || a->atom_code == kCodeO ||
      a->atom_code == kCodeS) {
    suffix = ".3";
    if (a->n_double > 0) suffix = ".2";
    if (a->n_aromatic > 0) suffix = ".ar";
    // The Sybyl types have no aromatic O or S; readers drop such an atom.
    if (a->n_aromatic > 0 && (a->atom_code == kCodeO || a->atom_code == kCodeS)) suffix = ".2";
    if (a->n_triple > 0) suffix = ".1";
    if (a->atom_code == kCodeN && QvxGetCharge(a) == 1 && std::strcmp(suffix, ".3") == 0) suffix = ".4";
  }
  std::snprintf(out, 8, "%s%s", sym, suffix);
  return 1;
}

namespace {
// Hydrogens folded into their atom when the file was read: written back as
// atoms where the molecule keeps any hydrogen as an atom (one that holds a
// wedge), since a reader that meets some hydrogens takes them for all.
int FoldedHydrogens(int16_t slot, int atom, bool any_hydrogen_atom) {
  return any_hydrogen_atom ? QvxAtom(slot, atom)->hydrogens >> 4 : 0;
}

bool IsHydrogen(const AtomRec* a) { return a->atom_code == kCodeH || a->atom_code == kCodeD || a->atom_code == kCodeT; }

// Points for n hydrogens around `atom`, a bond length (1 A) away, spread
// over the side away from its neighbours.
std::vector<std::array<double, 3>> HydrogenPoints(int16_t slot, int atom, int n) {
  const AtomRec* a = QvxAtom(slot, atom);
  double mx = 0, my = 0;
  int neighbours = 0;
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 != atom && b->atom2 != atom) continue;
    const AtomRec* o = QvxAtom(slot, b->atom1 == atom ? b->atom2 : b->atom1);
    mx += o->x - a->x;
    my += o->y - a->y;
    ++neighbours;
  }
  const double away = neighbours && (mx || my) ? std::atan2(-my, -mx) : 0.0;
  std::vector<std::array<double, 3>> out;
  for (int k = 0; k < n; ++k) {
    const double spread = n > 1 ? (k - (n - 1) / 2.0) * (neighbours ? 1.0 : 2 * M_PI / n) : 0.0;
    const double t = away + spread;
    out.push_back({a->x / 10000.0 + std::cos(t), a->y / 10000.0 + std::sin(t), a->z / 10000.0});
  }
  return out;
}
}  // namespace

int QvxWriteSybyl(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  QvxBuildNeighbours(slot);
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  bool any_hydrogen_atom = false;
  int extra = 0;
  for (int i = 1; i <= na; ++i) any_hydrogen_atom |= IsHydrogen(QvxAtom(slot, i));
  for (int i = 1; i <= na; ++i) extra += FoldedHydrogens(slot, i, any_hydrogen_atom);
  out.Printf("#  Created by Fylgar/Trovaline 2.0\n#\n#\n\n#\n#\n");
  out.Printf("@<TRIPOS>MOLECULE\n");
  out.Printf("%s\n", path);
  out.Printf("%d %d\n", na + extra, nb + extra);
  out.Printf("SMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n");
  int charged = 0;
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    charged += QvxGetCharge(a) != 0;
    char type[8];
    QvxSybylAtomType(a, type);
    // An atom without an element still needs a type, or readers lose the
    // line's columns.
    if (!type[0]) std::strcpy(type, "Du");
    out.Printf("%-3d X ", i);
    out.Printf("%8.3lf %8.3lf %8.3lf %-5s 1 XO 1 %6.3lf\n", a->x / 10000.0, a->y / 10000.0,
               a->z / 10000.0, type, static_cast<double>(a->partial_charge));
  }
  int next = na;
  for (int i = 1; i <= na; ++i) {
    for (const auto& p : HydrogenPoints(slot, i, FoldedHydrogens(slot, i, any_hydrogen_atom))) {
      out.Printf("%-3d X ", ++next);
      out.Printf("%8.3lf %8.3lf %8.3lf %-5s 1 XO 1 %6.3lf\n", p[0], p[1], p[2], "H", 0.0);
    }
  }
  // Only a nitrogen of four single bonds has a charged type (N.4): the
  // formal charge of every charged atom is given where readers look for
  // it, as other programs write it.
  if (charged) {
    out.Printf("@<TRIPOS>UNITY_ATOM_ATTR\n");
    for (int i = 1; i <= na; ++i) {
      if (int q = QvxGetCharge(QvxAtom(slot, i))) out.Printf("%d 1\ncharge %d\n", i, q);
    }
  }
  out.Printf("@<TRIPOS>BOND\n");
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    out.Printf("%-3d %4d %4d ", i, b->atom1, b->atom2);
    switch (b->bond_type & 0x1F) {
      case kBondDouble: out.Printf("2\n"); break;
      case kBondTriple: out.Printf("3\n"); break;
      case kBondAromSingle:
      case kBondAromDouble: out.Printf("ar\n"); break;
      default: out.Printf("1\n"); break;
    }
  }
  int bond = nb;
  next = na;
  for (int i = 1; i <= na; ++i) {
    for (int k = FoldedHydrogens(slot, i, any_hydrogen_atom); k > 0; --k) {
      out.Printf("%-3d %4d %4d 1\n", ++bond, i, ++next);
    }
  }
  return out.Close();
}
