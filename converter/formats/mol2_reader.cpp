// MOL2 reader. Section lines are compared upper-cased, atom types as
// written ("Cl" is chlorine, "CL" no element). Aromatic ("ar") bonds are
// given a Kekule form before perception, as the line notations' are.
#include <cstring>
#include <string>

#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/mol2.h"
#include "converter/formats/pdb.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

using fyfmt::TextField;

constexpr int kLineChars = 119;
constexpr int kTestLines = 21;

std::string Upper(const char* line) {
  std::string s(line);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

using fyfmt::StartsWith;

std::string Text(const TextField& f) { return std::string(f.begin, f.length); }
double Real(const TextField& f) { return fyfmt::LeadingReal(Text(f).c_str()); }
long Integer(const TextField& f) { return fyfmt::LeadingInt(Text(f).c_str()); }

bool AtomLine(const char* line, int16_t slot) {
  TextField f[10];
  int n = fyfmt::SplitFields(line, f, 10);
  if (n < 6) return false;
  MolHeader* h = QvxHeader(slot);
  int i = ++h->atom_count;
  AtomRec* a = QvxAtom(slot, i);
  *a = AtomRec{};
  char type[4] = {0};
  for (int k = 0; k < 3 && k < f[5].length; ++k) {
    char c = f[5].begin[k];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
    type[k] = c;
  }
  a->atom_code = QvxSymbolCode(type);
  a->x = fyfmt::StoreCoord(Real(f[2]), 10000);
  a->y = fyfmt::StoreCoord(Real(f[3]), 10000);
  a->z = fyfmt::StoreCoord(Real(f[4]), 10000);
  a->partial_charge = n >= 9 ? static_cast<float>(Real(f[8])) : 0.0f;
  // The partial charge is no formal charge; the type "N.4" is the one type
  // that names a charge (a positive sp3 nitrogen). A file's own "charge"
  // attribute, read after the atoms, overrides it.
  if (Upper(Text(f[5]).c_str()) == "N.4") QvxSetCharge(a, 1);
  return true;
}

// "@<TRIPOS>UNITY_ATOM_ATTR": per atom a line "atom count" and count
// lines "name value"; the "charge" entry is the formal charge, as Open
// Babel and others write it. Reads up to the next section line, which it
// leaves in `line`; false at the end of the data.
bool AtomAttributes(FileBuffer* b, int16_t slot, char* line) {
  int atom = 0;
  long left = 0;
  while (HbReadLine(b, line, kLineChars) >= 0) {
    if (line[0] == '@') return true;
    TextField f[2];
    int n = fyfmt::SplitFields(line, f, 2);
    if (n < 2) continue;
    if (left == 0) {
      long id = Integer(f[0]);
      atom = id >= 1 && id <= QvxAtomCount(slot) ? static_cast<int>(id) : 0;
      left = Integer(f[1]);
      if (left < 0) left = 0;
      continue;
    }
    --left;
    long q = Integer(f[1]);
    if (atom && Upper(Text(f[0]).c_str()) == "CHARGE" && q >= -7 && q <= 7) {
      QvxSetCharge(QvxAtom(slot, atom), static_cast<int>(q));
    }
  }
  return false;
}

bool BondLine(const char* line, int16_t slot) {
  TextField f[4];
  if (fyfmt::SplitFields(line, f, 4) < 4) return false;
  long a = Integer(f[1]), b = Integer(f[2]);
  int atoms = QvxAtomCount(slot);
  // A bond to an atom the file does not have is a broken file.
  if (a < 1 || a > atoms || b < 1 || b > atoms || a == b) return false;
  std::string type = Upper(Text(f[3]).c_str());
  MolHeader* h = QvxHeader(slot);
  BondRec* r = QvxBond(slot, ++h->bond_count);
  *r = BondRec{};
  r->atom1 = static_cast<uint16_t>(a);
  r->atom2 = static_cast<uint16_t>(b);
  r->bond_type = kBondSingle;
  if (type[0] == '2') r->bond_type = kBondDouble;
  if (type[0] == '3') r->bond_type = kBondTriple;
  if (StartsWith(type, "AR")) r->bond_type = kBondAromSingle;
  return true;
}

}  // namespace

int QvxBufferIsSybyl(FileBuffer* b) {
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  int found = 0;
  for (int n = 0; n < kTestLines && !found; ++n) {
    if (HbReadLine(b, line, kLineChars) < 0) break;
    found = StartsWith(Upper(line), "@<TRIPOS>");
  }
  HbSeek(b, 0, 0);
  return found;
}

int QvxReadSybyl(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  auto cut = [] {
    fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
    return 0;
  };
  auto damaged = [] {
    fyfmt::NoteReadFailure(fyfmt::ReadFailure::kDamaged);
    return 0;
  };
  HbSeek(b, 0, 0);
  char line[kLineChars + 1];
  long atoms = 0, bonds = 0;
  bool molecule = false;
  while (!molecule && HbReadLine(b, line, kLineChars) >= 0) {
    molecule = StartsWith(Upper(line), "@<TRIPOS>MOLECULE");
  }
  if (!molecule) return damaged();
  if (HbReadLine(b, line, kLineChars) < 0 || HbReadLine(b, line, kLineChars) < 0) return cut();
  TextField f[2];
  int n = fyfmt::SplitFields(line, f, 2);
  if (n >= 1) atoms = Integer(f[0]);
  if (n >= 2) bonds = Integer(f[1]);
  if (atoms <= 0 || bonds < 0) return damaged();
  if (atoms > QvxMaxAtoms(1) || bonds > QvxMaxBonds(1)) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  h->group_count = 0;
  bool atoms_read = false, bonds_read = bonds == 0;
  bool pending = false;  // a section line read by the attribute block
  while (pending || HbReadLine(b, line, kLineChars) >= 0) {
    pending = false;
    std::string u = Upper(line);
    // The next molecule of a multi-molecule file is not this one's.
    if (StartsWith(u, "@<TRIPOS>MOLECULE")) break;
    if (StartsWith(u, "@<TRIPOS>ATOM") && !atoms_read) {
      for (long i = 0; i < atoms; ++i) {
        if (HbReadLine(b, line, kLineChars) < 0) return cut();
        // A line broken off by the end of the data is a cut file.
        if (!AtomLine(line, slot)) return HbReadLine(b, line, kLineChars) < 0 ? cut() : damaged();
      }
      atoms_read = true;
    } else if (StartsWith(u, "@<TRIPOS>BOND") && atoms_read && !bonds_read) {
      for (long i = 0; i < bonds; ++i) {
        if (HbReadLine(b, line, kLineChars) < 0) return cut();
        if (!BondLine(line, slot)) return HbReadLine(b, line, kLineChars) < 0 ? cut() : damaged();
      }
      bonds_read = true;
    } else if (StartsWith(u, "@<TRIPOS>UNITY_ATOM_ATTR") && atoms_read) {
      pending = AtomAttributes(b, slot, line);
    }
  }
  // A file cut short inside its atom or bond block is refused, not read
  // as a smaller molecule.
  if (!atoms_read || !bonds_read) return cut();
  return fyfmt::FinishRead(slot, fyfmt::kReadAromaticBonds | fyfmt::kReadMoveHidden);
}
