/*
 * Holds a sketch locked just while its average bond length is read.
 */
#include "base/shell/tests/sketch_measures.h"

#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/sketch.h"

double MeanBondLength(QELGlobalHandle handle) {
  Sketch* s = handle != 0 ? LockSketch(handle) : nullptr;
  if (s == nullptr) return 0;
  // Kept in a local so that s is not used after the unlock.
  double length = GetAverageBondLength(s, 0);
  UnlockSketch(s);
  return length;
}
