// The one test the shell's walks over a sketch level make of an item.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// A slot that holds a record not marked deleted.
inline bool IsLiveSketchItem(const Sketch* s, int32_t i) {
  return s != nullptr && i >= 0 && i < s->itemCount && s->items[i].rec != nullptr &&
         (s->items[i].flags & kItemDeleted) == 0;
}
