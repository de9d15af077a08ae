// The box takes its template from the program that shows it, so fylgar32
// and troval32 share this code and each shows its own texts.
#include "converter/store/about_box.h"

namespace {

INT_PTR CALLBACK AboutProc(HWND box, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    EndDialog(box, IDOK);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR FyAboutBox(HWND main) {
  HWND owner = main != 0 && IsWindow(main) ? main : 0;
  return DialogBoxParamA(GetModuleHandleA(nullptr), "About", owner, AboutProc, 0);
}
