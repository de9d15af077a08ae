// Style queries, restyling, scaling and size conversion of whole texts and
// ranges.
#include "core/fonts/font_cache.h"
#include "core/strings/string_search.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/in_place_edit.h"

#include "platform/charset.h"

#include <cstring>

// Finds the look that a run of characters shares and changes looks through a mask of style bits.
// qelEditTextCommonStyle compares the range with one reference character and reports where they
// differ. Restyle passes each character's new look through the module's default style and stores
// the resulting entry index in the attribute, so the public functions save and put back the styles
// they have to keep. Scaling and leading subtraction change the font entries in place and leave
// the characters alone.
void qelEditTextCommonStyle(const EditTextLock& t, int32_t first, int32_t end, bool skip_breaks,
                            char* face, int32_t* size, uint8_t* mask, uint8_t* style) {
  EditTextFont reference = qelEditTextCurrentStyle();
  bool found = false;
  for (int32_t i = first; i < end && !found; ++i) {
    uint8_t code = t.chars[2 * i];
    if (!skip_breaks || (code != 10 && code != 0)) {
      reference = t.fonts[qelEditTextFontOf(t, t.chars[2 * i + 1])];
      found = true;
    }
  }
  // An empty range answers with entry 0 when breaks count. Otherwise the current style set above
  // stays the reference.
  if (!skip_breaks && !found) reference = t.fonts[0];
  char f[32];
  std::memcpy(f, reference.face, 32);
  f[31] = 0;
  int32_t s = reference.size;
  uint8_t m = 63;
  for (int32_t i = first; i < end; ++i) {
    const EditTextFont& e = t.fonts[qelEditTextFontOf(t, t.chars[2 * i + 1])];
    // The exclusive or marks the style bits that differ, and these leave the mask: style 3 against
    // reference 1 gives 2 and turns 63 into 61.
    m = static_cast<uint8_t>(m & ~(e.style ^ reference.style));
    // A size of -1 tells the caller that sizes are mixed, as an empty face does for names.
    if (e.size != reference.size) s = -1;
    if (f[0] != 0 && QELstrcmp(f, e.face) != 0) f[0] = 0;
  }
  if (face != nullptr) std::memcpy(face, f, 32);
  if (size != nullptr) *size = s;
  if (mask != nullptr) *mask = m;
  if (style != nullptr) *style = static_cast<uint8_t>(reference.style);
}

namespace {

// Restyles first <= i < end; leaves the default style at the last look
// given.
void Restyle(EditTextHandle text, int32_t first, int32_t end, const char* face, int32_t size,
             uint8_t mask, uint8_t style) {
  EditTextLock t(text);
  if (!t.ok()) return;
  if (first < 0) first = 0;
  if (end > t.rec->length) end = t.rec->length;
  for (int32_t i = first; i < end; ++i) {
    uint8_t attribute = t.chars[2 * i + 1];
    const EditTextFont old = t.fonts[qelEditTextFontOf(t, attribute)];
    // Bits in mask come from style and the others from the old look: old 5 with mask 4 and style 0
    // gives 1.
    uint8_t s = static_cast<uint8_t>((old.style & ~mask) | (style & mask));
    uint8_t code = t.chars[2 * i];
    // Digits in a formula are always subscripts, even if a superscript was asked for.
    if ((s & kEditTextFormula) && code >= '0' && code <= '9')
      s = static_cast<uint8_t>((s & ~(kEditTextSuperscript | kEditTextSubscript)) |
                               kEditTextSubscript);
    int32_t new_size = (size != -1 && size != old.size) ? size : old.size;
    char new_face[32];
    std::memcpy(new_face, old.face, 32);
    new_face[31] = 0;
    // A name that differs only in case counts as the same face and keeps the old spelling.
    if (face != nullptr && face[0] != 0 && lstrcmpi(face, old.face) != 0) {
      std::strncpy(new_face, face, 31);
      new_face[31] = 0;
    }
    // QELEditTextStyle keeps the face for an empty name: give it whole.
    EditTextFont& d = qelEditTextDefaultStyle();
    std::memcpy(d.face, new_face, 32);
    d.size = 0;
    QELEditTextStyle(new_face, new_size, s);
    // The index belongs to the style just set, so this call has to follow QELEditTextStyle.
    int32_t index = qelEditTextStyleIndex(t);
    // A 65th look is not stored: the character keeps its entry.
    if (index < 0) continue;
    // Only the font index is replaced. The break flags share the byte and are carried over, or the
    // line structure would be lost.
    t.chars[2 * i + 1] = static_cast<uint8_t>(
        index | (attribute & (kEditTextHardBreak | kEditTextInsertedBreak)));
  }
}

}  // namespace

void QELEditTextGetStyle(char* face, int32_t* size, uint8_t* mask, uint8_t* style) {
  // A selection in the edit window answers for itself.
  if (QELEditTextSelection()) {
    QELEditTextGetSelStyle(face, size, mask, style);
    return;
  }
  const EditTextFont& c = qelEditTextCurrentStyle();
  // face needs room for 32 bytes. mask is not written unless a selection answers.
  if (face != nullptr) {
    std::memcpy(face, c.face, 32);
    face[31] = 0;
  }
  if (size != nullptr) *size = c.size;
  (void)mask;
  if (style != nullptr) *style = c.style;
}

void QELEditTextGetStyleFromHdl(EditTextHandle text, char* face, int32_t* size, uint8_t* mask,
                                uint8_t* style) {
  if (qelInPlaceEditContextOf(text) != nullptr) {
    QELEditTextGetEditStyle(face, size, mask, style);
    return;
  }
  EditTextLock t(text);
  if (!t.ok()) return;
  // Breaks count here, so an empty text answers with its entry 0.
  qelEditTextCommonStyle(t, 0, t.rec->length, false, face, size, mask, style);
}

void QELEditTextGetRangeStyle(EditTextHandle text, int32_t first, int32_t end, char* face,
                              int32_t* size, uint8_t* mask, uint8_t* style) {
  EditTextLock t(text);
  if (!t.ok()) return;
  // The ends may come in either order. A range that is empty after clamping leaves the outputs
  // unwritten.
  if (first > end) std::swap(first, end);
  if (first < 0) first = 0;
  if (end > t.rec->length) end = t.rec->length;
  if (first >= end) return;
  qelEditTextCommonStyle(t, first, end, true, face, size, mask, style);
}

void QELEditTextRestyleRange(EditTextHandle text, int32_t first, int32_t end, const char* face,
                             int32_t size, uint8_t mask, uint8_t style) {
  // Restyle goes through the default style for each character, so it is saved first. Afterwards
  // both the default and the current style are set to the saved one.
  EditTextFont saved = qelEditTextDefaultStyle();
  Restyle(text, first, end, face, size, mask, style);
  qelEditTextDefaultStyle() = saved;
  qelEditTextCurrentStyle() = saved;
}

void QELEditTextRestyleFromHdl(EditTextHandle text, const char* face, int32_t size, uint8_t mask,
                               uint8_t style) {
  // Restyle cuts the end down to the text's length.
  QELEditTextRestyleRange(text, 0, INT32_MAX, face, size, mask, style);
}

void QELEditTextRestyleKeepCurrent(EditTextHandle text, const char* face, int32_t size,
                                   uint8_t mask, uint8_t style) {
  // Only the current style is put back here; the default style stays at the last look given.
  EditTextFont current = qelEditTextCurrentStyle();
  Restyle(text, 0, INT32_MAX, face, size, mask, style);
  qelEditTextCurrentStyle() = current;
}

void QELEditTextScaleFromHdl(EditTextHandle text, int32_t factor) {
  EditTextLock t(text);
  if (!t.ok()) return;
  for (int32_t i = 0; i < t.rec->font_count; ++i) {
    EditTextFont& f = t.fonts[i];
    // factor is in thousandths, and the product is taken in 64 bits so that it cannot overflow.
    // The next line rounds to a multiple of ten: size 120 with factor 1100 gives 132, then 130.
    int64_t s = static_cast<int64_t>(f.size) * factor / 1000;
    s = (s + 5) / 10 * 10;
    if (s > INT16_MAX) s = INT16_MAX;
    if (s < INT16_MIN) s = INT16_MIN;
    f.size = static_cast<int16_t>(s);
    // pixel_size is derived from size and has to be renewed with it.
    f.pixel_size = qelEditTextPixelSize(f.size);
  }
}

void QELEditTextSubtractIntLeading(EditTextHandle text) {
  EditTextLock t(text);
  if (!t.ok()) return;
  for (int32_t i = 0; i < t.rec->font_count; ++i) {
    EditTextFont& f = t.fonts[i];
    // Only the low three style bits are passed on. The result is capped to fit the 16-bit field,
    // and pixel_size is then worked out again.
    int32_t s = QELSubtractInternalLeading(f.face, f.size, f.style & 7u);
    if (s > INT16_MAX) s = INT16_MAX;
    f.size = static_cast<int16_t>(s);
    f.pixel_size = qelEditTextPixelSize(f.size);
  }
}
