// The splash window: dialog 156 of the program showing the bitmap
// "SPLASH_BITMAP", from the end of start-up until the main loop begins.
#include "core/framework/startup.h"

#include "platform/bitmaps.h"

namespace {

constexpr int kSplashTemplate = 156;
const char kSplashBitmap[] = "SPLASH_BITMAP";

bool BitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info{};
  if (bitmap == 0 || GetObjectA(bitmap, sizeof info, &info) == 0) return false;
  *width = info.bmWidth;
  *height = info.bmHeight;
  return true;
}

// Draws in the paint of the window, after its background was erased, so
// the erase cannot wipe the picture out again.
void PaintSplash(HWND dialog) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(dialog, &ps);
  HBITMAP bitmap = LoadBitmapA(QELGetInstance(), kSplashBitmap);
  int bw = 0, bh = 0;
  if (dc != 0 && BitmapSize(bitmap, &bw, &bh)) {
    int old_mode = SetMapMode(dc, MM_TEXT);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    RECT client{};
    GetClientRect(dialog, &client);
    int w = client.right - client.left;
    int h = client.bottom - client.top;
    if (w < bw || h < bh) {
      SetStretchBltMode(dc, BLACKONWHITE);
      StretchBlt(dc, 0, 0, w - 5, h - 5, source, 0, 0, bw, bh, SRCCOPY);
    } else {
      POINT origin{};
      GetWindowOrgEx(dc, &origin);
      BitBlt(dc, origin.x, origin.y, bw, bh, source, 0, 0, SRCCOPY);
    }
    if (old != 0) SelectObject(source, old);
    DeleteDC(source);
    if (old_mode != 0) SetMapMode(dc, old_mode);
  }
  if (bitmap != 0) DeleteObject(bitmap);
  EndPaint(dialog, &ps);
}

}  // namespace

INT_PTR CALLBACK QELSplashProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      HBITMAP bitmap = LoadBitmapA(QELGetInstance(), kSplashBitmap);
      int bw = 0, bh = 0;
      if (BitmapSize(bitmap, &bw, &bh)) {
        SetWindowPos(dialog, 0, 0, 0, bw + 2, bh + 2, SWP_NOMOVE | SWP_NOZORDER);
      }
      if (bitmap != 0) DeleteObject(bitmap);
      return 1;
    }
    case WM_PAINT:
      PaintSplash(dialog);
      return 1;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDOK);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void QELShowSplash() {
  QELStartupState& su = qelStartup();
  su.splash = CreateDialogParamA(QELGetInstance(), MAKEINTRESOURCE(kSplashTemplate),
                                 qelFramework().frame, QELSplashProc, 0);
  if (su.splash == 0) return;
  EnableWindow(su.splash, FALSE);
  // The rest of start-up runs no message loop: painted now, the picture
  // is seen while the program starts, not only as it closes.
  UpdateWindow(su.splash);
}

void QELCloseSplash() {
  QELStartupState& su = qelStartup();
  if (su.splash == 0) return;
  if (IsWindow(su.splash)) {
    EnableWindow(su.splash, TRUE);
    DestroyWindow(su.splash);
  }
  su.splash = 0;
}
