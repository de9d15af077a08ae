// The developer's debug numbering: while it is on, the renderer writes each
// atom's number and each S-group's number next to it. The test agent finds
// atoms and S-groups on screen by those numbers.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kDebugNumberingOn = 3;

// 0 off, 3 on.
int32_t GetDebugNumberingMode();
void SetDebugNumberingMode(int32_t mode);
// The label drawn next to the item: an atom's number, an S-group's number,
// else empty; at most size - 1 characters.
void FormatItemDebugLabel(Sketch* sketch, int32_t item, char* buffer, int32_t size);
// The first atom (depth first) of that number: 1 with its position in
// device units of the current window.
int FindAtomByNumber(Sketch* sketch, int32_t number, POINT* out);
// The first S-group or data S-group of that number: an S-group's first
// bracket start, a data S-group's display centre, in device units.
int FindSgroupByNumber(Sketch* sketch, int32_t number, POINT* out);
