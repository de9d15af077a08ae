// Structural operations on sequences of contracted residues: bringing a
// residue sketch into a container, mirroring a residue, turning an open
// attachment into a used one, joining two residues and capping open
// attachments with their leaving groups.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Merges the residue sketch in (the caller keeps and frees it) and moves
// it so that its residue atom lands on the point; the atom's object ID, 0
// when the merge fails, -1 when the merged items hold no residue atom.
int32_t MergeResidueAt(Sketch* container, Sketch* residue, SkPoint point);
// Mirrors every item of the residue's fragment top to bottom about the
// middle of the fragment's bounds (wedges change sides; excluded items
// stay).
void FlipResidue(Sketch* sketch, int32_t residueAtom);
// In the fragment: an open entry k gets a stub and a crossing bond along
// its angle and becomes a used attachment (its new index through *entry).
// 1 with the angle, 0 when k is beyond the entries.
int ActivateOpenAttachment(Sketch* sketch, int32_t residueAtom, int32_t k, double* angle, int32_t* entry);
// Activates open attachment k and bonds the residue atom to a new stub
// atom 300 units along its angle; the stub, or -1.
int32_t MaterializeAttachment(Sketch* sketch, int32_t residueAtom, int32_t k, int32_t* bond);
// The bond and outside atom of the residue's used attachment of the
// direction, or of its first open one of that direction made used; 0 when
// it has neither.
int GetAttachmentOrStub(Sketch* sketch, int32_t residue, int32_t direction, int32_t* bond, int32_t* outer);
// Y's bond yb is replaced (in Y's bond list too) by X's bond xb, whose end
// moves from xo to Y; yb, xo and yo are deleted.
void FuseResidueBonds(Sketch* sketch, int32_t x, int32_t xb, int32_t xo, int32_t y, int32_t yb, int32_t yo);
// A's right attachment and B's left one become one bond; 1 when joined.
int JoinResidues(Sketch* sketch, int32_t a, int32_t b);
// Caps used attachment k with the leaving group of its letter.
void PlaceLeavingGroup(Sketch* sketch, int32_t residueAtom, int32_t k);
// Caps every lettered open attachment (those the user uncapped only with
// force); 1 when any was capped.
int CapOpenAttachments(Sketch* sketch, int32_t residueAtom, int force);

// Lays the sequence from its first residue out again: wrap and block size
// in residues, spacings in sketch units, each with its plus flag (label
// width, two text lines, one character). Residues that do not pass the
// filter end the layout; they and the rest move by the last offset. The
// leaving groups at both ends are swung level with their residues.
void ReflowSequence(Sketch* sketch, int32_t first, uint32_t filter, int32_t wrap, int32_t blockSize,
                    int32_t residueSpacing, int plusLabel, int32_t lineSpacing, int plusLines, int32_t blockSpacing,
                    int plusChar);
// When the neighbour of the residue on the side (-1 left, +1 right) is a
// leaving group, turns the leaving group about the residue's anchor until
// it lies straight to that side.
void RotateEndLeavingGroup(Sketch* sketch, int32_t residue, int32_t side);
// Measures of residue labels: the width of "W", a label's width (code
// length times it plus one unit) and two text lines.
int32_t ResidueCharWidth(Sketch* sketch, int32_t residue);
int32_t ResidueLabelWidth(Sketch* sketch, int32_t residue);
int32_t ResidueLineHeight(Sketch* sketch, int32_t residue);
