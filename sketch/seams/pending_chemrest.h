// What the molecular values and the reaction test call of the reaction
// components code, until it lands.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Keeps a recognised reaction's chain links as its stored attachments and
// merges a component drawn as several fragments into one molecule group,
// for the items passing the filter (0: all), level by level.
void StoreReactionAttachments(Sketch* sketch, uint32_t filter);
