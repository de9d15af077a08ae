// The structural commands on the selection: grouping into a plain group,
// ungrouping, gathering the parts of a 3D model, bringing objects to the
// front or sending them to the back, the crop mode, and cutting or copying
// the selected part into a new sketch.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The selected part as a new sketch with everything in it deselected;
// null when nothing is selected or memory is short.
Sketch* ExtractSketchPart(Sketch* sketch, int cut, int renumber);
// The items of the level that pass the flag filter as a new sketch, moved
// out with cut, copied otherwise; each keeps only its lasting flags. With
// fix links a cut takes the bonds of the atoms it takes (and atoms left
// without bonds when the settings ask), and both forms renumber; with
// whole groups a molecule group goes with its members. A copy of the
// selection brings the whole reaction of a selected scheme member. Null
// when nothing passes.
Sketch* ExtractFilteredItems(Sketch* sketch, uint32_t filter, int cut, int fixLinks, int wholeGroups);
// Groups the selection: selected molecule groups (plain or nesting) merge
// into one molecule group; anything else becomes one plain group. The
// group's index, or -1 (nothing selected, or memory short: then nothing
// changed).
int32_t GroupSelection(Sketch* sketch, int select);
// Drops the selection of the items of the tree that the active tool may
// not select (stub bonds; with the Text tool all but texts, molecules and
// chemistry objects).
void DeselectUnselectable(Sketch* sketch);
// Ungroups the selected groups, selecting their former members; with keep
// complex, molecule groups other than nesting groups stay whole.
void UngroupSelectionEx(Sketch* sketch, int select, int keepComplex);
void UngroupSelection(Sketch* sketch);
// Gathers the child sketches of at most n selected containers into one new
// molecule group; as a model it becomes the 3D model.
int32_t GatherIntoModelGroup(Sketch* sketch, int32_t n, int asModel);
// Gathers the containers whose child sketch carries the split-model marker.
void GatherFlaggedModelParts(Sketch* sketch);
// Sets the structure-content flag when the tree holds a molecule group or
// a no-structure.
void MarkSketchHasStructure(Sketch* sketch);
// Stacking order: 1 when anything moved, 0 when nothing is selected.
int ReorderMarked(Sketch* sketch, uint32_t mask, int toFront);
int SendSelectionToBack(Sketch* sketch);
int BringSelectionToFront(Sketch* sketch);
// The Object menu's crop command on the first selected item.
void StartCropMode(Sketch* sketch);
// 1 when a selected, not excluded object of the current window that can
// carry arrowheads has none.
int SelectionHasHeadlessLine();
