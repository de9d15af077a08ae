// Pictures of dialogs for a person to look at: written only when
// VOKA_PNG_DIR names a folder, so ordinary runs spend nothing on them.
#pragma once

#include "platform/windows.h"

#include <cstdlib>
#include <string>

inline void KeepPicture(HWND window, const char* name) {
  const char* folder = std::getenv("VOKA_PNG_DIR");
  if (folder == nullptr) return;
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  VokaWriteWindowPng(window, (std::string(folder) + "/" + name + ".png").c_str());
}
