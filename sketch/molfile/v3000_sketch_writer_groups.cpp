// Link nodes, S-groups and R-groups of the V3000 writing binding.
#include "sketch/molfile/v3000_sketch_writer_state.h"

#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/sketch.h"

namespace {

V30WriteState* S(CtabV3000Ops* o) { return static_cast<V30WriteState*>(o->binding); }

bool IsLinkNode(Sketch* t, int32_t i) {
  return SkType(t, i) == kObjSgroup && !(SkFlags(t, i) & kItemDeleted) && SkGetSgroupType(t, i) == 1;
}

int32_t NextLinkNode(CtabV3000Ops* o, int32_t previous) {
  Sketch* t = S(o)->table;
  for (int32_t i = previous < 0 ? 0 : previous + 1; i < t->itemCount; ++i) {
    if (IsLinkNode(t, i)) return i;
  }
  return -1;
}

int GetLinkNode(CtabV3000Ops* o, int32_t node, int32_t* minrep, int32_t* maxrep, int32_t* nbonds, int32_t capacity,
                int32_t* pairs) {
  Sketch* t = S(o)->table;
  if (capacity < 2) return 0;
  *minrep = 1;
  *maxrep = SkGetSgroupLinkValue(t, node);
  int32_t atom = SkGetSgroupEntryAtom(t, node, 0);
  int32_t n = SkGetSgroupXBondCount(t, node) >= 2 ? 2 : 1;
  for (int32_t k = 0; k < n; ++k) {
    pairs[2 * k] = atom;
    pairs[2 * k + 1] = SkGetBondOtherAtom(t, SkGetSgroupEntryBond(t, node, k), atom);
    if (atom < 0 || pairs[2 * k + 1] < 0) return 0;
  }
  *nbonds = n;
  return 1;
}

}  // namespace

// S-groups other than link nodes are not written in this form yet.
int32_t CountWrittenSgroups(V30WriteState*) { return 0; }

bool SketchHasRgroups(V30WriteState*) { return false; }

void FillV30WriteGroupOps(CtabV3000Ops* ops) {
  ops->NextLinkNode = NextLinkNode;
  ops->GetLinkNode = GetLinkNode;
}
