// The preview of a sequence format on the two Sequence pages: rows of
// residue boxes spaced, grouped and wrapped as the format says.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/residues/sequence_format.h"

#include <cstdint>
#include <vector>

// What the preview draws, in the preview's virtual units.
struct SequencePreviewPart {
  enum Kind : int32_t { kResidueBox, kSequenceBond, kLeavingLabel, kLeavingBond } kind;
  RECT box;           // a residue's box, the label's place
  POINT from, to;     // a bond
};

// The parts for a rectangle: w and h the width of "W" and a text line's
// height, codeLength the shown code's length, pixel one device pixel.
std::vector<SequencePreviewPart> LayoutSequencePreview(const RECT& rect, const SequenceFormat& format, int32_t w,
                                                       int32_t h, int32_t codeLength, int32_t pixel);
// Draws the preview of the format into the dialog's control at 50 percent.
void DrawSequencePreview(QELWindowRecord* dialog, int32_t control, const SequenceFormat* format);
