// The state of one V3000 read into sketches, shared by the files of the
// reading binding: the sketches made so far, the counters of the current
// table and what the R-group blocks collect.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/molfile/v3000_ops.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct V30RLogicEntry {
  int32_t rgroup;
  int32_t thenop;
  int32_t resth;
  std::string occurrence;
};

struct V30ReadState {
  FILE* file = nullptr;
  Sketch* top = nullptr;    // root molecule and R-groups, made at the first R-group block
  Sketch* table = nullptr;  // the table being read, until it is handed over
  int32_t chiral = 0;
  int32_t atomCounter = -1, bondCounter = -1;
  int32_t bondBase = 0;  // item index of bond 0
  bool outOfRange = false;
  double extents[3] = {};
  int missing = 0;
  bool rAtom = false;
  bool bad3D = false;  // a 3D feature's basis failed the check
  std::vector<V30RLogicEntry> rlogic;
  int32_t lastMemberGroup = -1;
  SkRect layout = {};
  int32_t stagedSgroups = 0;
  std::vector<std::pair<int32_t, int32_t>> hydrogens;  // atom, count

  // Frees every sketch still owned.
  void Discard();
};

// The operations of each concern of the reading binding.
void FillV30ReadOps(CtabV3000Ops* ops);
void FillV30ReadSgroupOps(CtabV3000Ops* ops);
void FillV30Read3DOps(CtabV3000Ops* ops);
void FillV30ReadRgroupOps(CtabV3000Ops* ops);
// After a successful read: the R-logic object and the sketch to hand back
// (the top sketch when R-groups were read); null when it cannot be made.
Sketch* FinishV30Rgroups(V30ReadState* state);
