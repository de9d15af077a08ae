// One molecule as the readers read it, before it becomes a molecule record:
// 300 atom slots and 600 bond slots, one-based, so at most 299 atoms and 599
// bonds.
#pragma once

#include <cstdint>

namespace rxtype {

constexpr int32_t kMaxAtoms = 299;
constexpr int32_t kMaxBonds = 599;
constexpr float kNoPosition = 99999.0f;

struct MolWork {
  int16_t element[kMaxAtoms + 1];
  int16_t charge[kMaxAtoms + 1];
  int16_t isoMass[kMaxAtoms + 1];   // absolute isotope mass, 0 = natural
  int16_t radical[kMaxAtoms + 1];   // 1 doublet, 2 triplet
  int16_t valence[kMaxAtoms + 1];
  int16_t hydrogens[kMaxAtoms + 1];
  int16_t stereo[kMaxAtoms + 1];    // stereo letter as character code
  float x[kMaxAtoms + 1];
  float y[kMaxAtoms + 1];
  int16_t map[kMaxAtoms + 1];
  int16_t bondA[kMaxBonds + 1];
  int16_t bondB[kMaxBonds + 1];
  int16_t bondOrder[kMaxBonds + 1];
  int16_t bondStereo[kMaxBonds + 1];
};

// Outcome of reading one molecule block.
enum class MolStatus {
  Ok = 0,
  Failed = 1,     // read, but not as announced (no atoms, missing trailing lines)
  Truncated = 2,  // input ended inside the atom or bond lines
  Invalid = 3,    // more atoms or bonds than the arrays hold, or an atom
                  // number outside the molecule: the molecule must not be kept
};

}  // namespace rxtype
