// Text blocks of the DDE engine's tests: a block holding a text, and the
// text of a block (freed), "<none>" for no block.
#pragma once

#include "platform/platform.h"

#include <cstring>
#include <string>

inline std::string BlockText(HGLOBAL h) {
  if (h == 0) return "<none>";
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  GlobalFree(h);
  return s;
}

inline HGLOBAL TextBlock(const std::string& s) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, s.size() + 1);
  std::memcpy(GlobalLock(h), s.c_str(), s.size());
  GlobalUnlock(h);
  return h;
}
