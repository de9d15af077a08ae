// The bracket tool's operations on a bracket edit: which side of a new
// bracket is its inside, whether a new bracket is acceptable, and the
// layout of the edited S-group's brackets after each change.
#pragma once

#include "sketch/chem/records/bracket_edit.h"

#include <cstdint>

// 200 units across the bond's middle, along y for a horizontal bond.
void DefaultBracketForBond(Sketch* sketch, int32_t bond, SkRect* out);
// Orients the bracket by the strongest rule above *level (4 partner
// S-group, 3 other brackets of the edit, 2 terminal atom, 1 vote of other
// S-groups), recording the rule's level.
void ChooseBracketSide(BracketEdit* edit, SkRect* bracket, Sketch* sketch, int32_t bond, int excludeLast,
                       int32_t* level);
int32_t AddBracketAcrossBond(BracketEdit* edit, Sketch* sketch, int32_t bond);
int32_t CheckLastEditBracket(BracketEdit* edit);
int32_t CheckRingBrackets(BracketEdit* edit, int32_t k);
int IsPairBondOnRing(BracketEdit* edit, int32_t pair);
int32_t EditFailureCode(BracketEdit* edit, int32_t code);
int32_t InsideAtomFromPartner(Sketch* sketch, int32_t bond);
int32_t InsideAtomFromOtherBrackets(BracketEdit* edit, Sketch* sketch, int32_t bond, int excludeLast);
int32_t VoteBracketSide(BracketEdit* edit, Sketch* sketch, int32_t bond, const SkRect& bracket);
void MarkEditBonds(BracketEdit* edit, uint32_t bit, Sketch** partnerSketch, int32_t* partner, int32_t k);
void LayoutEditBrackets(BracketEdit* edit);
