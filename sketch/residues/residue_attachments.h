// The attachments of a residue: the bonds that leave it (used
// attachments, one per crossing-bond entry of its residue S-group, which
// for a residue atom are also its bonds in order) and the lettered
// member-atom entries that are open attachment points.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Attachments in use: the bond count of a residue atom, the crossing-bond
// count of an S-group; -1 for other items.
int32_t GetResidueAttachCount(Sketch* sketch, int32_t item);
// All entries of the residue S-group (0 without one).
int32_t GetResidueEntryCount(Sketch* sketch, int32_t item);
int32_t GetResidueAttachBond(Sketch* sketch, int32_t item, int32_t k);
// The atom outside attachment k; -1 when there is none.
int32_t GetResidueAttachAtom(Sketch* sketch, int32_t item, int32_t k);
int32_t FindResidueAttachOfBond(Sketch* sketch, int32_t item, int32_t bond);

int32_t GetAttachLetter(Sketch* sketch, int32_t item, int32_t k);
void SetAttachLetter(Sketch* sketch, int32_t item, int32_t k, int32_t letter);
int32_t FindAttachByLetter(Sketch* sketch, int32_t item, int32_t letter);
int32_t GetAttachMark(Sketch* sketch, int32_t item, int32_t k);
void SetAttachMark(Sketch* sketch, int32_t item, int32_t k, int32_t value);
// -1 left, +1 right, 0 neither.
int32_t GetAttachDirection(Sketch* sketch, int32_t item, int32_t k);
void SetAttachDirection(Sketch* sketch, int32_t item, int32_t k, int32_t direction);
double GetAttachAngle(Sketch* sketch, int32_t item, int32_t k);
void SetAttachAngle(Sketch* sketch, int32_t item, int32_t k, double angle);
int32_t FindAttachByDirection(Sketch* sketch, int32_t item, int32_t direction);
int32_t FindUsedAttachByDirection(Sketch* sketch, int32_t item, int32_t direction);
// 1 with the bond and outside atom of the used attachment of the
// direction; either output may be null.
int GetAttachmentInDirection(Sketch* sketch, int32_t item, int32_t direction, int32_t* bond, int32_t* atom);
int GetRightAttachment(Sketch* sketch, int32_t item, int32_t* bond, int32_t* atom);
int GetLeftAttachment(Sketch* sketch, int32_t item, int32_t* bond, int32_t* atom);
// 1 when some entry of the residue S-group has the direction.
int HasAttachDirection(Sketch* sketch, int32_t item, int32_t direction);
// The residue atom itself; for an S-group the inner atom of its first
// entry with the direction; -1 otherwise.
int32_t GetResidueInnerAtom(Sketch* sketch, int32_t item, int32_t direction);
SkPoint GetResidueAnchorPoint(Sketch* sketch, int32_t item);
// 0 when entry k of the S-group has neither letter nor direction; else
// its inner and outer atom (-1 for a member-atom entry), the letter (a
// blank for none) and 'l', 'r' or 'x' for the direction.
int GetResidueAttachInfo(Sketch* sketch, int32_t sgroup, int32_t k, int32_t* inner, int32_t* outer, char* letter,
                         char* side);
