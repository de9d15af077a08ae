// The printer settings of the program and its print jobs.
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_cache.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/printing/printing.h"

#include <cstdio>
#include <cstring>

namespace {

// Holds the program's printer settings in the one record g and runs print jobs with them.
// QELPrintDialog fills the settings from PrintDlg, and the information context made from them
// serves the size and offset queries. Paper and orientation live both in the device mode and in
// the current window; QELGetDevMode copies the window's values into the block, so a setter has to
// change both. A job runs QELOpenPrinter, optionally QELSetPrintBounds, QELStartPrinter,
// QELEjectPage between pages and QELClosePrinter, while QELAbortPrProc keeps messages moving so
// that the abort dialog can cancel.
constexpr int kSetBounds = 4109;
constexpr int kSetLineJoin = 22;

struct PrintSettings {
  // Both blocks are owned here and released with GlobalFree; other code gets the handle of the
  // device mode but must not free it.
  HGLOBAL dev_mode = 0;
  HGLOBAL dev_names = 0;
  HDC ic = 0;
  // Paper and orientation that the information context was made for; a difference from the device
  // mode means the context is out of date.
  int32_t cached_paper = 0;
  int32_t cached_orientation = 0;
  int32_t scale = 100;
  // Makes the first pass through QELPrintDialog create the information context even if nothing
  // else differs.
  bool first_use = true;
  bool dirty = false;
  bool no_dialog = false;
  DWORD last_error = 0;
  HDC printer_dc = 0;
  RECT bounds{};
  bool bounds_set = false;
  // Negative before a printer is open or after a failed start, 1 once it is open, and the result
  // of EndPage or EndDoc after a job that had its abort dialog.
  int32_t status = kQELPrintStatusOpening;
  bool abort = false;
  HWND abort_dialog = 0;
  int32_t job_counter = 1;
  HDC saved_target = 0;
  HPEN saved_pen = 0;
  HBRUSH saved_brush = 0;
  COLORREF saved_background = 0;
};

PrintSettings g;

// A window still being created goes before the active one, so that it receives its paper and
// orientation while it is being set up.
QELWindowRecord* CurrentWindow() {
  QELWindowRecord* creating = qelFramework().creating;
  if (creating != nullptr) return creating;
  return QELGetActiveWindow();
}

void FreeSettings() {
  if (g.dev_mode != 0) GlobalFree(g.dev_mode);
  if (g.dev_names != 0) GlobalFree(g.dev_names);
  g.dev_mode = 0;
  g.dev_names = 0;
}

// Reads the paper size and orientation of a device mode block.
void ReadDevMode(HGLOBAL handle, int32_t* paper, int32_t* orientation, int32_t* scale) {
  DEVMODEA* dm = handle != 0 ? static_cast<DEVMODEA*>(GlobalLock(handle)) : nullptr;
  // Without a readable block the country setting decides: paper 1 for country 1, which is also the
  // default, and paper 9 for the others.
  if (dm == nullptr) {
    *paper = GetProfileInt("intl", "iCountry", 1) == 1 ? 1 : 9;
    *orientation = 1;
    if (scale != nullptr) *scale = 100;
    return;
  }
  *paper = dm->dmPaperSize;
  *orientation = dm->dmOrientation != 0 ? dm->dmOrientation : 1;
  // The scale counts only when the driver marks the field as valid and it is positive; otherwise
  // 100 percent is assumed.
  if (scale != nullptr) *scale = (dm->dmFields & DM_SCALE) != 0 && dm->dmScale > 0 ? dm->dmScale : 100;
  GlobalUnlock(handle);
}

// Driver, device and port of the device names, with the device mode.
HDC MakeDC(bool information) {
  if (g.dev_names == 0) return 0;
  const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(g.dev_names));
  if (names == nullptr) return 0;
  const char* base = reinterpret_cast<const char*>(names);
  const char* driver = base + names->wDriverOffset;
  const char* device = base + names->wDeviceOffset;
  const char* port = base + names->wOutputOffset;
  // The names and the device mode stay locked until the context exists, because the strings passed
  // on point into the locked block.
  const void* dm = g.dev_mode != 0 ? GlobalLock(g.dev_mode) : nullptr;
  HDC dc = information ? CreateICA(driver, device, port, dm) : CreateDCA(driver, device, port, dm);
  // A driver may refuse the stored device mode, so a second try leaves it out and takes the
  // driver's own defaults.
  if (dc == 0) dc = information ? CreateICA(driver, device, port, nullptr)
                                : CreateDCA(driver, device, port, nullptr);
  if (dm != nullptr) GlobalUnlock(g.dev_mode);
  GlobalUnlock(g.dev_names);
  return dc;
}

void RemakeIC() {
  if (g.ic != 0) DeleteDC(g.ic);
  g.ic = MakeDC(true);
  QELSetFontPrinterIC(g.ic);
}

}  // namespace

int32_t qelPrintJobCounter() { return g.job_counter; }

int32_t QELPrintDialog(DWORD flags, HDC* dc) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = qelFramework().frame;
  if ((flags & PD_RETURNDEFAULT) != 0) {
    pd.hDevMode = g.dev_mode;
  } else {
    // A visible dialog should open with the current window's paper and orientation, so
    // QELGetDevMode writes them into the block first.
    pd.hDevMode = g.dev_mode != 0 ? QELGetDevMode() : 0;
  }
  pd.hDevNames = g.dev_names;
  pd.Flags = flags | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  if (dc != nullptr) pd.Flags |= PD_RETURNDC;
  QELWindowRecord* window = CurrentWindow();
  HGLOBAL old_mode = pd.hDevMode;
  HGLOBAL old_names = pd.hDevNames;
  BOOL ok = PrintDlgA(&pd);
  if (!ok) {
    DWORD error = CommDlgExtendedError();
    // These errors mean that the stored blocks do not fit the request or the installed printers.
    // They are freed and PrintDlg is tried once more with empty handles; old_mode and old_names
    // are cleared too, so that the check below compares against what was really passed in.
    if (error == PDERR_DEFAULTDIFFERENT || error == PDERR_PRINTERNOTFOUND ||
        error == PDERR_RETDEFFAILURE) {
      g.last_error = error;
      FreeSettings();
      pd.hDevMode = 0;
      pd.hDevNames = 0;
      old_mode = 0;
      old_names = 0;
      ok = PrintDlgA(&pd);
    }
  }
  if (!ok) {
    g.last_error = CommDlgExtendedError();
    // A cancelled dialog that left the handles alone changes nothing. If the handles did change,
    // the new blocks are still adopted below, but no DC is handed out and the result is 0.
    if (pd.hDevMode == old_mode && pd.hDevNames == old_names) return 0;
    dc = nullptr;
  }
  int32_t paper = 0;
  int32_t orientation = 0;
  ReadDevMode(pd.hDevMode, &paper, &orientation, &g.scale);
  // This has to be worked out before the new values overwrite the cached ones.
  bool remake = g.first_use || paper != g.cached_paper || orientation != g.cached_orientation ||
                pd.hDevMode != g.dev_mode || pd.hDevNames != g.dev_names;
  g.first_use = false;
  // PrintDlg may hand back the same handle, so an old block is freed only when it has been
  // replaced.
  if (g.dev_mode != 0 && g.dev_mode != pd.hDevMode) GlobalFree(g.dev_mode);
  if (g.dev_names != 0 && g.dev_names != pd.hDevNames) GlobalFree(g.dev_names);
  g.dev_mode = pd.hDevMode;
  g.dev_names = pd.hDevNames;
  g.cached_paper = paper;
  g.cached_orientation = orientation;
  if (window != nullptr &&
      (window->paper_size != paper || window->page_orientation != orientation)) {
    window->paper_size = paper;
    window->page_orientation = orientation;
    // Taking over the default settings is not a change made by the user, so it does not mark the
    // settings dirty.
    if ((flags & PD_RETURNDEFAULT) == 0) g.dirty = true;
  }
  // The caller owns the DC it receives, made here if the dialog supplied none; a DC nobody asked
  // for is deleted at once.
  if (dc != nullptr) *dc = pd.hDC != 0 ? pd.hDC : MakeDC(false);
  else if (pd.hDC != 0) DeleteDC(pd.hDC);
  if (remake) RemakeIC();
  return ok ? 1 : 0;
}

void QELInitializePrinterSettings() { QELPrintDialog(PD_RETURNDEFAULT, nullptr); }
int32_t QELPageSetup() { return QELPrintDialog(PD_PRINTSETUP, nullptr); }
void QELDisableOpenPrintDialog(int flag) { g.no_dialog = flag != 0; }

int32_t QELOpenPrinter() {
  g.abort = false;
  g.status = kQELPrintStatusOpening;
  DWORD flags = 0;
  if (g.no_dialog) {
    // PD_RETURNDEFAULT requires both handles to be empty, so the stored blocks are dropped first.
    FreeSettings();
    flags = PD_RETURNDEFAULT;
  }
  HDC dc = 0;
  QELPrintDialog(flags, &dc);
  // The DC decides whether opening worked, not the dialog's result, so a cancelled dialog ends
  // here with the status still at opening.
  if (dc == 0) return 0;
  g.status = 1;
  g.printer_dc = dc;
  QELDrawingState& ds = qelDrawing();
  // The state of the previous target is saved before the printer DC replaces it, for
  // QELClosePrinter to put back.
  g.saved_target = QELGetTargetDC();
  g.saved_pen = ds.realized_pen;
  g.saved_brush = ds.realized_brush;
  qelForgetRealized();
  QELGetBackground(&g.saved_background);
  QELReplaceTargetDC(dc);
  COLORREF white = RGB(255, 255, 255);
  QELSetBackground(&white);
  QELInitDeviceInfo(dc);
  return 1;
}

void QELSetPrintBounds(const RECT* bounds) {
  if (bounds == nullptr) return;
  g.bounds = *bounds;
  g.bounds_set = true;
}

int32_t QELStartPrinter() {
  // Status 1, set by QELOpenPrinter, is needed to go on; the negative opening and failure values
  // return 0.
  if (g.status != 1) return g.status > 0 ? 1 : 0;
  QELWindowRecord* master = QELMasterWindow();
  if (master != nullptr && master->window != 0) EnableWindow(master->window, FALSE);
  char name[64];
  // The counter moves on even if the start fails, so a job number is not used twice until
  // QELResetPrinter.
  std::snprintf(name, sizeof name, "%s:%d", QELGetAppName(), g.job_counter++);
  if (g.bounds_set) {
    Escape(g.printer_dc, kSetBounds, sizeof g.bounds, reinterpret_cast<LPCSTR>(&g.bounds),
           nullptr);
  }
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = name;
  // Each call runs only if the one before it succeeded, so a single test below handles all three.
  // The abort procedure is installed before StartDoc so that it belongs to the job from the
  // beginning.
  int result = SetAbortProc(g.printer_dc, QELAbortPrProc);
  if (result > 0) result = StartDocA(g.printer_dc, &info);
  if (result > 0) result = StartPage(g.printer_dc);
  if (result <= 0) {
    QELReplaceTargetDC(0);
    QELClosePrinter();
    g.status = kQELPrintStatusStartFailed;
    // QELClosePrinter enables the master window only when there is an abort dialog, so this path
    // does it itself.
    if (master != nullptr && master->window != 0) EnableWindow(master->window, TRUE);
    return 0;
  }
  g.status = result;
  g.abort_dialog = CreateDialogParamA(QELGetInstance(), MAKEINTRESOURCE(kQELPrintAbortTemplate),
                                      qelFramework().frame, QELAbortPrDlg, 0);
  if (master != nullptr && master->window != 0) EnableWindow(master->window, FALSE);
  QELReplaceTargetDC(g.printer_dc);
  QELInitDeviceInfo(g.printer_dc);
  int join = 2;
  Escape(g.printer_dc, kSetLineJoin, sizeof join, reinterpret_cast<LPCSTR>(&join), nullptr);
  g.status = 1;
  return 1;
}

int32_t QELEjectPage() {
  if (g.abort || g.printer_dc == 0) return 0;
  if (EndPage(g.printer_dc) <= 0) return 0;
  if (StartPage(g.printer_dc) <= 0) return 0;
  // The abort procedure can run inside EndPage and StartPage, so a Cancel during these calls is
  // noticed here; 0 tells the caller to stop drawing.
  return g.abort ? 0 : 1;
}

void QELClosePrinter() {
  // Makes a second call, or a call without an open printer, do nothing.
  if (g.printer_dc == 0) return;
  QELReplaceTargetDC(0);
  QELDrawingState& ds = qelDrawing();
  QELReplaceTargetDC(g.saved_target);
  ds.realized_pen = g.saved_pen;
  ds.realized_brush = g.saved_brush;
  QELSetBackground(&g.saved_background);
  // The dialog's handle marks a started job, whose last page and document have to be ended before
  // the DC is deleted.
  if (g.abort_dialog != 0) {
    int result = EndPage(g.printer_dc);
    g.status = result;
    if (result > 0) g.status = EndDoc(g.printer_dc);
    QELWindowRecord* master = QELMasterWindow();
    // The master window is enabled before the dialog goes, because a disabled window cannot take
    // over the activation.
    if (master != nullptr && master->window != 0) EnableWindow(master->window, TRUE);
    if (IsWindow(g.abort_dialog)) DestroyWindow(g.abort_dialog);
    g.abort_dialog = 0;
  }
  DeleteDC(g.printer_dc);
  g.printer_dc = 0;
  // Bounds hold for one job and have to be set again for the next.
  g.bounds_set = false;
  QELInitDeviceInfo(0);
}

int32_t QELGetPrintStatus() { return g.status; }
int QELIsPrintingOn() { return g.printer_dc != 0 ? 1 : 0; }
HDC QELGetPrinterDC() { return g.printer_dc; }

void QELResetPrinter() {
  FreeSettings();
  // Released at shutdown: a program started again in this process numbers
  // its jobs from 1, as a new process does.
  g.job_counter = 1;
}

void QELCheckDefaultPrinter() {
  if (g.dev_names == 0) {
    QELInitializePrinterSettings();
    return;
  }
  const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(g.dev_names));
  bool is_default = names != nullptr && (names->wDefault & DN_DEFAULTPRN) != 0;
  if (names != nullptr) GlobalUnlock(g.dev_names);
  // Settings of the default printer are dropped so that the next use reads whatever printer is the
  // default then; a printer chosen explicitly is kept.
  if (is_default) FreeSettings();
}

void QELRefreshPrinterIC() {
  int32_t paper = 0;
  int32_t orientation = 0;
  ReadDevMode(g.dev_mode, &paper, &orientation, &g.scale);
  if (paper == g.cached_paper && orientation == g.cached_orientation) return;
  HDC ic = MakeDC(true);
  // If no context could be made, the cached values stay old, so the next call sees the difference
  // and tries again.
  if (ic != 0) {
    g.cached_paper = paper;
    g.cached_orientation = orientation;
  }
  if (g.ic != 0) DeleteDC(g.ic);
  g.ic = ic;
  QELSetFontPrinterIC(g.ic);
}

HGLOBAL QELGetDevMode() {
  if (g.dev_mode == 0) QELInitializePrinterSettings();
  QELWindowRecord* window = CurrentWindow();
  if (window != nullptr && g.dev_mode != 0) {
    DEVMODEA* dm = static_cast<DEVMODEA*>(GlobalLock(g.dev_mode));
    if (dm != nullptr) {
      // A zero in the window means no choice, and the block keeps its own value.
      if (window->paper_size != 0) {
        dm->dmPaperSize = static_cast<short>(window->paper_size);
        dm->dmFields |= DM_PAPERSIZE;
      }
      if (window->page_orientation != 0) {
        dm->dmOrientation = static_cast<short>(window->page_orientation == 1 ? 1 : 2);
        dm->dmFields |= DM_ORIENTATION;
      }
      GlobalUnlock(g.dev_mode);
    }
  }
  return g.dev_mode;
}

void QELSetPaperSize(int32_t paper_code) {
  // Settings are not loaded just for this. Without a block the window keeps the value, and
  // QELGetDevMode writes it in later.
  if (g.dev_mode != 0) {
    DEVMODEA* dm = static_cast<DEVMODEA*>(GlobalLock(g.dev_mode));
    if (dm != nullptr) {
      dm->dmPaperSize = static_cast<short>(paper_code);
      dm->dmFields |= DM_PAPERSIZE;
      GlobalUnlock(g.dev_mode);
    }
  }
  QELWindowRecord* window = CurrentWindow();
  if (window != nullptr && window->paper_size != paper_code) {
    window->paper_size = paper_code;
    g.dirty = true;
  }
}

void QELSetPaperOrientation(int32_t orientation) {
  // Anything other than 1 counts as landscape.
  int32_t value = orientation == 1 ? 1 : 2;
  if (g.dev_mode != 0) {
    DEVMODEA* dm = static_cast<DEVMODEA*>(GlobalLock(g.dev_mode));
    if (dm != nullptr) {
      dm->dmOrientation = static_cast<short>(value);
      dm->dmFields |= DM_ORIENTATION;
      GlobalUnlock(g.dev_mode);
    }
  }
  QELWindowRecord* window = CurrentWindow();
  if (window != nullptr && window->page_orientation != value) {
    window->page_orientation = value;
    g.dirty = true;
  }
}

void QELGetPaperOrientation(int32_t* orientation) {
  if (orientation == nullptr) return;
  HGLOBAL handle = QELGetDevMode();
  const DEVMODEA* dm = handle != 0 ? static_cast<const DEVMODEA*>(GlobalLock(handle)) : nullptr;
  *orientation = dm != nullptr && dm->dmOrientation != 0 ? dm->dmOrientation : 1;
  if (dm != nullptr) GlobalUnlock(handle);
}

void QELGetPaperSize(int32_t* width, int32_t* height) {
  int32_t w = 85;
  int32_t h = 110;
  HGLOBAL handle = QELGetDevMode();
  const DEVMODEA* dm = handle != 0 ? static_cast<const DEVMODEA*>(GlobalLock(handle)) : nullptr;
  if (dm != nullptr) {
    qelPaperTenths(dm->dmPaperSize, &w, &h);
    // Table sizes are for upright paper, so landscape swaps them: paper 9 goes from 83 by 117 to
    // 117 by 83.
    if (dm->dmOrientation == DMORIENT_LANDSCAPE) {
      int32_t t = w;
      w = h;
      h = t;
    }
    GlobalUnlock(handle);
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

static void PrinterSize(int32_t* width, int32_t* height, bool cap) {
  if (g.ic == 0) {
    // Empty handles let PD_RETURNDEFAULT succeed, and the new handles then differ from the stored
    // ones, which makes QELPrintDialog create the context.
    FreeSettings();
    QELInitializePrinterSettings();
  }
  int32_t w = 80;
  int32_t h = 100;
  if (g.ic != 0) {
    int32_t mm_w = GetDeviceCaps(g.ic, HORZSIZE);
    int32_t mm_h = GetDeviceCaps(g.ic, VERTSIZE);
    // Scales in whole millimetres first, then converts with rounding: 203 mm at 50 percent is 101
    // mm, and 10227 / 254 gives 40.
    w = (mm_w * g.scale / 100 * 100 + 127) / 254;
    h = (mm_h * g.scale / 100 * 100 + 127) / 254;
    if (cap) {
      if (w > 444) w = 444;
      if (h > 444) h = 444;
    } else if (w == 0 || h == 0) {
      w = 80;
      h = 100;
    }
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void QELGetPrinterSize(int32_t* width, int32_t* height) { PrinterSize(width, height, true); }
void QELGetPrintableSize(int32_t* width, int32_t* height) { PrinterSize(width, height, false); }

int QELIsPortraitPage() {
  int32_t w = 0;
  int32_t h = 0;
  QELGetPrintableSize(&w, &h);
  // A square page does not count as portrait.
  return w < h ? 1 : 0;
}

void QELGetPrintableRect(RECT* rect) {
  if (rect == nullptr) return;
  int32_t w = 0;
  int32_t h = 0;
  QELGetPrintableSize(&w, &h);
  *rect = RECT{0, 0, w, h};
}

void QELGetPrintOffset(int32_t* x, int32_t* y) {
  int32_t ox = 0;
  int32_t oy = 0;
  POINT offset{};
  if (g.ic != 0 && Escape(g.ic, GETPRINTINGOFFSET, 0, nullptr, &offset) > 0) {
    int32_t w = 0;
    int32_t h = 0;
    QELGetPrintableSize(&w, &h);
    int32_t res_x = GetDeviceCaps(g.ic, HORZRES);
    int32_t res_y = GetDeviceCaps(g.ic, VERTRES);
    // Converts printer dots to tenths of an inch, rounding to the nearest: offset 150 with a width
    // of 80 over 4800 dots is 2.5, computed as 28800 / 9600 = 3.
    if (res_x > 0) ox = (2 * offset.x * w + res_x) / (2 * res_x);
    if (res_y > 0) oy = (2 * offset.y * h + res_y) / (2 * res_y);
  }
  if (x != nullptr) *x = ox;
  if (y != nullptr) *y = oy;
}

void QELGetPageRect(RECT* rect) {
  if (rect == nullptr) return;
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  // The origin is the corner of the printable area, so the paper starts at negative coordinates:
  // offset 3, 3 on 85 by 110 paper gives -3, -3, 82, 107.
  QELGetPrintOffset(&x, &y);
  QELGetPaperSize(&w, &h);
  *rect = RECT{-x, -y, -x + w, -y + h};
}

void QELGetPrintSettingsToStruct(uint8_t code[4]) {
  int32_t paper = 1;
  int32_t orientation = 1;
  HGLOBAL handle = QELGetDevMode();
  const DEVMODEA* dm = handle != 0 ? static_cast<const DEVMODEA*>(GlobalLock(handle)) : nullptr;
  if (dm != nullptr) {
    paper = dm->dmPaperSize;
    orientation = dm->dmOrientation;
    GlobalUnlock(handle);
  }
  qelPageCode(paper, orientation, code);
}

void QELSetPrintSettingsFromStruct(const uint8_t code[4]) {
  int32_t paper = 0;
  int32_t orientation = 0;
  qelPageFromCode(code, &paper, &orientation);
  HGLOBAL handle = QELGetDevMode();
  DEVMODEA* dm = handle != 0 ? static_cast<DEVMODEA*>(GlobalLock(handle)) : nullptr;
  if (dm != nullptr) {
    dm->dmPaperSize = static_cast<short>(paper);
    dm->dmOrientation = static_cast<short>(orientation);
    GlobalUnlock(handle);
  }
  // The window has to follow the block, or the next QELGetDevMode would write the window's old
  // values back over the new ones.
  QELWindowRecord* window = CurrentWindow();
  if (window != nullptr &&
      (window->paper_size != paper || window->page_orientation != orientation)) {
    window->paper_size = paper;
    window->page_orientation = orientation;
    g.dirty = true;
  }
}

int QELGetPrinterIsDirty() { return g.dirty ? 1 : 0; }
void QELSetPrinterIsDirty(int flag) { g.dirty = flag != 0; }

BOOL CALLBACK QELAbortPrProc(HDC, int) {
  MSG msg;
  // Runs until the queue is empty or Cancel sets the abort flag; returning FALSE then makes GDI
  // cancel the job.
  while (!g.abort && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (g.abort_dialog != 0 && IsDialogMessageA(g.abort_dialog, &msg)) continue;
    // BeginPaint and EndPaint validate the window without drawing it. Its own paint code must not
    // run while the drawing layer is aimed at the printer, and an area left invalid would bring
    // WM_PAINT back without end.
    if (msg.message == WM_PAINT && qelRecordOfWindow(msg.hwnd) != nullptr) {
      PAINTSTRUCT paint;
      BeginPaint(msg.hwnd, &paint);
      EndPaint(msg.hwnd, &paint);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return g.abort ? FALSE : TRUE;
}

INT_PTR CALLBACK QELAbortPrDlg(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    char technology[64] = {0};
    if (g.printer_dc == 0 ||
        Escape(g.printer_dc, GETTECHNOLOGY, 0, nullptr, technology) <= 0) {
      technology[0] = 0;
    }
    // Ends the text even if the driver filled the whole buffer.
    technology[sizeof technology - 1] = 0;
    char text[128];
    std::snprintf(text, sizeof text, "%s %s", QELGetAppName(), technology);
    SetDlgItemTextA(dialog, 101, text);
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    return TRUE;
  }
  // Any command cancels. Only the flag is set here; the dialog stays until QELClosePrinter
  // destroys it.
  if (message == WM_COMMAND) {
    g.abort = true;
    return TRUE;
  }
  return FALSE;
}
