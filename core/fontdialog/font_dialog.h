// The Font dialog: face, size, styles, sub- or superscript and alignment
// of text, shown on a chemical sample drawn as styled text. It runs as the
// modal dialog 159 or as a page of a tabbed dialog whose host passes the
// page's events to the same callback.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// What callers fill and read.
struct QELFontDlgInfo {
  char face[36];   // at most 33 characters and a NUL
  uint32_t style;  // 1 bold, 2 italic, 4 underline, 8 super, 16 sub, 32 formula
  uint32_t mask;   // style bits with one value over everything edited
  uint32_t align;  // 1/2/4 left/centre/right, 16/32/64 top/centre/bottom
  int32_t size;    // decipoints; -1 mixed; 0 shows as 12 points
  int32_t multiple;  // empty face and size accepted; alignment off in place
};

// Which parts of the dialog are offered.
enum : int32_t {
  kQELFontGroupStyles = 1,
  kQELFontGroupScripts = 2,
  kQELFontGroupFormula = 4,
  kQELFontGroupAlign = 8,
  kQELFontGroupAll = 15,
};

// The template and its controls.
enum : int32_t {
  kQELFontDialog = 159,
  kQELFontBold = 300,
  kQELFontItalic = 301,
  kQELFontUnderline = 302,
  kQELFontFormula = 303,
  kQELFontLeft = 304,
  kQELFontHCentre = 305,
  kQELFontRight = 306,
  kQELFontTop = 307,
  kQELFontVCentre = 308,
  kQELFontBottom = 309,
  kQELFontSample = 310,
  kQELFontFace = 311,
  kQELFontSize = 312,
  kQELFontScript = 313,
  kQELFontMarkTrueType = 129,
  kQELFontMarkPrinter = 130,
  kQELFontFaceMessage = 262,
  kQELFontSizeMessage = 263,
};

// Sent by a tabbed host to its Font page: take over the fields.
enum : uint32_t {
  kQELFontDlgTakeFields = 314,
  kQELFontDlgTakeFields2 = 315,
};

// Sizes the size field accepts, in points.
constexpr int32_t kQELFontMinPoints = 1;
constexpr int32_t kQELFontMaxPoints = 1638;

// Runs dialog 159; the record then holds the new values after OK and its
// own after Cancel. The dialog's result, 1 for OK.
int32_t QELSelectFontDialog(QELWindowRecord* record, QELFontDlgInfo* info, int32_t groups);
void QELSetFontDlgValues(const QELFontDlgInfo* info, int32_t groups);
void GetFontDlgValues(QELFontDlgInfo* info);
// 1 when size, mask, style, alignment or face (case-sensitive) differ from
// the stored values.
int32_t QELFontDlgDiffers(const QELFontDlgInfo* info);
void QELSetFontDlgColor(COLORREF colour);
// Makes a sample from the working values, draws it and frees it.
void QELFontDlgDrawSample(QELWindowRecord* record, COLORREF colour);
int32_t QELFontDlgProc(QELEvent* event);

// The marks of the face list, loaded at start-up and freed at shut-down.
void QELLoadFontDlgBitmaps();
void QELFreeFontDlgBitmaps();

// The two rectangles of a window's virtual mapping, in the order
// QELSetVirtualCoords takes them.
void QELGetVirtualCoords(QELWindowRecord* record, RECT* local, RECT* virtual_rect);
// Four by one inch at 720 units per inch onto the same size of the current
// output device, with the window origin at the point.
void QELSetPreviewCoords(QELWindowRecord* record, POINT origin);

// For tests: the values the controls edit now, whether a tab page is being
// served, and the mark bitmaps.
const QELFontDlgInfo& qelFontDlgWorkingValues();
int qelFontDlgPageActive();
int qelFontDlgHasSample();
HBITMAP qelFontDlgMark(int32_t id);
