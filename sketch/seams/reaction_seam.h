// What the sketch model needs of residues, sequences and reactions:
// leaving groups, residue bond lists and the assembly of a read reaction.
// The stub knows no residues; the residue code replaces reaction_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"
// The leaving-group, sequence-bond and display-option tests are the
// residue code's own.
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_typing.h"

#include <cstdint>

// 1 when both atoms of the bond (IsBondBetweenResidueAtoms) or either of
// them (IsBondAtResidueAtom) belong to S-groups with a residue class.
int IsBondBetweenResidueAtoms(Sketch* sketch, int32_t bond);
int IsBondAtResidueAtom(Sketch* sketch, int32_t bond);

// Assembles a reaction from the molecule groups of a sketch numbered 1..n
// as components (select order): the first `reactants` are reactants; a
// plus sign between neighbouring reactants and products, the reaction
// arrow between the last reactant and the first product; laid out from
// left to right. 1 when built.
int BuildReactionFromComponents(Sketch* sketch, int32_t reactants);
