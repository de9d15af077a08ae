// Printer settings, page sizes and print jobs. Sizes are in tenths of an
// inch.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kQELPrintAbortTemplate = 152;
constexpr int32_t kQELPrintStatusOpening = -999;
constexpr int32_t kQELPrintStatusStartFailed = -998;

// The Print dialog with the given PrintDlg flags; *dc receives the
// printer DC when dc is not null. PrintDlg's result.
int32_t QELPrintDialog(DWORD flags, HDC* dc);
void QELInitializePrinterSettings();
int32_t QELPageSetup();
void QELDisableOpenPrintDialog(int flag);
int32_t QELOpenPrinter();
void QELSetPrintBounds(const RECT* bounds);
int32_t QELStartPrinter();
int32_t QELEjectPage();
void QELClosePrinter();
int32_t QELGetPrintStatus();
int QELIsPrintingOn();
HDC QELGetPrinterDC();
void QELResetPrinter();
void QELCheckDefaultPrinter();
void QELRefreshPrinterIC();
// The device mode (a movable block), 0 when there is no printer.
HGLOBAL QELGetDevMode();
void QELSetPaperSize(int32_t paper_code);
void QELSetPaperOrientation(int32_t orientation);
void QELGetPaperOrientation(int32_t* orientation);
void QELGetPaperSize(int32_t* width, int32_t* height);
void QELGetPrinterSize(int32_t* width, int32_t* height);
void QELGetPrintableSize(int32_t* width, int32_t* height);
int QELIsPortraitPage();
void QELGetPrintableRect(RECT* rect);
void QELGetPrintOffset(int32_t* x, int32_t* y);
void QELGetPageRect(RECT* rect);
// The 4-byte page set-up code of sketch files.
void QELGetPrintSettingsToStruct(uint8_t code[4]);
void QELSetPrintSettingsFromStruct(const uint8_t code[4]);
int QELGetPrinterIsDirty();
void QELSetPrinterIsDirty(int flag);
BOOL CALLBACK QELAbortPrProc(HDC dc, int error);
INT_PTR CALLBACK QELAbortPrDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Portrait width and height of a paper code.
void qelPaperTenths(int32_t paper_code, int32_t* width, int32_t* height);
// The page set-up code of a paper code and orientation, and back.
void qelPageCode(int32_t paper_code, int32_t orientation, uint8_t code[4]);
void qelPageFromCode(const uint8_t code[4], int32_t* paper_code, int32_t* orientation);
// The document name of the next job (tests).
int32_t qelPrintJobCounter();
