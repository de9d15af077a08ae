// The model-coordinate state of sketches: a sketch read with 3D
// coordinates is a model (state 1), rotated when drawn and original
// coordinates differ (17). Copying, clearing, marking rotated, searching
// models under the selection, and the selection coverage of a tree.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int IsModelState(int32_t state);
int IsModelSketch(Sketch* sketch);
void CopyModelState(Sketch* target, int32_t targetItem, Sketch* source, int32_t sourceItem);
Sketch* CopyModelStateFrom(Sketch* target, Sketch* source);
Sketch* ClearModelState(Sketch* sketch);
void ClearChildModelStates(Sketch* sketch);

// 1 when the sketch carries flag 0x1000 or an atom of its tree a non-zero z.
int HasThreeDCoordinates(Sketch* sketch);
void MarkSketchAsModel(Sketch* sketch);
// 1 when the parent sketch is a model; rotated = its state is 17.
int IsParentSketchModel(Sketch* sketch, int* rotated);
void SetModelRotatedFlag(Sketch* sketch, int on);
void SetModelRotated(Sketch* sketch, int32_t container, int on);
void MarkSelectedModelsRotated(Sketch* sketch, uint32_t filter);
int HasRotatedModel(Sketch* sketch, uint32_t filter);
Sketch* FindSelectedModel(Sketch* sketch, uint32_t filter);
void ClearSelectedModels(Sketch* sketch, uint32_t filter);
void PropagateModelState(Sketch* sketch);
// 1 when joining the two sketches keeps every original coordinate.
int ShareModel(Sketch* a, Sketch* b);
int SelectedGroupsShareModel(Sketch* sketch, Sketch** first);
// 0 no item has all the bits, 1 some do, 2 all do (containers count by
// their child's coverage).
int32_t GetFlagCoverage(Sketch* sketch, uint32_t bits);
int32_t GetSelectionCoverage(Sketch* sketch);
// Models below unselected containers that are partly selected.
int HasPartlySelectedModel(Sketch* sketch);
void ClearPartlySelectedModels(Sketch* sketch);
// Models of the tree, each counted once (inner models not).
int32_t CountModels(Sketch* sketch);
void ClearAllModelStates(Sketch* sketch);
// A model holding two or more mol groups gets them moved into one nesting
// mol group, which takes over the model state; the new group's index, or
// -1 when nothing was gathered.
int32_t GatherMoleculeGroups(Sketch* sketch);
