// Connected marking: flood fills over atoms, bonds, S-groups, data
// S-groups and 3D features with item flag bits, with a bounded recursion
// and a growing stack of deferred items, and the small marking operations
// and selection extension built on it.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

typedef int (*SkConnectedFilter)(Sketch* sketch, int32_t item, intptr_t user);

void MarkConnectedWithSgroups(Sketch* sketch, int32_t item, uint32_t bits);
void MarkConnected(Sketch* sketch, int32_t item, uint32_t bits);
void ClearAndMarkConnected(Sketch* sketch, int32_t item, uint32_t bits);
void ClearAndMarkConnectedNoSgroups(Sketch* sketch, int32_t item, uint32_t bits);
void SetConnectedFilter(SkConnectedFilter filter, intptr_t user);
// The fragment marking of grouping: the item's connected set with the
// bits, and the items that name the fragment's placeholder mol group; the
// placeholder's index or -1.
int32_t MarkFragmentAndGroupItems(Sketch* sketch, int32_t item, uint32_t bits);
void SelectConnectedOf(Sketch* sketch, int32_t item, int drawMarks, int withGroupItems);
// For the rotate tools: a bond's atoms, or an atom, with their bonds and
// dependent 3D features get bit 8; any other item only itself.
int MarkWithNeighbours(Sketch* sketch, int32_t item);
void MarkBondConnectedAtoms(Sketch* sketch, int32_t atom, uint32_t bits);
void MarkAtomBonds(Sketch* sketch, int32_t atom, uint32_t bits);
void MarkBondAtomsOf(Sketch* sketch, int32_t bond, uint32_t bits);
void MarkAtomBondsTree(Sketch* sketch, uint32_t mask, uint32_t bits);
void MarkBondAtoms(Sketch* sketch, uint32_t mask, uint32_t bits);
void MarkAtomsWithAllBonds(Sketch* sketch, uint32_t bondFilter, uint32_t bits);
void MarkDependent3D(Sketch* sketch, int32_t item, uint32_t bits);
int HasSeveralFragments(Sketch* sketch);
int HasUnconnectedItems(Sketch* sketch);
// 1 when selection was extended; 0 when no temporary flag bit was free.
int ExtendSelectionEx(Sketch* sketch, int drawMarks, int includeSgroups, int traverseBasis);
int SelectConnected(Sketch* sketch, int drawMarks, int includeSgroups);
// 1 when the connected set of the item holds a deleted item.
int ConnectedSetHasDeleted(Sketch* sketch, int32_t item);
// The largest number of items that waited on the deferred stack during
// the last marking call (for tests).
int32_t LastDeferredPeakForTest();
