// The names of the formats on the clipboard, in the order they were put
// there: the standard ones the tests meet by a short name, the registered
// ones by theirs.
#pragma once

#include "platform/windows.h"

#include <cstring>
#include <string>
#include <vector>

inline std::vector<std::string> ClipboardFormatNames() {
  std::vector<std::string> names;
  if (!OpenClipboard(0)) return names;
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
    char name[64] = "";
    if (f == CF_METAFILEPICT) std::strcpy(name, "METAFILEPICT");
    else if (f == CF_TEXT) std::strcpy(name, "TEXT");
    else GetClipboardFormatNameA(f, name, sizeof name);
    names.push_back(name);
  }
  CloseClipboard();
  return names;
}
