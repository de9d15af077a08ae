// The pieces of a reaction scheme chain that every reaction operation
// shares: which items are components, plus signs and arrows, the stored
// attachments beside the chain links, the line-wrap mark, reaction roles
// and walks along a chain that end on damaged (cyclic or unoriented)
// links.
#pragma once

#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

// Molecule groups and no-structure boxes at a valid index.
int IsComponentObj(Sketch* sketch, int32_t item);
// A text item with the plus-sign flag, or a legacy plus item.
int IsChainPlusSign(Sketch* sketch, int32_t item);
// A line or reaction arrow with exactly one head and no half-head style.
int IsReactionArrowCandidate(Sketch* sketch, int32_t item);
// The head (head != 0) or the tail end of an arrow candidate.
void GetArrowEndPoint(Sketch* sketch, int32_t item, int head, SkPoint* out);

// The stored reaction attachment at position 1 or 2; plus items and
// R-group identifiers keep it in their chain links.
int32_t GetObjRxnAttach(Sketch* sketch, int32_t item, int32_t position);
void SetObjRxnAttach(Sketch* sketch, int32_t item, int32_t position, int32_t value);

// The line-wrap mark of the non-molecule chain members; 0 for others.
void SetChainWrapMark(Sketch* sketch, int32_t item, int32_t mark);
int32_t GetChainWrapMark(Sketch* sketch, int32_t item);

// Reaction role of a component or atom: 0 none, 1 reactant, 2 product.
// Components keep their component number; the sketch that numbered them
// keeps how many are reactants, so the role follows from both. An atom
// answers the role of the groups around it.
int32_t GetObjRxnRole(Sketch* sketch, int32_t item);
// Gives an atom, or every atom inside a molecule group, the role (kept in
// the atom's display word beside its component number); a group's own
// role follows from its number.
void SetObjRxnRoleDeep(Sketch* sketch, int32_t item, int32_t role);

// A usable item: valid, with a record, not deleted; a chain object too.
bool IsLiveItem(Sketch* sketch, int32_t item);
bool IsLiveChainObj(Sketch* sketch, int32_t item);

// Walks from `from` towards position `pos` while keep(item) accepts the
// next item, crossing neighbours whose links point back with the same
// position (an unoriented chain); an item already marked in `seen` ends
// the walk, so damaged links end too. Each item walked is marked and
// given to visit(item); answers the last one (`from` when none).
template <typename Keep, typename Visit>
int32_t WalkChainWhile(Sketch* s, int32_t from, int32_t pos, std::vector<char>& seen, Keep keep, Visit visit) {
  int32_t prev = from, end = from;
  int32_t cur = GetObjLink(s, from, pos);
  while (IsLiveChainObj(s, cur) && !seen[static_cast<size_t>(cur)] && keep(cur)) {
    seen[static_cast<size_t>(cur)] = 1;
    visit(cur);
    end = cur;
    if (GetObjLink(s, cur, pos) == prev) pos = 3 - pos;
    prev = cur;
    cur = GetObjLink(s, cur, pos);
  }
  return end;
}

// Whether some atom, bond or molecule group of a child sketch tree passes
// the filter.
bool ContentPassesFilter(Sketch* child, uint32_t filter);

// The items of the chain through `item`, walked both ways; links whose
// neighbour points back with the same position are crossed, and a visited
// item ends the walk, so damaged links still end.
std::vector<int32_t> CollectChain(Sketch* sketch, int32_t item);
// The chain's first item from `item` towards position 1 (links taken as
// oriented; a visited item ends the walk).
int32_t ChainStart(Sketch* sketch, int32_t item);
// The chain in order from its start along position-2 links; a visited
// item ends it.
std::vector<int32_t> ChainInOrder(Sketch* sketch, int32_t item);
// The connector (plus sign, arrow, line) at a position of the chain of
// the level's reaction arrow: position k lies before component k (counted
// from 0 as the components are numbered), the last position after the
// last component; -1 when there is none there.
int32_t GetComponentConnector(Sketch* sketch, int32_t position);
