// The state of one V3000 write of a sketch, shared by the files of the
// writing binding.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"
#include "sketch/molfile/v3000_ops.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct V30WriteState {
  FILE* file = nullptr;
  Sketch* top = nullptr;    // the caller's sketch
  Sketch* table = nullptr;  // the table being written
  int32_t atomCount = 0, bondCount = 0;
  std::vector<int32_t> sgroups;  // the S-group items written, in order
  // The R-group labels of the tree and the one NextRgroup reached.
  struct Label {
    Sketch* sketch;
    int32_t item;
  };
  std::vector<Label> labels;
  int32_t rgroupCursor = -1;
  // The R-logic table of the top sketch (entries of kRLogicEntrySize).
  QELGlobalHandle rlogic = 0;
  int32_t rlogicCount = 0;

  // Makes the sketch the current table: atoms first, then bonds.
  void SelectTable(Sketch* sketch);
};

void FillV30WriteOps(CtabV3000Ops* ops);
void FillV30Write3DOps(CtabV3000Ops* ops);
void FillV30WriteGroupOps(CtabV3000Ops* ops);
void FillV30WriteSgroupOps(CtabV3000Ops* ops);
int32_t Count3DFeatures(V30WriteState* state);
int32_t CountWrittenSgroups(V30WriteState* state);
bool SketchHasRgroups(V30WriteState* state);
// Text and list results in the engine's inline buffer when they fit, else
// in a block of their own that the engine frees.
int V30PutList(const std::vector<int32_t>& values, int32_t* count, int32_t* buffer, int32_t capacity,
               int32_t** out, int32_t* allocated);
int V30PutText(const std::string& text, char* buffer, int32_t size, char** out, int32_t* allocated);
