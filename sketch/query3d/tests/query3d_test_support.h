// Small sketches with 3D features for the tests of the 3D code.
#pragma once

#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"

#include <vector>

namespace query3d_test {

// A feature of the type over the entries; -1 when refused.
inline int32_t Feature(Sketch* s, int32_t type, const std::vector<int32_t>& basis) {
  QELGlobalHandle h = Make3DBasisHandle(basis);
  int32_t i = New3DObject(s, type, h, static_cast<int32_t>(basis.size()));
  if (i < 0) qelGlobalFree(h);
  return i;
}

// Atoms at the given (x, y, z) sketch positions, without bonds.
inline std::vector<int32_t> Atoms(Sketch* s, const std::vector<std::vector<double>>& xyz);

// The live items of a type.
inline std::vector<int32_t> ItemsOfType(Sketch* s, int32_t type) {
  std::vector<int32_t> v;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == type) v.push_back(i);
  return v;
}

}  // namespace query3d_test

#include "sketch/chem/records/atom_access.h"

inline std::vector<int32_t> query3d_test::Atoms(Sketch* s, const std::vector<std::vector<double>>& xyz) {
  std::vector<int32_t> v;
  for (const auto& p : xyz) {
    int32_t a = AddAtomObj(s, {0, 0});
    double q[3] = {p[0], p[1], p.size() > 2 ? p[2] : 0.0};
    SkSetAtomXYZ(s, a, q);
    v.push_back(a);
  }
  return v;
}
