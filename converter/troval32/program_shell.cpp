// troval32's shell. Everything runs on the window thread: the timer ticks
// run the watcher, and a conversion runs to its end inside one tick.
#include "converter/troval32/program_shell.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "converter/store/about_box.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/message_boxes.h"
#include "converter/store/messages.h"
#include "converter/formats/clipboard.h"
#include "converter/formats/smiles.h"
#include "converter/troval32/program_defs.h"
#include "converter/troval32/watcher.h"

namespace {
HWND g_main = 0;
// Entry 0 is the paused icon, 1 to 5 are the colours, and the null entry marks where the animation
// wraps. The cache needs no slot for the null entry.
const char* const kIcons[] = {"QZ_Paused", "QZ_AppMag", "QZ_AppBlu", "QZ_AppYel", "QZ_AppLbl", "QZ_AppGrn",
                              nullptr};
HICON g_icon_cache[6] = {};
// The icon to draw next; DrawNextIcon leaves it one past the icon it drew.
int g_icon = 1;

void Check(int id, int on) {
  if (HMENU menu = g_main ? GetMenu(g_main) : 0)
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// One step of the minimised window's animation: the paused icon while
// paused, else the next of the five colours.
void DrawNextIcon(HDC dc) {
  // After colour 5 the index is 6, the null entry, and goes back to 1. This comes first because
  // the steps below index the cache, which ends at 5.
  if (kIcons[g_icon] == nullptr) g_icon = 1;
  if (QzPaused()) g_icon = 0;
  else if (g_icon == 0) g_icon = 1;
  // Each icon is loaded the first time it is drawn and reused from then on.
  if (!g_icon_cache[g_icon]) g_icon_cache[g_icon] = LoadIconA(GetModuleHandleA(nullptr), kIcons[g_icon]);
  DrawIcon(dc, 0, 0, g_icon_cache[g_icon]);
  ++g_icon;
}

// A clean option on clears the other two.
void ToggleClean(const char* key) {
  // Only switching an option on touches the others; switching it off leaves all three off. As up
  // to three settings can change, every mark is refreshed from the settings rather than just the
  // chosen item's.
  const char* const keys[] = {"CLEAN3D2D", "CLEANALL", "CLEANCHAIN"};
  int on = (FyConfigGetInt(key) & 1) ^ 1;
  FyConfigSetInt(key, on);
  if (on) {
    for (const char* k : keys)
      if (std::string(k) != key) FyConfigSetInt(k, 0);
  }
  FyConfigSave();
  QzUpdateOptionMarks();
}

// For options independent of the others: the low bit is flipped, saved at once and shown on the
// one item, whose command id the caller passes.
void ToggleOption(const char* key, int id) {
  int on = (FyConfigGetInt(key) & 1) ^ 1;
  FyConfigSetInt(key, on);
  FyConfigSave();
  Check(id, on);
}
}  // namespace

void QzUpdateOptionMarks() {
  Check(kQzCmdClean3D, FyConfigGetInt("CLEAN3D2D") & 1);
  Check(kQzCmdCleanAll, FyConfigGetInt("CLEANALL") & 1);
  Check(kQzCmdCleanChain, FyConfigGetInt("CLEANCHAIN") & 1);
  Check(kQzCmdKeepH, FyConfigGetInt("KEEPH") & 1);
  Check(kQzCmdExpandAliases, FyConfigGetInt("EXPALIAS") & 1);
}

// Draws on whatever DC it is given, so both WM_PAINT and QzRepaintStatus can use it. The old font
// is put back at the end because the DC belongs to the caller.
void QzPaintStatus(HWND hwnd, HDC dc) {
  SetMapMode(dc, MM_TEXT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  POINT origin = {0, 0};
  GetWindowOrgEx(dc, &origin);
  SetBkMode(dc, OPAQUE);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The metrics are those of the font selected above, so this must follow SelectObject. With a
  // line height of 16 the status would start 32 units below the origin, on the third line.
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  int line = tm.tmHeight + tm.tmExternalLeading;
  const char* status = FyStatusText();
  if (status && status[0]) {
    char text[300];
    std::snprintf(text, sizeof text, "   Status: %s", status);
    TextOutA(dc, origin.x, origin.y + 2 * line, text, static_cast<int>(std::strlen(text)));
  }
  SelectObject(dc, old);
}

// Draws at once instead of waiting for WM_PAINT: during a conversion the message loop doesn't run,
// so a merely invalidated window would keep showing the old status.
void QzRepaintStatus() {
  if (!g_main) return;
  InvalidateRect(g_main, nullptr, TRUE);
  HDC dc = GetDC(g_main);
  QzPaintStatus(g_main, dc);
  ReleaseDC(g_main, dc);
}

LRESULT QzCommand(int id) {
  switch (id) {
    case kQzCmdExit:
      if (FyAsk("Are you sure you want to exit?")) PostQuitMessage(1);
      return 1;
    case kQzCmdAbout:
      FyAboutBox(g_main);
      return 1;
    case kQzCmdKeepH: ToggleOption("KEEPH", id); return 1;
    case kQzCmdExpandAliases: ToggleOption("EXPALIAS", id); return 1;
    case kQzCmdClean3D: ToggleClean("CLEAN3D2D"); return 1;
    case kQzCmdCleanAll: ToggleClean("CLEANALL"); return 1;
    case kQzCmdCleanChain: ToggleClean("CLEANCHAIN"); return 1;
    case kQzCmdPause:
      QzSetPaused(!QzPaused());
      // The item keeps its id and only changes its caption, so the next choice of it arrives here
      // again.
      if (HMENU menu = g_main ? GetMenu(g_main) : 0)
        ModifyMenuA(menu, kQzCmdPause, MF_BYCOMMAND | MF_STRING, kQzCmdPause, QzPaused() ? "Resume" : "Pause");
      FySetStatusText(QzPaused() ? "Conversions paused." : "Conversions resumed.");
      QzRepaintStatus();
      if (g_main) InvalidateRect(g_main, nullptr, TRUE);
      return 1;
    default:
      // Covers both adding a program (11000) and the items of the Programs menu (20000 and up);
      // QzDefineProgram tells them apart. Lower unknown ids are ignored.
      if (id >= kQzAddProgramId) QzDefineProgram(g_main, id);
      return 1;
  }
}

LRESULT CALLBACK QzMainWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: {
      // Widens the update region to the whole client area before BeginPaint clips to it, so the
      // icon or status is drawn in full.
      InvalidateRect(hwnd, nullptr, FALSE);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      SetBkMode(dc, OPAQUE);
      if (IsIconic(hwnd)) {
        SetBkColor(dc, RGB(0x80, 0x80, 0x80));
        DrawNextIcon(dc);
      } else {
        SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
        QzPaintStatus(hwnd, dc);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PAINTICON: {
      InvalidateRect(hwnd, nullptr, FALSE);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      DrawNextIcon(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      // Only ends the message loop; QzWinMain destroys the window after the loop, once the watcher
      // has been reset.
      PostQuitMessage(1);
      return 1;
    case WM_LBUTTONDBLCLK:
      // Double clicks arrive only because the window class has CS_DBLCLKS.
      if (IsIconic(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
      break;
    case WM_COMMAND: return QzCommand(LOWORD(wparam));
    case WM_TIMER:
    // WM_USER runs the same tick as the timer, without waiting for the next second.
    case WM_USER:
      QzWatchTick();
      break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Returns 0 when the window class can't be registered, otherwise the exit code given to
// PostQuitMessage, which is 1 throughout this shell.
int QzWinMain(HINSTANCE instance, int show) {
  // troval32's SMILES start at the atom of lowest untraversed degree
  // alone; fylgar32's start at an X atom when there is one.
  QvxSmilesSetXStart(0);
  HbClearAll();
  HMemInit();
  HmSetErrorHandler(FyErrorHandler);
  HmEnableErrorHandler(1);
  FySetRepaintStatus(QzRepaintStatus);
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = QzMainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "QZ_Appl");
  wc.hCursor = LoadCursorA(instance, MAKEINTRESOURCE(10101));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = "qz_main";
  wc.lpszClassName = "QZMain";
  if (!RegisterClassA(&wc)) return 0;
  g_main = CreateWindowA("QZMain", "Trovaline 3.1", WS_OVERLAPPEDWINDOW | WS_MINIMIZE, 320, 0, 320, 120, 0, 0,
                         instance, nullptr);
  FySetClipboardWindow(g_main);
  FySetBoxOwner(g_main);
  QzSetWatchWindow(g_main);
  // The window is created minimised and takes its real state here, so the IsIconic test for the
  // splash must come later.
  if (g_main) ShowWindow(g_main, show);
  if (FyConfigOpen("QZ.CFG") == 0) FyConfigSave();
  QzUpdateOptionMarks();
  if (g_main && !IsIconic(g_main)) FyShowSplash(g_main, 1000);
  // The menu is built from the table, so loading comes first; the timer starts last, so that its
  // ticks find the definitions in place.
  QzLoadPrograms();
  QzBuildProgramsMenu(g_main);
  if (g_main) SetTimer(g_main, kQzWatchTimer, 1000, nullptr);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // The watcher is reset and the box owner cleared while the window still exists, so neither is
  // left to deal with a destroyed one.
  QzResetWatcher();
  FySetBoxOwner(0);
  if (g_main) DestroyWindow(g_main);
  g_main = 0;
  return static_cast<int>(m.wParam);
}
