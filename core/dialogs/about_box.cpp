// The About box and the splash window.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/shell/shell_services.h"
#include "platform/bitmaps.h"

namespace {

// The caller owns the bitmap and has to delete it; both users here do so after testing for 0.
HBITMAP LoadNamed(const char* name) { return LoadBitmapA(QELGetResourceModule(), name); }

// Answers false for a missing bitmap and then leaves width and height as they were, so callers set
// them to 0 first.
bool BitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info{};
  if (bitmap == 0 || GetObjectA(bitmap, sizeof info, &info) == 0) return false;
  *width = info.bmWidth;
  *height = info.bmHeight;
  return true;
}

RECT ChildRect(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // Treats the rectangle as two points and converts both from screen to the dialog's client
  // coordinates.
  MapWindowPoints(0, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Draws a bitmap in the client area: stretched to the client area less
// reserve pixels at the bottom when the area is smaller, else centred at
// the top.
void PaintBitmap(HWND dialog, const char* name, int reserve) {
  // BeginPaint and EndPaint run even when the bitmap cannot be loaded; otherwise the area would
  // stay invalid and WM_PAINT would keep coming.
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog, &paint);
  HBITMAP bitmap = LoadNamed(name);
  int width = 0;
  int height = 0;
  if (dc != 0 && BitmapSize(bitmap, &width, &height)) {
    RECT client{};
    GetClientRect(dialog, &client);
    int old_mode = SetMapMode(dc, MM_TEXT);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // One side too small is enough to stretch. A 300 by 100 bitmap in a 200 by 150 client area
    // with reserve 30 is drawn 200 by 120, without keeping its proportions.
    if (client.right < width || client.bottom < height) {
      SetStretchBltMode(dc, BLACKONWHITE);
      StretchBlt(dc, 0, 0, client.right, client.bottom - reserve, memory, 0, 0, width, height,
                 SRCCOPY);
    } else {
      // A client area 400 wide puts a 300 wide bitmap at x = 50, one pixel below the top.
      BitBlt(dc, (client.right - width) / 2, 1, width, height, memory, 0, 0, SRCCOPY);
    }
    // The bitmap has to leave the memory context before it is deleted below, as a selected bitmap
    // cannot be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    SetMapMode(dc, old_mode);
  }
  if (bitmap != 0) DeleteObject(bitmap);
  EndPaint(dialog, &paint);
}

}  // namespace

// Reads the request and clears it, so each press of the terminate button is reported once.
int qelTakeTerminateRequest() {
  QELFrameworkState& st = qelFramework();
  int asked = st.terminate_server_asked;
  st.terminate_server_asked = 0;
  return asked;
}

INT_PTR CALLBACK QELAboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      HBITMAP bitmap = LoadNamed("ABOUT_BITMAP");
      int width = 0;
      int height = 0;
      HWND ok = GetDlgItem(dialog, IDOK);
      RECT ok_rect = ChildRect(dialog, ok);
      int ok_w = ok_rect.right - ok_rect.left;
      int ok_h = ok_rect.bottom - ok_rect.top;
      // Without the bitmap the dialog keeps the layout of its template, and the terminate button
      // stays as the template has it.
      if (BitmapSize(bitmap, &width, &height)) {
        int frame = GetSystemMetrics(SM_CXFRAME);
        // Fits the dialog around the bitmap: 300 pixels with a frame of 4 give a width of 310. The
        // height leaves room for the OK button, which starts 30 pixels below the bitmap.
        SetWindowPos(dialog, 0, 0, 0, width + 2 * frame + 2,
                     height + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                         ok_h + 50,
                     SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(ok, 0, width / 2 - ok_w / 2, height + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        HWND terminate = GetDlgItem(dialog, kQELAboutTerminate);
        if (terminate != 0) {
          // The terminate button is offered only while automation objects exist; it then ends
          // flush with the bitmap's right edge.
          if (GetAutomationObjectCount() > 0) {
            RECT t = ChildRect(dialog, terminate);
            ShowWindow(terminate, SW_SHOW);
            EnableWindow(terminate, TRUE);
            SetWindowPos(terminate, 0, width - (t.right - t.left), height + 30, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
          } else {
            ShowWindow(terminate, SW_HIDE);
          }
        }
      }
      if (bitmap != 0) DeleteObject(bitmap);
      SetDlgItemTextA(dialog, kQELAboutAppName, QELGetAppName());
      return 1;
    }
    case WM_PAINT:
      PaintBitmap(dialog, "ABOUT_BITMAP", 30);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kQELAboutTerminate) {
        // Set before closing starts, so that code run by the closing can already see that the user
        // asked for it here.
        qelFramework().terminate_server_asked = 1;
        QELCloseApplication();
      } else if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 0);
      }
      return 1;
    default:
      return 0;
  }
}

void QELAbout() {
  QELWindowRecord* active = QELGetActiveWindow();
  // Without an active engine window the frame owns the dialog.
  HWND owner = active != nullptr ? active->window : qelFramework().frame;
  DialogBoxParamA(QELGetResourceModule(), MAKEINTRESOURCE(kQELAboutTemplate), owner,
                  QELAboutProc, 0);
}
