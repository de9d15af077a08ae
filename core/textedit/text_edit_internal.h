// Shared by the files of the rich text edit window: the module state, the
// drawing scope every handler that draws or measures runs in, and the
// caret, scrolling, growing and repainting steps.
#pragma once

#include "core/styledtext/edit_text_layout.h"
#include "core/textedit/text_edit.h"

#include <cstdint>

// Makes a window's device context the drawing layer's context with the
// owner's mapping for the length of a scope, and puts back the previous
// context (and its mapping) afterwards.
class TextEditDC {
 public:
  // With dc (a paint context) that context is used and not released.
  explicit TextEditDC(HWND window, HDC dc = 0);
  ~TextEditDC();
  TextEditDC(const TextEditDC&) = delete;
  TextEditDC& operator=(const TextEditDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  bool release_;
  HDC saved_target_;
  HDC saved_drawing_;
  int saved_mapped_;
  RECT saved_local_;
  RECT saved_virtual_;
  // The window origins the owner set on its contexts (a scrolled view):
  // applying the mapping again would put them back to the mapping's own.
  POINT saved_target_origin_{};
  POINT saved_drawing_origin_{};
};

// The window whose context is c, 0 when no edit window holds it.
HWND qelTextEditWindowOf(const EditTextContext* c);
// Set while a typed character is inserted: the caret placement then keeps
// the current style.
bool& qelTextEditTyping();

// Caret of the window holding c.
void TextEditCreateCaret(HWND window, EditTextContext* c);
void TextEditDestroyCaret(HWND window);
// Recomputes the caret line, its height and the caret point, moves the
// system caret there and takes the current style from the text.
void TextEditPlaceCaret(EditTextContext* c);
// Scrolls so that the caret's line lies inside the box.
void TextEditScrollToCaret(EditTextContext* c);
// Grows the window to the laid-out text (flags 0x100 and 0x4000); changed
// is an index of the line holding the change.
void TextEditGrow(EditTextContext* c, int32_t changed);
// Repaints the box from y (virtual units) to its bottom.
void TextEditRepaintFrom(EditTextContext* c, int32_t y);
// Repaints one line of the box: top and height in virtual units.
void TextEditRepaintLine(EditTextContext* c, int32_t top, int32_t height);
// The laid-out height: top margin, the line heights, bottom and top
// margins.
int32_t TextEditLaidOutHeight(const EditTextContext* c);

// Selection geometry.
void TextEditSelectionEnds(const EditTextContext* c, int32_t* start, int32_t* end);
// Inverts the rectangles of the selection on dc (clipped to the box less
// the margins).
void TextEditInvertSelection(EditTextContext* c, HDC dc);
// Re-measures both selection points and line heights.
void TextEditMeasureSelection(EditTextContext* c);

// Caret moves over whole characters, Japanese rules included.
int32_t TextEditStepLeft(const EditTextContext* c, int32_t i);
int32_t TextEditStepRight(const EditTextContext* c, int32_t i);
// The general left step of Backspace and word moves.
int32_t TextEditBackStep(const EditTextContext* c, int32_t i);
int32_t TextEditWordLeft(const EditTextContext* c, int32_t i);
int32_t TextEditWordRight(const EditTextContext* c, int32_t i);
// i is the second byte of a double-byte character (Japanese systems only).
bool TextEditSecondByte(const EditTextContext* c, int32_t i);
// A half-width katakana at i followed by a voiced mark.
bool TextEditVoicedPair(const EditTextContext* c, int32_t i);

// Keys and the mouse.
void TextEditKey(HWND window, EditTextContext* c, WPARAM key);
void TextEditMouseDown(HWND window, EditTextContext* c, LPARAM point, bool shift);
void TextEditMouseMove(HWND window, EditTextContext* c, LPARAM point);
void TextEditMouseUp(HWND window, EditTextContext* c);
void TextEditDoubleClick(HWND window, EditTextContext* c, LPARAM point);
void TextEditSelectAll(EditTextContext* c);
// Moves the caret to i (extending the selection when extend), scrolls it
// into view and places it.
void TextEditMoveCaret(EditTextContext* c, int32_t i, bool extend);
