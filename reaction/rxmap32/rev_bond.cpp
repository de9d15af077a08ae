// Reverse-row pairing of a two-way bond table.
#include "reaction/rxmap32/rev_bond.h"

namespace rxmap {

// revBond needs nbonds + 1 entries, because entry 0 is cleared as well. On a return of 1 the pairs
// found so far stay set.
int32_t setRevBond(const RxMolRecord* mol, int16_t* revBond) {
  int n = mol->nbonds;
  for (int r = 0; r <= n; ++r) revBond[r] = 0;
  for (int r = 1; r < n; ++r) {
    if (revBond[r] != 0) continue;
    int a = mol->blist[0][r], b = mol->blist[1][r];
    // Rows before r need no look: had one matched, r would already be filled.
    for (int s = r + 1; s <= n; ++s) {
      if (mol->blist[0][s] == b && mol->blist[1][s] == a) {
        revBond[r] = static_cast<int16_t>(s);
        revBond[s] = static_cast<int16_t>(r);
        break;
      }
    }
    if (revBond[r] == 0) return 1;
  }
  return 0;
}

}  // namespace rxmap
