/*
 * Joins two molecule groups by merging their child sketches and deleting the second group.
 */
#include "sketch/seams/pending_molv3.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/change_tracking.h"
#include "sketch/view/display_units.h"

#include <cmath>
#include <cstring>

int32_t MergeMoleculeGroups(Sketch* s, int32_t group, int32_t other) {
  Sketch* a = GetObjChildSketch(s, group);
  Sketch* b = GetObjChildSketch(s, other);
  // The merge comes before the delete, so on failure the other group is still in the sketch.
  if (!a || !b || !MergeSketchMarked(a, b, 0, 0)) return -1;
  DeleteObj(s, other);
  return group;
}
