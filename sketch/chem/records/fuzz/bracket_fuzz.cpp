// Fuzz target of the bracket code on sketches from files: the input is read
// as a packed binary sketch, then its S-groups are re-derived from their
// brackets, the brackets laid out and the registration checks run.
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/sgroup_checks.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Sketch* s = UnpackSketchFromBuffer(data, static_cast<int32_t>(size));
  if (!s) return 0;
  RebuildSgroupsFromBrackets(s, 0);
  LayoutBrackets(s, 0, 0, kLayoutDefault);
  CheckSgroups(s, 0, 0xFFFFFFFFu);
  DisposeSketch(s);
  return 0;
}
