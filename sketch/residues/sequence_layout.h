// Keeping a sequence's layout while its residues change size: the gaps
// between neighbouring residues and between lines are saved before an
// expand or contract and restored afterwards. Also the residue geometry
// the layout and the reflow measure with, and the enumeration of the
// sequences of a sketch tree.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

struct SequenceFormat;

// Reflows every sequence of the tree (selectedOnly: those whose first
// residue is selected, until the first that is not) with the format.
void ApplySequenceFormat(Sketch* sketch, int selectedOnly, const SequenceFormat& format);
void SaveSequenceLayout(Sketch* sketch);
void RestoreSequenceLayout(Sketch* sketch);

// The residue centre: a residue atom's position; for an expanded residue
// the midpoint of the inner atoms of its left and right attachments, else
// the one it has, else its first entry's atom. Other items: the origin.
SkRealPoint ResidueCentre(Sketch* sketch, int32_t item);
// Where the residue meets the line from `from` towards `to`.
SkRealPoint ResidueEdgePoint(Sketch* sketch, int32_t item, SkRealPoint from, SkRealPoint to);
SkRealPoint ResidueLeftEdge(Sketch* sketch, int32_t item);
SkRealPoint ResidueRightEdge(Sketch* sketch, int32_t item);

// Marks the residue with the parts hanging on it (leaving groups and
// plain atoms), without passing into another classed residue; the strict
// variant also stops at leaving groups joined at a left or right
// attachment.
void MarkResidueOwnPart(Sketch* sketch, int32_t residue, uint32_t bit);
void MarkResidueOwnPartStrict(Sketch* sketch, int32_t residue, uint32_t bit);
void MoveResidueBy(Sketch* sketch, int32_t residue, SkPoint offset);
// The same without the leaving groups joined at its left and right.
void MoveResidueByStrict(Sketch* sketch, int32_t residue, SkPoint offset);
void MoveResidueTo(Sketch* sketch, int32_t residue, SkPoint point);
// Marks the own parts of the residues from first to last.
void MarkResidueRun(Sketch* sketch, int32_t first, int32_t last, uint32_t bit);

// Sequence enumeration over the tree: the first residue of the next
// sequence with a residue passing the filter and the sketch holding it;
// -1 when none is left. The bit marks the residues not yet visited.
int32_t FirstMarkedSequence(Sketch* sketch, uint32_t filter, uint32_t bit, Sketch** out);
int32_t NextMarkedSequence(Sketch* sketch, uint32_t bit, Sketch** out);
// Clears the bits on every S-group of the level.
void ClearSgroupFlag(Sketch* sketch, uint32_t bits);
