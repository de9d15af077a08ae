// The registration rules of polymer, mixture and multiple-group notation.
// Each rule is one bit of a check mask; a caller asks for the bits it wants
// and gets back the bits of the rules that failed, in the same positions.
// The messages are string 1330 plus the bit's position.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

enum SgroupCheckBit : uint32_t {
  kCheckNoMonomerXBonds = 0x200,
  kCheckPolymerXBondCount = 0x400,
  kCheckCopolymerUnits = 0x800,
  kCheckCrosslinkXBonds = 0x1000,
  kCheckMixtureContents = 0x2000,
  kCheckMixtureOrder = 0x4000,
  kCheckComponentParent = 0x8000,
  kCheckXBondsSameFragment = 0x10000,
  kCheckSruNesting = 0x20000,
  kCheckHydrogenXBond = 0x40000,
  kCheckStereoXBond = 0x80000,
  kCheckBondTypeMismatch = 0x100000,
  kCheckDataOnHydrogen = 0x200000,
  kCheckRepeatPattern = 0x400000,
  kCheckMixtureComponents = 0x800000,
  kCheckUnorderedMixture = 0x1000000,
  kCheckCorrespondenceAtoms = 0x2000000,
  kCheckNestedSruXBonds = 0x4000000,
  kCheckMultipleContents = 0x8000000,
  kCheckSruWithoutMod = 0x10000000,
  kCheckBadBracket = 0x20000000,
  kCheckRemoteDatabase = 0x40000000,
};

// Checks every S-group and data S-group of the tree passing the filter;
// stores each item's failed bits in its first check-mark word and answers
// the OR of all of them.
uint32_t CheckSgroups(Sketch* sketch, uint32_t filter, uint32_t mask);
// The failed bits of one S-group or data S-group (item of sketch, which
// lies in root's tree). Untyped S-groups, link nodes and superatoms
// report nothing.
uint32_t CheckSgroup(Sketch* root, Sketch* sketch, int32_t item, uint32_t mask);
