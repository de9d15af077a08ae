// The font common dialog. The layer draws no font dialog of its own: the
// program that links the core installs the core's Font dialog as the
// process's font chooser when it starts, so modules loaded into it (the
// add-ins) reach that one dialog through ChooseFont. Without a chooser the
// call answers as cancelled (FALSE, extended error 0), like every common
// dialog that nobody can answer.
#pragma once

#include "platform/common_dialogs.h"
#include "platform/fonts.h"

// Flags honoured by the chooser.
#define CF_SCREENFONTS 0x00000001
#define CF_INITTOLOGFONTSTRUCT 0x00000040  // start from *lpLogFont
#define CF_EFFECTS 0x00000100              // offer underline (strike-out is not offered)

typedef struct tagCHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;        // 0: the program's main window
  LPLOGFONTA lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT; out after OK
  INT iPointSize;        // out: the chosen size in tenths of a point
  DWORD Flags;
} CHOOSEFONTA, *LPCHOOSEFONTA;

// TRUE after OK: *lpLogFont holds the chosen face, height (for the screen's
// vertical resolution), weight (700 bold, else 400), italic and, with
// CF_EFFECTS, underline; its other fields are kept. FALSE after Cancel or
// for a bad record (CDERR_STRUCTSIZE, CDERR_INITIALIZATION), nothing
// changed.
BOOL ChooseFontA(LPCHOOSEFONTA choice);
inline BOOL ChooseFont(LPCHOOSEFONTA c) { return ChooseFontA(c); }

// The function ChooseFont hands a checked record to; null removes it.
// Returns the one installed before.
typedef BOOL (*VokaFontChooser)(LPCHOOSEFONTA choice);
VokaFontChooser VokaSetFontChooser(VokaFontChooser chooser);
