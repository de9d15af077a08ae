// Hit lists of a structure search: entry numbers in a movable global block
// that grows by 1000 entries at a time. No export uses them yet.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace rxtype {

struct RxHitList {
  int32_t count = 0;
  HGLOBAL block = 0;
  int32_t* entries = nullptr;  // locked while the list lives
  int32_t capacity = 0;
};

// A list with room for 2000 entries; false when no memory is granted.
bool createHitList(RxHitList& list);
// Room for 1000 more entries: 0, or 1 with a warning when the block could
// not grow (the list keeps its old block and entries).
int32_t growHitList(RxHitList& list);
void freeHitList(RxHitList& list);

// Tests: where the warning of a failed growth goes (the title and the
// text); null restores standard error.
using HitListWarning = void (*)(const char* title, const char* text);
void setHitListWarningForTest(HitListWarning warn);

}  // namespace rxtype
