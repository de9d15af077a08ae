// Marks beside an atom's label: the arrows of a substituent's attachment
// points with their star texts, and the order mark (a double quote) on
// the first attachment bond of an R-group atom.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct AttachmentSegment {
  POINT start;
  POINT end;
};

// which: 1 first point, 2 second point, 3 both.
void GetAttachmentSegments(Sketch* sketch, int32_t atom, int32_t which, AttachmentSegment* first,
                           AttachmentSegment* second);
void DrawAttachmentMarks(int32_t which, const AttachmentSegment& first, const AttachmentSegment& second,
                         int32_t headLength, int32_t headWidth, int32_t length);
void CalcAttachmentMarkRect(Sketch* sketch, int32_t atom, int32_t which, SkRect* out);
// 0 when the atom shows no order mark (not an R-group atom with more than
// one bond).
int GetRGroupOrderMarkRect(Sketch* sketch, int32_t atom, SkRect* out);

// The marks an atom draws after its label, and their bounds (0 when none).
void DrawAtomMarks(Sketch* sketch, int32_t atom);
int GetAtomMarksRect(Sketch* sketch, int32_t atom, SkRect* out);
