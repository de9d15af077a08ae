// Making S-groups: superatoms and link nodes from the selection, bracketed
// S-groups from marked items, link nodes over one atom; the status of the
// last creation and the cut and connection tests it runs.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Status codes of the last creation (string ids of their messages).
constexpr int32_t kSgroupStatusSplitFragments = 1054;
constexpr int32_t kSgroupStatusOverlap = 1055;
constexpr int32_t kSgroupStatusBadLinkNode = 1058;
constexpr int32_t kSgroupStatusLinkNodeExists = 1059;
constexpr int32_t kSgroupStatusSharedOuterAtom = 1096;

// A superatom (type 2) or link node (type 1) over the selected atoms and
// molecule groups; the new S-group, selected alone, or -1 (status says
// why). An existing link node over the selection is returned with 1059.
int32_t CreateSgroupFromSelection(Sketch* sketch, const char* label, int32_t type);
// Makes (sgroup -1) or refills an S-group from the atoms and molecule
// groups passing the filter; the S-group or -1.
int32_t MakeBracketSgroupFromMarked(Sketch* sketch, int32_t sgroup, uint32_t filter, int32_t type);
// A link node over the atom between its bonds to the two neighbours; the
// S-group (an existing one over the same atom included) or -1.
int32_t MakeLinkNode(Sketch* sketch, int32_t atom, int32_t neighbour1, int32_t neighbour2, int32_t value);
int32_t GetSgroupCreateStatus();
void SetCrossMarkLength(Sketch* sketch, int32_t sgroup);

// 1 when some S-group of the level other than skip is cut by the items
// passing the filter.
int SgroupsCutBySet(Sketch* sketch, uint32_t filter, int32_t skip);
int SetCutsSgroup(Sketch* sketch, int32_t sgroup, uint32_t filter);
// 1 when the crossing bonds' inner atoms are not all connected inside.
int XBondsSplitFragments(Sketch* sketch, int32_t sgroup);
// 1 when two crossing bonds lead to the same outside atom.
int XBondsShareOuterAtom(Sketch* sketch, int32_t sgroup);
// 1 when a crossing bond's outer atom lies among the S-group's objects.
int OuterAtomInsideSgroup(Sketch* sketch, int32_t sgroup);
// The link node whose crossing bonds all lead from an atom passing the
// filter to one that does not; -1.
int32_t FindLinkNodeOfSelection(Sketch* sketch, uint32_t filter);
// 0 when an atom inside s (within its crossing bonds) belongs to t.
int IsSgroupOutside(Sketch* sketch, int32_t s, int32_t t);
