// Drives an open tab dialog as a user would, for tests: moves to a page as
// a click on its tab does, and types into an edit control.
#pragma once

#include "core/dialogs/dialog_engine.h"
#include "platform/platform.h"

#include <cstdint>

// Moves to a page; false when the page shown refused to be left.
inline bool GoToTabPage(HWND dialog, int32_t page) {
  HWND tabs = GetDlgItem(dialog, kQELTabControl);
  auto* words = reinterpret_cast<uint32_t*>(GetWindowLongPtrA(tabs, 0));
  words[4] &= ~0x1000u;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kQELTabControl, 3), static_cast<LPARAM>(tabs));
  if ((words[4] & 0x1000u) == 0) return false;
  SendMessageA(tabs, 1036, static_cast<WPARAM>(page), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kQELTabControl, 2), static_cast<LPARAM>(tabs));
  return true;
}

// The text of an edit control replaced, with the change notice it sends.
inline void TypeIntoItem(HWND dialog, int32_t id, const char* text) {
  SetDlgItemTextA(dialog, id, text);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
}
