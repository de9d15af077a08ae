// The basis lists of 3D query features and of data S-groups: the ordered
// item indices a feature rests on (or a data S-group is attached to), and
// their upkeep when items are renumbered, deleted or fused.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

// 1 when the item is a live 3D feature (types 48 to 65).
int Is3DFeature(Sketch* sketch, int32_t item);
// Point-like: an atom, a point feature or a centroid.
int Is3DPointLike(Sketch* sketch, int32_t item);
// Atoms other than residue atoms and atom lists of kinds 272 and 275, and
// the features that can carry others: points, centroids, lines, planes
// and normals.
int Is3DBasisCapable(Sketch* sketch, int32_t item);

// The list of a feature or data S-group as item indices (empty for other
// items); the count never reaches past the stored block.
std::vector<int32_t> Get3DBasisList(Sketch* sketch, int32_t item);
// Replaces the list with a new block holding the entries; 0 when out of
// memory (the old list stays).
int Store3DBasisList(Sketch* sketch, int32_t item, const std::vector<int32_t>& entries);
// A new block holding the entries, or 0.
QELGlobalHandle Make3DBasisHandle(const std::vector<int32_t>& entries);

// The k-th (1-based) entry, -1 outside the list.
int32_t Get3DBasis(Sketch* sketch, int32_t item, int32_t k);
// Stores the k-th (1-based) entry; nothing outside the list.
void Set3DBasis(Sketch* sketch, int32_t item, int32_t k, int32_t index);

// 0-based position of key in the list of a feature or data S-group; -1
// when the item is neither, is key itself, is deleted or lacks key.
int32_t Find3DBasisPosition(Sketch* sketch, int32_t item, int32_t key);
// 1 when the item is a feature listing key.
int Is3DDependentOf(Sketch* sketch, int32_t item, int32_t key);
// 1 when the item is a feature or data S-group listing key.
int ListsObject(Sketch* sketch, int32_t item, int32_t key);
// 1 when entry is item, or a feature whose basis reaches item through
// the lists of its basis features. Stops on lists that loop.
int Depends3DOn(Sketch* sketch, int32_t entry, int32_t item);

// Renumbering: map[old] = new index + 1, 0 for a removed item. Sets
// *deleted to 1 when the item had to be deleted.
void Remap3DBasisList(Sketch* sketch, int32_t item, const int32_t* map, int32_t mapSize, int32_t* deleted);
// Fusing the atom oldIndex into newIndex, for every feature and data
// S-group of the sketch.
void Replace3DBasisObject(Sketch* sketch, int32_t oldIndex, int32_t newIndex);
