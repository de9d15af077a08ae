// The no-structure object: an item that stands for a structure-less record
// with its text and registry number.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The item index, -1 when it cannot be added. A null text leaves none.
int32_t AddNoStructureObj(Sketch* sketch, const char* text, uint32_t registryNumber, SkPoint at);
// The registry number of a no-structure item (0 for anything else), and
// setting it; a non-zero number drops the text, so the number is shown.
uint32_t GetNoStructureRegistryNumber(Sketch* sketch, int32_t item);
void SetNoStructureRegistryNumber(Sketch* sketch, int32_t item, uint32_t number);
