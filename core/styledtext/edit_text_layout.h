// The layout context that holds a styled text open for measuring, drawing
// and editing: fonts loaded, line metrics, advances, index and point
// mapping, line breaking inside a box, and drawing. Lengths are virtual
// units unless device units are named.
#pragma once

#include "core/styledtext/edit_text.h"

#include <cstdint>

struct EditTextContext {
  EditTextRecord* header;
  EditTextHandle text;
  uint32_t align;
  int32_t caret_line;
  int32_t first_visible;
  int32_t caret;
  int32_t width;
  int32_t height;
  int32_t caret_height;
  int32_t caret_x;
  int32_t caret_y;
  int32_t dragging;
  int32_t selection;
  int32_t anchor;
  int32_t moving_end;
  int32_t anchor_height;
  int32_t moving_height;
  POINT moving_point;
  POINT anchor_point;
  int32_t scroll;
  uint8_t* chars;
  EditTextFont* fonts;
  int32_t undo_caret;
  QELGlobalHandle undo_copy;
  // Indexes of a line-breaking pass, shifted with the others.
  int32_t scan;
  int32_t stop;
  int32_t edit_kind;  // the last edit's kind, for the Japanese rules
};

// Margins, module-wide; 1 at start-up.
struct EditTextMargins {
  int32_t left, top, right, bottom;
};
EditTextMargins& qelEditTextMargins();
void ResetEditTextMargins();

EditTextContext* OpenEditTextContext(EditTextHandle text, uint32_t new_bits, const RECT* box,
                                     int32_t reserved, int measure);
EditTextHandle CloseEditTextContext(EditTextContext* context);
void LoadEditTextFonts(EditTextRecord* header, EditTextFont* fonts, int widths);

int32_t EditTextFontIndexAt(const EditTextContext* c, int32_t index);
int32_t EditTextLineStart(const EditTextContext* c, int32_t index);
int32_t EditTextLineEnd(const EditTextContext* c, int32_t index);
int32_t EditTextLineHeight(const EditTextContext* c, int32_t index);
void EditTextLineMetrics(const EditTextContext* c, int32_t index, int32_t* ascent,
                         int32_t* descent);
int32_t EditTextLineAscent(const EditTextContext* c, int32_t index);
int32_t EditTextLineDescent(const EditTextContext* c, int32_t index);
int32_t EditTextCharAscent(const EditTextContext* c, int32_t index);
int32_t EditTextCharDescent(const EditTextContext* c, int32_t index);
int32_t EditTextLineTop(const EditTextContext* c, int32_t first_line, int32_t index,
                        int32_t* height);
int32_t EditTextAdvance(const EditTextContext* c, int32_t index);
int32_t MeasureEditTextRange(EditTextContext* c, int32_t first, int32_t end, int from_aligned);
int32_t EditTextLineWidth(const EditTextContext* c, int32_t line_start);
int32_t EditTextAlignedStart(const EditTextContext* c, int32_t line_start);
void EditTextIndexAtX(const EditTextContext* c, int32_t line_start, int32_t x, int32_t* index,
                      int32_t* x_out);
void EditTextIndexAtPoint(EditTextContext* c, int32_t x, int32_t y, int32_t* index, POINT* point,
                          int32_t* height);
void EditTextPointOfIndex(EditTextContext* c, POINT* point, int32_t index);
int32_t SuperscriptRise(const EditTextFont& entry);
int32_t SubscriptDrop(const EditTextFont& entry);

// Inserting and removing characters through a context shifts every index
// it holds.
bool EditTextContextInsert(EditTextContext* c, int32_t index, int32_t n);
void EditTextContextRemove(EditTextContext* c, int32_t index, int32_t n);

int BreakEditTextLines(EditTextContext* c, int32_t start, int32_t stop);
int RelayoutEditText(EditTextContext* c, int32_t first, int32_t last, int32_t kind);

void DrawEditTextLines(EditTextContext* c, int32_t x, int32_t y, const RECT* clip,
                       uint32_t align);
int QELDrawFormattedText(EditTextHandle text, const RECT* rect);
void QELEditTextReformat(EditTextHandle text, const RECT* rect);
void QELEditTextSizeFromHdl(EditTextHandle text, int32_t* size);
