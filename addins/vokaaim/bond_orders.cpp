/*
 * Maps bond type codes to whole orders and totals them over one atom; a count of zero or less
 * gives 0 without calling bondType.
 */
#include "addins/vokaaim/bond_orders.h"

namespace vokaaim {

int BondOrderOfType(long type) {
  switch (type) {
    case 1: case 4: case 5: case 6: case 7: case 8: case 17: case 65: case 97: return 1;
    case 2: case 50: return 2;
    case 3: return 3;
    default: return 0;
  }
}

long GetAtomBondOrderSum(long count, const std::function<long(long index)>& bondType) {
  long sum = 0;
  for (long i = count; i >= 1; --i) sum += BondOrderOfType(bondType(i));
  return sum;
}

}  // namespace vokaaim
