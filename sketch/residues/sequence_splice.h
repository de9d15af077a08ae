// Putting a residue into a sequence between two others, taking one out
// and closing the gap, and joining residues by named attachments (the
// procedure language's connections).
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Puts the new residue N between P and Q (joined by P's right bond); 1
// when done, 0 when N lacks a left or right attachment or P a right bond.
int SpliceResidue(Sketch* sketch, int32_t p, int32_t n, int32_t q);
// Moves R's successor and the rest of its line so that the successor's
// anchor lands on the point; when the sequence is no ring, the later lines
// follow the vertical part of that move.
void ShiftFollowingResidues(Sketch* sketch, int32_t removed, SkPoint point);
// Takes the residue atom with its own part out of its sequence, joining
// its neighbours or capping a new end; nothing moves. 1 when removed.
int UnlinkResidue(Sketch* sketch, int32_t residue);
// Takes the residue atom out of its sequence with its own part: the
// following residues move up into its place and its neighbours are joined
// (a new end is capped). 1 when removed.
int RemoveResidueFromSequence(Sketch* sketch, int32_t residue);
// The atom outside the attachment the character names ("A" to "Z" by
// letter, "l" and "r" by direction); -1 when it names none.
int32_t GetAttachAtomBySpec(Sketch* sketch, int32_t residue, char spec);
// Joins the two by one bond between the attachments the characters name
// (for a plain atom any character is valid and means a new bond from it);
// 1 after joining, 0 when a character names nothing (nothing changes then).
int ConnectResidueAttachments(Sketch* sketch, int32_t r1, char spec1, int32_t number1, int32_t r2, char spec2,
                              int32_t number2);
