// Navigation of the sketch tree, merging and joining sketches, the tidy-up
// after edits and walks over molecules.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Declares free functions on Sketch pointers in three parts: moving between a sketch and its
// parents or children, combining two sketches or tidying one, and walking child sketches through a
// callback. No class or state ties them together here.
Sketch* GetParentSketch(Sketch* sketch);
int32_t GetParentSlotIndex(Sketch* sketch);
int32_t GetParentContainerType(Sketch* sketch);
Sketch* GetRootSketch(Sketch* sketch);
int IsAncestorSketch(Sketch* a, Sketch* b);
int IsInGroupContext(Sketch* sketch);
void SetParentSlot(Sketch* sketch, SkObjSlot* slot);
void SetRecordOwner(Sketch* sketch, int32_t item);
void SetRecordIndex(Sketch* sketch, int32_t item);
Sketch* GetSingleContainerChild(Sketch* sketch);
int AllItemsAreMolGroups(Sketch* sketch);
int SketchHasSelection(Sketch* sketch);
void DeleteContainerOf(Sketch* sketch);

int MergeSketchMarked(Sketch* target, Sketch* source, int fuse, uint32_t mark);
int MergeSketch(Sketch* target, Sketch* source, int fuse);
// Both item indexes go in by pointer, so the call can rewrite them: treat them and the returned
// sketch as the current position afterwards, not the values held before.
Sketch* JoinSketches(Sketch* s1, int32_t* i1, Sketch* s2, int32_t* i2);
Sketch* JoinSketchesEx(Sketch* s1, int32_t* i1, Sketch* s2, int32_t* i2, int* wrapped);

int TidySketchTree(Sketch* sketch);
int TidySketchTreeEx(Sketch* sketch, int regroup);
void RegroupByParentType(Sketch* sketch);
void SplitDisconnectedAtoms(Sketch* child);
void RegroupChainChild(Sketch* child, int32_t type);
int FlattenNestedGroups(Sketch* sketch);

// A callback gets no context pointer; any running result must live outside it.
typedef int (*SkMolSketchProc)(Sketch* child);
typedef int (*SkMolSketchFilterProc)(Sketch* child, uint32_t filter);
int ForEachMolGroupSketch(Sketch* sketch, SkMolSketchProc proc);
int ForEachMolGroupSketchFiltered(Sketch* sketch, SkMolSketchFilterProc proc, uint32_t filter);
