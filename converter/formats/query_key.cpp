// Query key: "(" ring sizes ")(" feature letters ")" and a closing text,
// each entry followed by the separator ("*" for the query string, "X" for
// the search index).
#include "converter/formats/query_key.h"

#include "converter/formats/out_file.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {

int BondsOfType(int16_t slot, int atom, uint16_t type) {
  int n = 0;
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if ((b->atom1 == atom || b->atom2 == atom) && b->bond_type == type) ++n;
  }
  return n;
}

}  // namespace

std::string QvxQueryKey(int16_t slot, int query) {
  int rings[10] = {0};
  for (int r = 1; r <= kMaxRingNumber; ++r) {
    int size = QvxRingBondCount(slot, r);
    // Ring numbers are taken to run without gaps: the first one without bonds ends the count.
    if (size == 0) break;
    // Other sizes leave no trace in the key, as each size is written as a single digit.
    if (size >= 3 && size <= 9) ++rings[size];
  }
  // Classes A to P; A takes every element not listed.
  static const uint16_t kClass[] = {0,      kCodeN, kCodeO, 0x8009, kCodeS, 0x8011, 0x800F, 0x800E,
                                    0x8035, 0x8023, 0x8005, 0x8032, 0x8052, 0x8022};
  // 0 to 13 count atoms by class, 14 and 15 hold the triple bonds at nitrogen and double bonds at
  // oxygen, written as O and P.
  int counts[16] = {0};
  for (int i = 1; i <= QvxAtomCount(slot); ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    if (!a) break;
    if (a->atom_code == kCodeH || a->atom_code == kCodeC) continue;
    int cls = 0;
    for (int k = 1; k < 14; ++k) {
      if (a->atom_code == kClass[k]) cls = k;
    }
    ++counts[cls];
    // Counted from each nitrogen, so a triple bond between two nitrogens adds 2.
    if (a->atom_code == kCodeN) counts[14] += BondsOfType(slot, i, kBondTriple);
    if (a->atom_code == kCodeO) counts[15] += BondsOfType(slot, i, kBondDouble);
  }
  // Benzoic acid has one six-membered ring, two oxygens and one double bond at oxygen: the query
  // string is (*6*)(*CC*P*)* and the index (X6X)(XCCXPX)R1.
  std::string s = query ? "*" : "X";
  std::string key = "(" + s;
  for (int size = 3; size <= 9; ++size) {
    if (rings[size]) key += std::string(rings[size], static_cast<char>('0' + size)) + s;
  }
  key += ")(" + s;
  for (int k = 0; k < 16; ++k) {
    if (counts[k]) key += std::string(counts[k], static_cast<char>('A' + k)) + s;
  }
  key += query ? ")*" : ")R1";
  return key;
}

int QvxWriteQueryKey(int16_t slot, const char* path, int query) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  out.Printf("%s", QvxQueryKey(slot, query).c_str());
  // The file's text ends with a NUL byte, which Printf does not write.
  out.Byte(0);
  return out.Close();
}
