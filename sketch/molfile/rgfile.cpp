// RG-files. Reading needs the R-group items and their layout, which the
// reaction code provides; until it does an RG-file is refused at its first
// marker, and a query is not written as one.
#include "sketch/molfile/rgfile.h"

#include "sketch/molfile/molfile_io_state.h"

namespace {
constexpr int32_t kStageRGMol = 30;
}

Sketch* ReadRGfileBody(FILE*) {
  SetMolfileStage(kStageRGMol);
  SetMolfileName("");
  SetMolfileComment("");
  return nullptr;
}

int WriteRGfile(Sketch*, FILE*) { return 0; }

int WriteRLogicLines(Sketch*, FILE*) { return 1; }
