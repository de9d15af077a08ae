// ChooseFont: checks the record and hands it to the installed chooser.
#include "commdlg_internal.h"

#include "platform/choose_font.h"

namespace {
// Keeps one installed chooser for the process and forwards a record to it once the size and the
// LOGFONT pointer pass their checks.
VokaFontChooser g_chooser = nullptr;
}

VokaFontChooser VokaSetFontChooser(VokaFontChooser chooser) {
  VokaFontChooser before = g_chooser;
  g_chooser = chooser;
  return before;
}

BOOL ChooseFontA(LPCHOOSEFONTA choice) {
  voka::CommDlgSetError(0);
  if (choice == nullptr || choice->lStructSize < sizeof(CHOOSEFONTA)) {
    voka::CommDlgSetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (choice->lpLogFont == nullptr) {
    voka::CommDlgSetError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // With no chooser installed this looks like a cancel: FALSE, extended error 0.
  if (g_chooser == nullptr) return FALSE;
  return g_chooser(choice) ? TRUE : FALSE;
}
