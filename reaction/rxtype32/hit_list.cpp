// Hit lists on the platform's global memory.
#include "reaction/rxtype32/hit_list.h"

#include "platform/dialogs.h"
#include "platform/memory.h"

#include <cstdio>

namespace rxtype {

namespace {

constexpr int32_t kInitialEntries = 2000;
constexpr int32_t kGrowth = 1000;

// The library has no window of its own: the box is unowned.
void warnInMessageBox(const char* title, const char* text) {
  MessageBoxA(0, text, title, MB_OK | MB_ICONEXCLAMATION);
}

HitListWarning g_warn = warnInMessageBox;

}  // namespace

// Null puts the message box back.
void setHitListWarningForTest(HitListWarning warn) { g_warn = warn ? warn : warnInMessageBox; }

// The old contents are overwritten without being freed, so a list in use must go through
// freeHitList first.
bool createHitList(RxHitList& list) {
  list = RxHitList();
  list.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kInitialEntries * sizeof(int32_t));
  if (!list.block) return false;
  list.entries = static_cast<int32_t*>(GlobalLock(list.block));
  list.capacity = kInitialEntries;
  return list.entries != nullptr;
}

// A full list of 2000 entries asks for 3000 * 4 = 12000 bytes. The block may move, so callers must
// take list.entries anew after the call.
int32_t growHitList(RxHitList& list) {
  SIZE_T wanted = static_cast<SIZE_T>(list.capacity + kGrowth) * sizeof(int32_t);
  GlobalCompact(static_cast<DWORD>(wanted));
  GlobalUnlock(list.block);
  HGLOBAL grown = GlobalReAlloc(list.block, wanted, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown) list.block = grown;
  // The lock is taken again on failure too, because the old block is still the list's storage.
  list.entries = static_cast<int32_t*>(GlobalLock(list.block));
  if (!grown || GlobalSize(list.block) < wanted) {
    char text[64];
    std::snprintf(text, sizeof text, "Search stopped at Hit #%d", list.count);
    g_warn(" Hitlist Reallocation Error", text);
    return 1;
  }
  list.capacity += kGrowth;
  return 0;
}

// Also accepts a list without a block; the reset makes a second call harmless.
void freeHitList(RxHitList& list) {
  if (list.block) {
    GlobalUnlock(list.block);
    GlobalFree(list.block);
  }
  list = RxHitList();
}

}  // namespace rxtype
