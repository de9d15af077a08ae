// The Residue menu's Create, Expand and Contract, Link Node and Flip Chem
// Group: the commands around the residue and S-group code, with their
// prompts and messages.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Residue > Create on the selection of the tree.
int32_t CreateResidueCommand(Sketch* sketch);
// The new residue atom, or -1. Without a name (at most 80 characters) the
// user is asked for one; messages only when showMessages is set.
int32_t CreateResidue(Sketch* sketch, const char* name, int showMessages);
// A superatom S-group labelled with the name over the atom and everything
// reached from it without crossing its bond to the other atom (-1: every
// bond is crossed); the S-group or -1.
int32_t CreateResidueFromAtoms(Sketch* sketch, int32_t atom, int32_t otherAtom, const char* name);
// Residue > Expand and Contract over every molecule-group sketch of the
// tree (a selected container passes its whole content). Expand refuses
// with 2057 when a selected residue is open in a residue window; Contract
// shows 1096 when a contraction check failed. 1 when carried out.
int ExpandResidueCommand(Sketch* sketch);
int ContractResidueCommand(Sketch* sketch);
// The repeat count of a link node: dialog 2071, 2 to 32000 (else message
// 1015); 0 for Cancel.
int32_t AskLinkNodeRepeatCount();
// 1 when a link node was made or changed.
int LinkNodeCommand(Sketch* sketch);
// 1 when a group was mirrored; else message 1089.
int FlipChemGroupCommand(Sketch* sketch);
