// Small helpers of the object command tests.
#pragma once

#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include "platform/test_agent.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Live items of the type anywhere in the tree.
inline int32_t CountBelow(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    n += s->items[i].type == type;
    n += CountBelow(GetObjChildSketch(s, i), type);
  }
  return n;
}

inline void SelectNone(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
}

// Writes the window as a picture for a person to look at, into
// VOKA_PNG_DIR when it is set (the pictures in docs/ come from here).
inline void KeepWindowPicture(HWND window, const char* name) {
  const char* keep = std::getenv("VOKA_PNG_DIR");
  if (keep && *keep) VokaWriteWindowPng(window, (std::string(keep) + "/" + name).c_str());
}
