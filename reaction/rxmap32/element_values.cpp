// Element tables of the mapping library.
#include "reaction/rxmap32/element_values.h"

#include <cstddef>
#include <vector>

namespace rxmap {

namespace {
// Answers per-element lookups from fixed tables indexed by atomic number, plus a value table
// computed on first use. The computed values come from a list of primes that is built once and
// then read in place. The table lookups check their range first, so a number outside it yields a
// default instead of a read past the array.
const int16_t kNominalMass[110] = {
    0,   1,   4,   7,   9,   11,  12,  14,  16,  19,  20,  23,  24,  27,  28,  31,  32,  35,  40,
    39,  40,  45,  48,  51,  52,  55,  56,  59,  58,  63,  64,  69,  74,  75,  80,  79,  84,  85,
    88,  89,  90,  93,  98,  99,  102, 103, 106, 107, 114, 115, 120, 121, 130, 127, 132, 133, 138,
    139, 140, 141, 142, 147, 152, 153, 158, 159, 164, 165, 166, 169, 174, 175, 180, 181, 184, 187,
    192, 193, 195, 197, 202, 205, 208, 209, 210, 215, 219, 223, 223, 227, 232, 231, 238, 237, 239,
    243, 247, 247, 249, 252, 253, 255, 253, 257, 261, 262, 263, 262, 265, 266};

const int16_t kValence[100] = {
    -1, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2,
    1,  0, 0, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 0, 0, 1, 2, 3,
    4,  3, 2, 1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 2,
    1,  0, 0, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// The first 600 primes: row z of the value table holds primes
// 6 * (99 - z) + 1 .. 6 * (99 - z) + 6.
const std::vector<int>& primes() {
  static const std::vector<int> list = [] {
    std::vector<int> p;
    for (int n = 2; p.size() < 600; ++n) {
      bool prime = true;
      for (int q : p) {
        // p holds the smaller primes in ascending order, so trial division can stop once q * q
        // exceeds n: 13 is accepted after testing 2 and 3.
        if (q * q > n) break;
        if (n % q == 0) {
          prime = false;
          break;
        }
      }
      if (prime) p.push_back(n);
    }
    return p;
  }();
  return list;
}
}  // namespace

int16_t nominalMass(int32_t z) { return (z >= 0 && z < 110) ? kNominalMass[z] : 0; }

double elementValue(int32_t z, int c) {
  if (z < 0 || z > 99 || c < 0 || c > 5) return 0.0;
  // Rows run backwards through the list: z = 99 with c = 0 reads index 0 and gives 0.0002, while z
  // = 0 with c = 5 reads index 599, the last prime held.
  return primes()[static_cast<size_t>(6 * (99 - z) + c)] / 10000.0;
}

int16_t usualValence(int32_t z) { return (z >= 0 && z < 100) ? kValence[z] : -1; }

int16_t lonePairElectrons(int32_t z) {
  switch (z) {
    case 7: case 15: case 33: case 51: return 2;
    case 8: case 16: case 34: case 52: return 4;
    case 9: case 17: case 35: case 53: return 6;
    default: return 0;
  }
}

}  // namespace rxmap
