// The process-wide font cache and text output: equal requests (face, size,
// style bits and mapping) share one font with a reference count; the
// current font decides the cached text metrics and widths that layout code
// reads, and how QELDrawText places characters. Under the printer-metrics
// option widths and metrics come from the printer, in virtual units.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>

// Style bits.
constexpr uint32_t kQELBold = 1;
constexpr uint32_t kQELItalic = 2;
constexpr uint32_t kQELUnderline = 4;

struct QELFontCacheEntry {
  char face[32];  // empty: a free entry
  uint32_t style;
  int32_t size;
  HFONT font;         // 0 after it was deleted
  int32_t ref_count;  // bit 15: kept by QELKeepFont
  int32_t system;
  int32_t virtual_flag;
  int32_t recently_used;
  int32_t printer_valid;
  std::unique_ptr<int32_t[]> printer_widths;  // 260, by character code
  int32_t printer_ave_width;
  int32_t printer_height;
  int32_t printer_ascent;
  int32_t printer_ext_leading;
  int32_t printer_int_leading;
  int32_t printer_overhang;
  int16_t screen_ascent;
  int16_t screen_descent;
  int16_t screen_overhang;
  std::unique_ptr<int32_t[]> screen_widths;  // 224, codes 32 to 255
};

// Cache and fonts.
void QELInitFontCache();
void QELFreeFontCache();
HFONT QELLoadFontName(const char* face, int32_t size, uint32_t style);
void QELDeleteFont(HFONT font);
void QELKeepFont(HFONT font, int keep);
int QELFindFontCacheEntry(const char* face, int32_t size, uint32_t style, int32_t* index);
HFONT QELFontCacheFont(int32_t index);
QELFontCacheEntry* QELFindFontEntry(HFONT font);
HFONT QELCreateFont(const char* face, int32_t height, uint32_t style);
int32_t QELSubtractInternalLeading(const char* face, int32_t size, uint32_t style);
void QELSetFontPrinterIC(HDC ic);
void QELMapTo720(HDC dc);
void QELSetPrinterMetrics(int on);
int QELGetPrinterMetrics();
// The screen metrics of a cached font (the styled-text code keeps them per
// look); widths, when given, receive the 224 widths of codes 32 to 255.
int QELGetCachedFontMetrics(HFONT font, int16_t* ascent, int16_t* descent, int16_t* overhang,
                            int32_t* widths);
// Number of entries in the cache (free ones included).
int32_t qelFontCacheCount();
const QELFontCacheEntry* qelFontCacheEntryAt(int32_t index);
// A measured height without internal leading, rounded to whole points in
// decipoints (halves up) when "RoundConvertedFont" is on.
int32_t qelRoundConvertedSize(int32_t height);

// The current font and its metrics.
void QELSetFont(HFONT font);
HFONT QELGetFont();
void QELRefreshFontMetrics();
// The same, under the name the drawing layer calls after target changes.
void QELUpdateFontMetrics();
// Selects the current font into dc again; 0 when there is none.
HFONT QELSelectCurrentFont(HDC dc);
int32_t QELXSize(int32_t n);
int32_t QELYSize(int32_t n);
int32_t QELAscent();
int32_t QELDescent();
int32_t QELLeading();
int32_t QELInternalLeading();
int32_t QELOverhang();
int32_t QELStringWidth(const char* text);
int32_t QELTextWidth(const char* text, int32_t start, int32_t end);
int32_t TextRunWidth(const char* text, int32_t start, int32_t end);
void QELCharWidths(int32_t first, int32_t last, int32_t* widths);
void QELTextAlign(UINT flags);
void QELDrawText(int32_t x, int32_t y, const char* text, int transparent);
const char* QELAngstromString();
const char* QELDegreeString();
const char* QELMiddleDotString();
int32_t QELFontDataValue();

// The caret of a window record (one per process).
struct QELWindowRecord;
int QELCreateCaret(QELWindowRecord* record, int32_t height);
int QELDestroyCaret();
void QELSetCaretPos(POINT point);
void QELHideCaret();
void QELShowCaret();
