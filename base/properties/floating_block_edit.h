// The floating boxes of reaction boxes and columns edited for one or
// several objects: difference bits per position, comparing and applying
// blocks, and which fields may float where.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// The bits of position p (0 to 5).
inline uint32_t FloatFieldBit(int32_t p) { return 0x1u << p; }
inline uint32_t FloatLabelBit(int32_t p) { return 0x40u << p; }
inline uint32_t FloatFontBit(int32_t p) { return 0x1000u << p; }
inline uint32_t FloatDecimalsBit(int32_t p) { return 0x40000u << p; }
inline uint32_t FloatScientificBit(int32_t p) { return 0x1000000u << p; }

// Nothing when either block is missing. Comparing empties the working
// position's data label where the labels differ.
void CompareFloatingBlock(QELGlobalHandle object, QELGlobalHandle work, uint32_t* bits);
void ApplyFloatingBlock(QELGlobalHandle object, QELGlobalHandle work, const uint32_t* bits);

// 1 when the field may float at the position: no field always; parent
// fields (5138) and graphic fields (5139) never; at the arrow any other;
// elsewhere a field of no reaction component only when the user answers
// Yes to 5244.
int CheckFloatingField(QELWindowRecord* dialog, int32_t field, int32_t position);
