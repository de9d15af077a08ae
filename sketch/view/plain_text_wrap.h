// Word wrapping of plain text buffers for the scrolled message boxes:
// soft breaks (character 1) are inserted before the first word that no
// longer fits the box; LF and CR are hard breaks. Re-wrapping removes the
// old soft breaks first.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr char kSoftBreak = 1;

struct PlainTextWrap {
  char faceName[33];
  int32_t fontStyle;
  int32_t fontSize;
  HFONT font;    // made on first use
  int32_t mode;  // 1 = wrap
};

// The (possibly moved) text block, or 0 when it could not grow.
QELGlobalHandle WrapPlainText(const RECT* rect, PlainTextWrap* wrap, QELGlobalHandle text);
int32_t CountPlainTextLines(QELGlobalHandle text);
// The start of line n (from 0), null past the end.
const char* FindPlainTextLine(const char* text, int32_t n);
// Copies one line without its break; the start of the next line or null.
const char* CopyPlainTextLine(char* buffer, int32_t size, const char* line);

// The scroll bar of a box showing lines first..last of a text of
// lineCount lines: enabled over the first lines the box can start at, at
// the position (kept inside that range), when the text is longer than
// the box; else disabled with the range 0.
void SetPlainTextScrollBar(QELWindowRecord* window, int32_t bar, int32_t first, int32_t last, int32_t lineCount,
                           int32_t position);
