// The pen tables: fixed lists, so the menus, the popups and the stored
// values agree without a resource.
#include "base/settings/pen_tables.h"

namespace {

// Red is the low byte, so 0x0000FF at index 2 is entry 3. Entry numbers come from the position, so
// reordering changes their meaning.
constexpr uint32_t kColors[kPenColorEntries] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
};

}  // namespace

uint32_t GetPenColor(int32_t entry) {
  return entry >= 1 && entry <= kPenColorEntries ? kColors[entry - 1] : 0;
}

int32_t GetPenColorID(uint32_t color) {
  for (int32_t i = 0; i < kPenColorEntries; ++i) {
    // The top byte is masked off first: 0x010000FF still matches red and gives 3.
    if (kColors[i] == (color & 0xFFFFFFu)) return i + 1;
  }
  return kPenColorEntries + 1;
}

int32_t GetPenWidth(int32_t entry) { return entry >= 1 && entry <= kPenWidthEntries ? entry * 10 : 10; }

int32_t GetPenWidthID(int32_t width) {
  // 30 gives entry 3; 35 fails the remainder and 110 the upper bound, so both give 11.
  if (width > 0 && width % 10 == 0 && width / 10 <= kPenWidthEntries) return width / 10;
  return kPenWidthEntries + 1;
}

int32_t GetPenStyle(int32_t entry) { return entry >= 1 && entry <= kPenStyleEntries ? entry - 1 : 0; }

int32_t GetPenStyleID(int32_t style) {
  return style >= 0 && style < kPenStyleEntries ? style + 1 : kPenStyleEntries + 1;
}
