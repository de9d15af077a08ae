// A dialog template made in code: the classic DLGTEMPLATE layout, for
// dialogs whose controls a module lays out itself rather than reading a
// resource script (the controls' dialogs live in shared modules and in the
// programs that link them statically, so code serves both).
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

class VokaDialogBuilder {
 public:
  // Dialog units; the font "MS Sans Serif" 8.
  VokaDialogBuilder(const char* caption, int x, int y, int cx, int cy,
                    DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  // Predefined classes: "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
  // "COMBOBOX" by their atoms; other names as text.
  VokaDialogBuilder& Item(const char* cls, const char* text, int id, int x, int y, int cx, int cy, DWORD style);
  VokaDialogBuilder& Static(const char* text, int id, int x, int y, int cx, int cy, DWORD style = SS_LEFT);
  VokaDialogBuilder& Edit(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  VokaDialogBuilder& Button(const char* text, int id, int x, int y, int cx, int cy, DWORD style = BS_PUSHBUTTON | WS_TABSTOP);
  VokaDialogBuilder& Combo(int id, int x, int y, int cx, int cy, DWORD style = CBS_DROPDOWN | WS_TABSTOP);
  const void* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  void Word(WORD w);
  void Dword(DWORD d);
  void Text(const char* s);
  void Align();
  std::vector<uint8_t> bytes_;
  WORD count_ = 0;
};
