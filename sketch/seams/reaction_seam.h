// What the sketch model needs of residues, sequences and reactions:
// leaving groups, residue bond lists and the assembly of a read reaction.
// The stub knows no residues; the residue code replaces reaction_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"
// The leaving-group, sequence-bond and display-option tests are the
// residue code's own.
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"

#include <cstdint>

// 1 when both atoms of the bond (IsBondBetweenResidueAtoms) or either of
// them (IsBondAtResidueAtom) belong to S-groups with a residue class.
int IsBondBetweenResidueAtoms(Sketch* sketch, int32_t bond);
int IsBondAtResidueAtom(Sketch* sketch, int32_t bond);
void FixResidueLinks(Sketch* sketch);
int IsTypingSequence();
// The molecule font table index of the sequence being typed.
int32_t GetSequenceFontIndex();
void SetSequenceFontIndex(int32_t index);
// Stand-in control: whether a sequence is being typed.
void StubSetTypingSequence(int typing);
void EndSequenceTyping();
// Brings superatom S-groups and residue atoms into the form the molfile
// writer numbers, before the items of a level are put in export order.
void PrepareSgroupsAndResiduesForOutput(Sketch* sketch);
// Moves the items carrying the bit into one sketch of the tree (the
// preferred one when given) and returns it; null when it cannot.
Sketch* GatherMarkedIntoOneSketch(Sketch* sketch, uint32_t bit, Sketch* preferred);
// Mode 1: 1 when the bond joins two residues; mode 0: 1 when it is a
// link of the residue chain.
int IsResidueLinkBond(Sketch* sketch, int32_t bond, int32_t mode);

// Read-back of the headless stub: how often output preparation was asked.
int32_t StubPrepareForOutputCount();


// Contracts the abbreviations of a level that were expanded for a search
// and not by the user, and after a molfile read the superatom S-groups not
// marked expanded (multiple groups too); while the contraction mark state
// is on, an abbreviation whose atoms carried the search's mark gets the
// same pen colour and collection bits. The stand-in has no abbreviations
// and leaves them expanded.
void ContractUnexpandedSuperatoms(Sketch* sketch);
void SetContractMarkState(int on, uint32_t collectionBits, uint32_t colour);
// Assembles a reaction from the molecule groups of a sketch numbered 1..n
// as components (select order): the first `reactants` are reactants; a
// plus sign between neighbouring reactants and products, the reaction
// arrow between the last reactant and the first product; laid out from
// left to right. 1 when built.
int BuildReactionFromComponents(Sketch* sketch, int32_t reactants);
// Lays residue atoms out again after a search regrouped their sketch; the
// stand-in leaves them where they are.
void RelayoutResidues(Sketch* sketch);
