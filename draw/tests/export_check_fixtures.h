// What the tests of the chemistry check before an export share: a drawing
// whose only finding is a warning, and the texts a question dialog shows.
#pragma once

#include "platform/windows.h"

#include <string>
#include <vector>

// A molfile with two atoms drawn on one another: the check warns of
// overlapped atoms and finds nothing else.
inline const char* const kOverlappedAtomsMolfile =
    "data\n  -VOKA-  0101261200\n\n"
    "  3  1  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n"
    "    1.2990    0.7500    0.0000 O   0  0\n"
    "    0.0000    0.0000    0.0000 N   0  0\n"
    "  1  2  1  0\nM  END\n";

// The texts of a dialog's children: static texts and button captions.
inline std::vector<std::string> DialogChildTexts(HWND dialog) {
  std::vector<std::string> texts;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    char text[256] = {};
    GetWindowTextA(c, text, sizeof text);
    texts.emplace_back(text);
  }
  return texts;
}
