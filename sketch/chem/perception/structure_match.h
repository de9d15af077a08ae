// The structure tests: the substructure fit that marks its hit, the
// identity test of two structures, repeated matching of one query in one
// target with the atom correspondence of each hit, the reaction tests, the
// sketch ids of the procedure language, and the preparation they share.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/chem/perception/search_clock.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// The handle of the sketch an object ID names; 0 when it names none.
QELGlobalHandle PLIDToSketch(int32_t id);
// A copy without the source's match keys, classes and data; null on failure.
Sketch* CopySketchForMatch(Sketch* sketch);
// Ungroups and sorts the sketch (atoms, then bonds) the way the tests
// expect; answers the sketch.
Sketch* NormalizeSketchStructure(Sketch* sketch);
// A sketch grouped into molecule groups whose reaction chain is complete:
// numbers the components along the chain (from its arrow, else from the
// first group), dissolves the grouping and puts atoms, then bonds first.
// Nothing happens without a molecule group.
void FlattenNumberedReaction(Sketch* sketch);
void DisposeSketchAndMatchData(Sketch* sketch);
// Expands the residue atoms of the whole tree into their atoms: every
// item is selected, the residue atoms of each molecule group's sketch and
// of the sketch itself are expanded, and everything is deselected.
void ExpandSketchResidues(Sketch* sketch);
void UpdateSketchHandle(Sketch* sketch);
int IsSketchRxn(Sketch* sketch);
int EnsureSketchReaction(Sketch* sketch);

// Substructure search of the query in the target, marking the hit: the
// target on a hit, else null (also when the search was stopped: then
// WasLastSearchStopped answers 1). The query keeps its match data.
Sketch* DSQueryFit(int32_t fieldNumber, Sketch* target, Sketch* query);
// 1 when DSQueryFit hands this query to the host's own fit.
int FitGoesToHost(Sketch* query);
// DSQueryFit's answer without its marks, for a target the caller keeps
// between searches: the target must be normalised already
// (NormalizeSketchStructure) and is left as it is; the query is prepared as
// DSQueryFit prepares it. 1 hit, 0 miss, -1 stopped (WasLastSearchStopped
// then 1). Not for a query FitGoesToHost names.
int32_t SubstructureTest(Sketch* target, Sketch* query);
// 1 when the two sketches hold the same structure (the same participating
// atoms and bonds; hydrogen atoms with one bond count as hydrogens of their
// neighbour). Symmetric; neither sketch changes. 0 when stopped, with
// WasLastSearchStopped then 1.
int ExactMatch(Sketch* a, Sketch* b);

void PrepareQueryInPlace(Sketch* sketch, int exact);
void UnPrepStructure(Sketch* query);
int PrepStructForMultiple(Sketch* target, Sketch* query, int symmetryFilter);
int IsPreparedForMultiple(Sketch* sketch);
// The object ID of the atom the last hit paired with the atom at item
// index `item` (of the target when fromTarget is 1, else of the query);
// 0 when there is none.
int32_t GetAtomIDOfOtherAtomInMap(Sketch* target, Sketch* query, int fromTarget, int32_t item);
void ReContractMolfileSGroups(Sketch* sketch, int mark, const uint32_t* colour, uint32_t collectionBits);
