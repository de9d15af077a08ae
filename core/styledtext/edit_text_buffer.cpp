// The blocks of a styled text: locking, growing, inserting and deleting
// characters, appending with the formula rule, copying and freeing.
#include "core/memory/byte_ops.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/in_place_edit.h"

#include <cstring>

// Keeps a styled text as a header block plus a character block and a font-table block, each
// reached through a handle. A character is a pair of bytes, its code and then its attribute, so
// offsets into the character block are twice the index. EditTextLock holds the three blocks locked
// for a scope, or none of them when one cannot be locked, and the edits work through its pointers.
// GrowChars and AddFont may move a block and refresh those pointers, so a copy taken earlier must
// not be used after them.
EditTextLock::EditTextLock(EditTextHandle text) : handle(text) {
  if (text == 0) return;
  rec = static_cast<EditTextRecord*>(QELGlobalLock(text));
  if (rec == nullptr) return;
  chars = static_cast<uint8_t*>(QELGlobalLock(rec->chars));
  fonts = static_cast<EditTextFont*>(QELGlobalLock(rec->fonts));
  if (chars == nullptr || fonts == nullptr) {
    if (chars != nullptr) QELGlobalUnlock(rec->chars);
    if (fonts != nullptr) QELGlobalUnlock(rec->fonts);
    QELGlobalUnlock(text);
    rec = nullptr;
    chars = nullptr;
    fonts = nullptr;
  }
}

EditTextLock::~EditTextLock() {
  if (rec == nullptr) return;
  if (chars != nullptr) QELGlobalUnlock(rec->chars);
  if (fonts != nullptr) QELGlobalUnlock(rec->fonts);
  QELGlobalUnlock(handle);
}

bool EditTextLock::GrowChars(int32_t capacity) {
  // The bound keeps capacity * 2 within int32_t.
  if (capacity > (INT32_MAX - 2) / 2) return false;
  QELGlobalUnlock(rec->chars);
  QELGlobalHandle grown = qelGlobalReAlloc(rec->chars, capacity * 2);
  // When growing fails, rec keeps the old handle and capacity, and the old block is locked again
  // below, so the text stays usable.
  if (grown != 0) {
    rec->chars = grown;
    rec->capacity = capacity;
  }
  chars = static_cast<uint8_t*>(QELGlobalLock(rec->chars));
  // A non-null char_ptr means an open context has published the address, which must follow the
  // block.
  if (rec->char_ptr != nullptr) rec->char_ptr = chars;
  return grown != 0;
}

bool EditTextLock::AddFont(const EditTextFont& look) {
  int32_t count = rec->font_count + 1;
  QELGlobalUnlock(rec->fonts);
  QELGlobalHandle grown =
      qelGlobalReAlloc(rec->fonts, count * static_cast<int32_t>(sizeof(EditTextFont)));
  if (grown != 0) rec->fonts = grown;
  fonts = static_cast<EditTextFont*>(QELGlobalLock(rec->fonts));
  if (rec->font_ptr != nullptr) rec->font_ptr = fonts;
  // Tested only after the table is locked again, so fonts is valid for the caller on failure too.
  if (grown == 0) return false;
  fonts[rec->font_count] = look;
  rec->font_count = count;
  rec->font_capacity = count;
  return true;
}

EditTextHandle qelEditTextNew(uint32_t flags, uint32_t align) {
  EditTextHandle text = qelGlobalAlloc(sizeof(EditTextRecord));
  if (text == 0) return 0;
  QELGlobalHandle chars = qelGlobalAlloc(10 * 2);
  QELGlobalHandle fonts = qelGlobalAlloc(sizeof(EditTextFont));
  if (chars == 0 || fonts == 0) {
    if (chars != 0) qelGlobalFree(chars);
    if (fonts != 0) qelGlobalFree(fonts);
    qelGlobalFree(text);
    return 0;
  }
  auto* rec = static_cast<EditTextRecord*>(QELGlobalLock(text));
  rec->chars = chars;
  rec->fonts = fonts;
  rec->length = 0;
  rec->capacity = 10;
  rec->font_count = 1;
  rec->font_capacity = 1;
  rec->flags = flags;
  rec->align = align;
  auto* f = static_cast<EditTextFont*>(QELGlobalLock(fonts));
  *f = qelEditTextCurrentStyle();
  // Only the look is taken from the current style. A zero font is what makes LoadEditTextFonts
  // load the entry later.
  f->font = 0;
  f->width_table = 0;
  f->widths = nullptr;
  f->ascent = f->descent = f->overhang = 0;
  QELGlobalUnlock(fonts);
  QELGlobalUnlock(text);
  return text;
}

bool qelEditTextInsert(EditTextLock& t, int32_t index, int32_t n) {
  EditTextRecord* r = t.rec;
  if (n <= 0) return true;
  if (index < 0) index = 0;
  if (index > r->length) index = r->length;
  // Keeps the total at or below INT32_MAX / 4, so that the byte offsets below, twice an index,
  // cannot overflow.
  if (n > INT32_MAX / 4 - r->length) return false;
  // Leaves room for the closing zero pair and some slack. With capacity 10 and length 7, inserting
  // one gives 7 + 1 + 2 = 10, so the block grows to 10 + 1 + 10 = 21.
  if (r->length + n + 2 >= r->capacity && !t.GrowChars(r->capacity + n + 10)) return false;
  std::memmove(t.chars + 2 * (index + n), t.chars + 2 * index, 2 * size_t(r->length - index));
  std::memset(t.chars + 2 * index, 0, 2 * size_t(n));
  r->length += n;
  t.chars[2 * r->length] = 0;
  t.chars[2 * r->length + 1] = 0;
  return true;
}

// Out-of-range requests are cut down or ignored: with length 5, index 3 and n 10, two characters
// go. The capacity is not reduced.
void qelEditTextRemove(EditTextLock& t, int32_t index, int32_t n) {
  EditTextRecord* r = t.rec;
  if (index < 0) index = 0;
  if (index >= r->length || n <= 0) return;
  if (n > r->length - index) n = r->length - index;
  std::memmove(t.chars + 2 * index, t.chars + 2 * (index + n),
               2 * size_t(r->length - index - n));
  r->length -= n;
  t.chars[2 * r->length] = 0;
  t.chars[2 * r->length + 1] = 0;
}

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// Under the formula style a digit becomes a subscript when it follows something other than a
// digit, a line break, a blank or one of the listed signs. In H2O the 2 is lowered and the O
// clears the bit again; in (2 the digit stays normal.
void EditTextAppendChar(EditTextLock& t, EditTextAppender& at, uint8_t code) {
  int previous = at.previous;
  // Recorded before the filter, so a carriage return that is dropped still keeps the next digit
  // from being lowered.
  at.previous = code;
  if (code < 32 && code != 10) return;
  EditTextFont& current = qelEditTextCurrentStyle();
  // A digit after a digit leaves the style alone, so 12 after C is lowered as a whole and a
  // leading 12 stays normal.
  if ((current.style & kEditTextFormula) && !(IsDigit(code) && IsDigit(previous))) {
    bool sub = IsDigit(code) && previous != 0 && !IsDigit(previous) &&
               std::strchr("\n\r (.[{", previous) == nullptr;
    current.style = static_cast<uint8_t>(sub ? (current.style | kEditTextSubscript)
                                             : (current.style & ~kEditTextSubscript));
  }
  int32_t index = qelEditTextStyleIndex(t);
  if (index < 0) {
    // The table is full: the new character takes the look of the one
    // before it.
    index = at.point > 0 && at.point <= t.rec->length
                ? qelEditTextFontOf(t, t.chars[2 * (at.point - 1) + 1])
                : 0;
  }
  if (!qelEditTextInsert(t, at.point, 1)) return;
  t.chars[2 * at.point] = code;
  // The attribute byte holds the font index in its low bits and the break marks above them.
  t.chars[2 * at.point + 1] =
      static_cast<uint8_t>(index | (code == 10 ? kEditTextHardBreak : 0));
  at.point += 1;
}

EditTextHandle QELEditTextCopyBuffer(EditTextHandle text) {
  EditTextLock t(text);
  if (!t.ok()) return 0;
  EditTextHandle copy = qelGlobalAlloc(sizeof(EditTextRecord));
  QELGlobalHandle chars = qelGlobalAlloc(t.rec->capacity * 2);
  QELGlobalHandle fonts =
      qelGlobalAlloc(t.rec->font_capacity * static_cast<int32_t>(sizeof(EditTextFont)));
  if (copy == 0 || chars == 0 || fonts == 0) {
    if (copy != 0) qelGlobalFree(copy);
    if (chars != 0) qelGlobalFree(chars);
    if (fonts != 0) qelGlobalFree(fonts);
    return 0;
  }
  auto* rec = static_cast<EditTextRecord*>(QELGlobalLock(copy));
  *rec = *t.rec;
  rec->chars = chars;
  rec->fonts = fonts;
  // The header was copied whole, including addresses that belong to the source's locked blocks.
  rec->char_ptr = nullptr;
  rec->font_ptr = nullptr;
  std::memcpy(QELGlobalLock(chars), t.chars, size_t(t.rec->capacity) * 2);
  QELGlobalUnlock(chars);
  auto* f = static_cast<EditTextFont*>(QELGlobalLock(fonts));
  for (int32_t i = 0; i < t.rec->font_count; ++i) {
    f[i] = t.fonts[i];
    // The font and width table stay with the source. Sharing them would make CloseEditTextContext
    // release them once for each text.
    f[i].font = 0;
    f[i].width_table = 0;
    f[i].widths = nullptr;
  }
  QELGlobalUnlock(fonts);
  QELGlobalUnlock(copy);
  return copy;
}

void QELEditTextDelete(EditTextHandle text) {
  if (text == 0) return;
  auto* rec = static_cast<EditTextRecord*>(QELGlobalLock(text));
  if (rec != nullptr) {
    // The block handles are stored in the header, so they are freed while it is still locked.
    qelGlobalFree(rec->chars);
    qelGlobalFree(rec->fonts);
    QELGlobalUnlock(text);
  }
  qelGlobalFree(text);
}

int QELEditTextIsEmpty(EditTextHandle text) {
  // The edit window holding the text changes it as the user types.
  if (const EditTextContext* c = qelInPlaceEditContextOf(text)) return c->header->length == 0;
  EditTextLock t(text);
  // A text that cannot be locked, a null handle included, counts as empty.
  return !t.ok() || t.rec->length == 0;
}

uint32_t QELEditTextGetFlags(EditTextHandle text) {
  EditTextLock t(text);
  return t.ok() ? t.rec->flags : 0;
}

uint32_t QELEditTextSetFlags(EditTextHandle text, uint32_t flags) {
  EditTextLock t(text);
  if (!t.ok()) return 0;
  t.rec->flags = flags;
  return flags;
}

uint32_t QELEditTextGetAlign(EditTextHandle text) {
  EditTextLock t(text);
  return t.ok() ? t.rec->align : 0;
}

uint32_t QELEditTextSetAlign(EditTextHandle text, uint32_t align) {
  EditTextLock t(text);
  if (!t.ok()) return 0;
  // Zero does not replace a stored nonzero alignment: with 2 stored, setting 0 keeps and returns
  // 2.
  if (align != 0 || t.rec->align == 0) t.rec->align = align;
  return t.rec->align;
}
