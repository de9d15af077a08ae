// Shared by the styled-text files: the module-wide styles, access to the
// blocks of a text, and the character and font-table primitives that every
// edit goes through.
#pragma once

#include "core/styledtext/edit_text.h"

#include <cstdint>

// The default style and the current style (the look of the next new
// character).
EditTextFont& qelEditTextDefaultStyle();
EditTextFont& qelEditTextCurrentStyle();

// size x vertical pixels per inch / 720 for the current output.
int16_t qelEditTextPixelSize(int32_t size);

// Locks a text's header and blocks for the length of a scope.
class EditTextLock {
 public:
  explicit EditTextLock(EditTextHandle text);
  ~EditTextLock();
  EditTextLock(const EditTextLock&) = delete;
  EditTextLock& operator=(const EditTextLock&) = delete;
  bool ok() const { return rec != nullptr; }
  // Unlocks the blocks, resizes the character block, locks again.
  bool GrowChars(int32_t capacity);
  // Adds one font entry at the end; false when the block cannot grow.
  bool AddFont(const EditTextFont& look);
  EditTextHandle handle;
  EditTextRecord* rec = nullptr;
  uint8_t* chars = nullptr;
  EditTextFont* fonts = nullptr;
};

// The font entry a character's attribute names (entry 0 for an index at or
// above the font count).
int32_t qelEditTextFontOf(const EditTextLock& t, uint8_t attribute);

// Common style of the characters first <= i < end; skip_breaks takes the
// reference from the first character that is neither a line feed nor 0.
void qelEditTextCommonStyle(const EditTextLock& t, int32_t first, int32_t end, bool skip_breaks,
                            char* face, int32_t* size, uint8_t* mask, uint8_t* style);

// A new empty text: 10 characters of room, one font entry copied from the
// current style.
EditTextHandle qelEditTextNew(uint32_t flags, uint32_t align);

// Opens n characters of room at index (moving the later ones up); false
// when the block cannot grow. The new pairs are zero.
bool qelEditTextInsert(EditTextLock& t, int32_t index, int32_t n);
void qelEditTextRemove(EditTextLock& t, int32_t index, int32_t n);

// The entry of the current style (or of the system look under flag 0x80),
// added when the table has none. -1 when the table already holds 64
// entries or cannot grow: the caller then keeps the character's previous
// entry.
int32_t qelEditTextStyleIndex(EditTextLock& t);

// Appending characters as a string or a reader hands them over.
struct EditTextAppender {
  int32_t point = 0;  // insertion point
  int previous = 0;   // the code passed before, also when it was dropped
};
void EditTextAppendChar(EditTextLock& t, EditTextAppender& at, uint8_t code);
