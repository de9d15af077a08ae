// A modal dialog of texts: each field shows its text on opening, OK reads
// the editable ones back (each cut at its length) and ends with IDOK,
// Cancel ends with 0 and changes nothing. The converter's prompt and
// fylgar32's Format Definition dialog are both this.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct FyTextField {
  int id;
  std::string* text;
  int max_length;  // 0: shown only, never read back
};

// IDOK or 0 (Cancel, or the program has no such template).
int FyRunTextDialog(const char* template_name, HWND owner, const std::vector<FyTextField>& fields);
