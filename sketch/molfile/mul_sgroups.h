// Multiple groups (MUL S-groups): a repeat unit drawn once with a
// multiplier. The sketch keeps them contracted; connection tables carry
// them expanded (the unit and its copies, with the unit's atoms listed as
// parent atoms), so the reader contracts what it reads and the writer
// expands before it writes.
//
// An expanded group with two crossing bonds keeps a third crossing-bond
// entry: the bond from the unit's far atom to its first copy. Copies are
// told apart by the entry mark 1 of their member entries.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <vector>

constexpr int32_t kSgroupMultiple = 16;
constexpr int32_t kEntryMarkCopy = 1;

// Entry marks 0-3 of an S-group's entries; out of range reads 0.
int32_t GetSgroupEntryMark(Sketch* sketch, int32_t sgroup, int32_t entry);
void SetSgroupEntryMark(Sketch* sketch, int32_t sgroup, int32_t entry, int32_t value);

// The atoms of one repeat unit, in item order: everything reached from the
// group's non-copy member atoms and its first crossing-bond atom without
// passing a crossing bond.
std::vector<int32_t> MulUnitAtoms(Sketch* sketch, int32_t sgroup);
// Gives the atoms of one repeat unit the flag bit; the caller clears it.
void MarkMulParentAtoms(Sketch* sketch, int32_t sgroup, uint32_t bit);

// After a group is built from a file: its parent atoms (0-based item
// indices) order the crossing bonds (the unit's first), add the bond from
// the unit to its first copy as third crossing-bond entry, and mark the
// other member entries as copies. Without parent atoms that tell copies
// apart the group is taken as drawn out (its expanded flag set).
void ApplyMulParentAtoms(Sketch* sketch, int32_t sgroup, const std::vector<int32_t>& parentAtoms);

// Expand or contract every MUL group of the sketch tree whose item passes
// the flag mask (0 all). Contraction deletes only the copies and the two
// chain bonds; a group whose copies reach its unit, or that has no
// copies, is left as it is.
void ExpandMulSgroups(Sketch* sketch, uint32_t mask);
void ContractMulSgroups(Sketch* sketch, uint32_t mask);

// For a writer: expands the contracted groups, marked with a temporary
// flag bit that it answers (0 when none was free: the groups then stay
// expanded), and contracts them again after the write, so the sketch
// keeps its groups as they were.
uint32_t ExpandMulSgroupsForWriting(Sketch* sketch);
void RestoreMulSgroups(Sketch* sketch, uint32_t bit);
