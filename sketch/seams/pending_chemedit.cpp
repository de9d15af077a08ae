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

