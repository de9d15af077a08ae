#include "sketch/seams/pending_chemedit.h"

#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/view/grid.h"

// Stand-in until the editing tools' selection code lands.
void PushSelectionIntoGroup(Sketch*, int) {}

// Stand-in until the editing tools' template code lands.
void ApplyTemplateAtAtom(Sketch* top, int32_t atom, Sketch* holding, Sketch* fragment, SkPoint point, int addMode,
                         int fuse) {
  if (!top || !fragment) return;
  Sketch* copy = DuplicateSketch(fragment);
  if (!copy) return;
  int32_t first = -1;
  for (int32_t i = 0; i < copy->itemCount && first < 0; ++i)
    if (copy->items[i].type == kObjAtom && !(copy->items[i].flags & kItemDeleted)) first = i;
  Sketch* target = holding ? holding : top;
  SkPoint at = atom >= 0 ? SkGetAtomPoint(target, atom) : point;
  if (addMode && atom >= 0) at.x += GetStdBondLengthInt();
  if (first >= 0) {
    SkPoint p = SkGetAtomPoint(copy, first);
    MoveSketchObjs(copy, at.x - p.x, at.y - p.y);
  }
  int32_t n = target->itemCount;
  if (!MergeSketch(target, copy, 0)) {
    DisposeSketch(copy);
    return;
  }
  DisposeSketch(copy);
  for (int32_t i = n; i < target->itemCount; ++i) target->items[i].flags |= kItemSelected;
  int32_t merged = first >= 0 ? n + first : -1;
  if (addMode && atom >= 0 && merged >= 0) AddBondObj(target, 1, atom, merged);
  if (fuse && !addMode) FuseOverlappingAtoms(target, 0, 0, atom, -1);
}
