// Every new hit list is sorted by the attached sort while Sort on Search
// is on. Internal to vokalib.
#pragma once

#include <cstdint>

// 1 when the list needs no sort or was sorted; 0 with an error pending.
int32_t SortNewHitList();
