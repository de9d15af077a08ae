// What the sketch model needs of residues, sequences and reactions:
// leaving groups, residue bond lists, component numbering and the atom-map
// tool's state beside the undo snapshot. The stub knows no residues and no
// map tool; the reaction code replaces reaction_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

int IsLeavingGroup(Sketch* sketch, int32_t item);
void CompactResidueBondList(Sketch* sketch, int32_t atom);
void FixResidueLinks(Sketch* sketch);
void NumberReactionComponents(Sketch* sketch, int32_t arrow);
// 1 when the restored sketch passes the map tool's check (or no map
// tool is current); the tool otherwise shows its dialog and answers 0.
int CheckMapAfterUndo(Sketch* sketch, int32_t tool);
void SaveMapToolUndoState();
void SwapMapToolUndoState();
void FreeMapToolUndoState();
int IsTypingSequence();
void EndSequenceTyping();
// Brings superatom S-groups and residue atoms into the form the molfile
// writer numbers, before the items of a level are put in export order.
void PrepareSgroupsAndResiduesForOutput(Sketch* sketch);
void RebuildSgroupBondLinks(Sketch* sketch, uint32_t filter, int sgroups, int residues);

// Read-back of the headless stub: how often output preparation was asked.
int32_t StubPrepareForOutputCount();

// After a molfile read: superatom S-groups not marked expanded are
// contracted into abbreviations, multiple groups contracted. The stand-in
// leaves them expanded.
void ContractUnexpandedSuperatoms(Sketch* sketch);
// Assembles a reaction from the molecule groups of a sketch numbered 1..n
// as components (select order): the first `reactants` are reactants; a
// plus sign between neighbouring reactants and products, the reaction
// arrow between the last reactant and the first product; laid out from
// left to right. 1 when built.
int BuildReactionFromComponents(Sketch* sketch, int32_t reactants);
