// The box takes its template from the program that shows it, so fylgar32
// and troval32 share this code and each shows its own texts.
#include "converter/store/about_box.h"

namespace {

HWND g_splash = 0;
UINT_PTR g_splash_timer = 0;

void CloseSplash() {
  if (g_splash_timer != 0) KillTimer(0, g_splash_timer);
  g_splash_timer = 0;
  HWND box = g_splash;
  g_splash = 0;
  if (box != 0 && IsWindow(box)) DestroyWindow(box);
}

void CALLBACK SplashTimer(HWND, UINT, UINT_PTR, DWORD) { CloseSplash(); }

INT_PTR CALLBACK AboutProc(HWND box, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    // A modeless box ended like a modal one would only hide and stay
    // allocated, so the splash is destroyed instead.
    if (box == g_splash) {
      CloseSplash();
    } else {
      EndDialog(box, IDOK);
    }
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR FyAboutBox(HWND main) {
  HWND owner = main != 0 && IsWindow(main) ? main : 0;
  return DialogBoxParamA(GetModuleHandleA(nullptr), "About", owner, AboutProc, 0);
}

void FyShowSplash(HWND main, int milliseconds) {
  CloseSplash();
  HWND owner = main != 0 && IsWindow(main) ? main : 0;
  g_splash = CreateDialogParamA(GetModuleHandleA(nullptr), "About", owner, AboutProc, 0);
  if (g_splash == 0) return;
  ShowWindow(g_splash, SW_SHOW);
  g_splash_timer = SetTimer(0, 0, static_cast<UINT>(milliseconds > 0 ? milliseconds : 0), SplashTimer);
  // Without a timer the box would never close by itself.
  if (g_splash_timer == 0) CloseSplash();
}

HWND FySplashWindowForTest() {
  // The box goes with the main window that owns it; its handle must not
  // outlive it.
  if (g_splash != 0 && !IsWindow(g_splash)) CloseSplash();
  return g_splash;
}
