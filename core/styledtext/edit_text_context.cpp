// Opening and closing layout contexts, font loading, line metrics,
// advances, range measuring and the mapping between indexes and points.
#include "core/drawing/drawing_layer.h"
#include "core/memory/small_alloc.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_japanese.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/styledtext/edit_text_measure.h"

#include <cstring>

namespace {

// Turns a text handle into an open context and answers layout questions about it: line bounds,
// heights, widths, and the mapping between indexes and points. OpenEditTextContext locks the
// blocks and loads the fonts, the measuring functions read the raw pointers, and
// CloseEditTextContext gives it all back. No line table is kept: lines are found by searching for
// code 10 and their sizes are added up again on each call. Edits must go through
// EditTextContextInsert and EditTextContextRemove, which lock the blocks anew and move the stored
// indexes. The margins are shared by all contexts.
EditTextMargins g_margins{1, 1, 1, 1};

uint8_t Code(const EditTextContext* c, int32_t i) { return c->chars[2 * i]; }
uint8_t Attr(const EditTextContext* c, int32_t i) { return c->chars[2 * i + 1]; }
int32_t Length(const EditTextContext* c) { return c->header->length; }

// An index beyond the table falls back to entry 0, so a bad attribute cannot read outside the
// fonts.
int32_t FontOf(const EditTextContext* c, int32_t i) {
  int32_t f = Attr(c, i) & kEditTextFontMask;
  return f < c->header->font_count ? f : 0;
}

const EditTextFont& EntryAt(const EditTextContext* c, int32_t i) { return c->fonts[FontOf(c, i)]; }

void Lock(EditTextContext* c) {
  c->chars = static_cast<uint8_t*>(QELGlobalLock(c->header->chars));
  c->fonts = static_cast<EditTextFont*>(QELGlobalLock(c->header->fonts));
  // Publishing the addresses in the header lets EditTextLock refresh them when it moves a block.
  c->header->char_ptr = c->chars;
  c->header->font_ptr = c->fonts;
}

void Unlock(EditTextContext* c) {
  QELGlobalUnlock(c->header->chars);
  QELGlobalUnlock(c->header->fonts);
}

// An insertion pushes an index standing exactly at the insertion point. For a removal n is
// negative: with at 5 and n -3, index 7 lies in the gap and becomes 5, while 10 becomes 7.
void ShiftIndex(int32_t* v, int32_t at, int32_t n) {
  if (n > 0) {
    if (*v >= at) *v += n;
  } else if (*v > at) {
    *v = *v < at - n ? at : *v + n;
  }
}

// A context index that has to follow edits must be in this list.
void ShiftAll(EditTextContext* c, int32_t at, int32_t n) {
  for (int32_t* v : {&c->caret, &c->undo_caret, &c->anchor, &c->moving_end, &c->scan, &c->stop})
    ShiftIndex(v, at, n);
}

}  // namespace

EditTextMargins& qelEditTextMargins() { return g_margins; }
void ResetEditTextMargins() { g_margins = EditTextMargins{1, 1, 1, 1}; }

// With ascent 12 and descent 4 the shift is 16 * 3 / 8 = 6.
int32_t SuperscriptRise(const EditTextFont& e) { return (e.ascent + e.descent) * 3 / 8; }
int32_t SubscriptDrop(const EditTextFont& e) { return (e.ascent + e.descent) * 3 / 8; }

void LoadEditTextFonts(EditTextRecord* header, EditTextFont* fonts, int widths) {
  bool needed = false;
  for (int32_t i = 0; i < header->font_count; ++i) needed = needed || fonts[i].font == 0;
  if (!needed) return;
  for (int32_t i = 0; i < header->font_count; ++i) {
    EditTextFont& f = fonts[i];
    // Entries loaded earlier keep their font and widths, so the function can be called again after
    // a font has been added.
    if (f.font != 0) continue;
    EditTextFontMetrics m;
    HFONT font = 0;
    qelEditTextLoadMetrics(f, &m, &font);
    f.font = font;
    f.ascent = m.ascent;
    f.descent = m.descent;
    f.overhang = m.overhang;
    if (widths && f.width_table == 0) {
      // One 4-byte width for each code from 32 to 255, which is why EditTextAdvance subtracts 32.
      // The table stays locked until CloseEditTextContext, as f.widths points into it.
      f.width_table = qelGlobalAlloc(224 * 4);
      f.widths = static_cast<int32_t*>(QELGlobalLock(f.width_table));
      if (f.widths != nullptr) std::memcpy(f.widths, m.widths, sizeof m.widths);
    }
  }
}

EditTextContext* OpenEditTextContext(EditTextHandle text, uint32_t new_bits, const RECT* box,
                                     int32_t, int measure) {
  // For a new text the low seven bits are the alignment and the rest the flags. For an existing
  // text new_bits only affects the sizing at the end.
  if (text == 0) text = qelEditTextNew(new_bits & ~0x7Fu, new_bits & 0x7Fu);
  if (text == 0) return nullptr;
  auto* c = static_cast<EditTextContext*>(qelcalloc(1, sizeof(EditTextContext)));
  if (c == nullptr) return nullptr;
  c->text = text;
  c->header = static_cast<EditTextRecord*>(QELGlobalLock(text));
  Lock(c);
  c->align = c->header->align;
  // Widths are always loaded: every measure here reads them.
  (void)measure;
  LoadEditTextFonts(c->header, c->fonts, 1);
  const EditTextMargins& m = g_margins;
  if (box != nullptr) {
    c->width = QELWidthRect(box);
    c->height = QELHeightRect(box);
    // The cases without measuring give what EditTextAlignedStart finds for an empty line. With
    // width 100 and margins of 1 that is 50 when centred and 98 at the right.
    if (measure && Length(c) > 0)
      c->caret_x = EditTextAlignedStart(c, 0);
    else if (c->align & kEditTextCentre)
      c->caret_x = c->width / 2;
    else if (c->align & kEditTextRight)
      c->caret_x = c->width - 2 * m.left;
    else
      c->caret_x = m.left;
  } else {
    c->caret_x = m.left;
  }
  c->caret_y = m.top;
  // The box only grows here, to hold at least the caret. With margins of 1 and a 16 high line the
  // height becomes at least 1 + 16 + 1 + 1 = 19.
  if (new_bits & (kEditTextAutoSize | kEditTextHeightFollows)) {
    c->caret_height = EditTextLineHeight(c, 0);
    if ((new_bits & kEditTextAutoSize) && c->width < c->caret_x + m.right + m.left)
      c->width = c->caret_x + m.right + m.left;
    int32_t h = c->caret_y + c->caret_height + m.bottom + m.top;
    if (c->height < h) c->height = h;
  }
  return c;
}

// Ends the context but not the text, whose handle goes back to the caller. The font entries are
// cleaned while their block is still locked, and zeroing them makes the next open load them
// afresh.
EditTextHandle CloseEditTextContext(EditTextContext* c) {
  if (c == nullptr) return 0;
  if (c->undo_copy != 0) qelGlobalFree(c->undo_copy);
  for (int32_t i = 0; i < c->header->font_count; ++i) {
    EditTextFont& f = c->fonts[i];
    if (f.width_table != 0) {
      QELGlobalUnlock(f.width_table);
      qelGlobalFree(f.width_table);
    }
    qelEditTextReleaseFont(f.font);
    f.width_table = 0;
    f.widths = nullptr;
    f.font = 0;
  }
  c->header->char_ptr = nullptr;
  c->header->font_ptr = nullptr;
  Unlock(c);
  EditTextHandle text = c->text;
  QELGlobalUnlock(text);
  qelfree(c);
  return text;
}

bool EditTextContextInsert(EditTextContext* c, int32_t index, int32_t n) {
  // The context's own locks are dropped because the insertion may reallocate the character block.
  // The inner scope ends before Lock, which then fetches the new addresses.
  Unlock(c);
  bool ok;
  {
    EditTextLock t(c->text);
    ok = t.ok() && qelEditTextInsert(t, index, n);
  }
  Lock(c);
  if (ok) ShiftAll(c, index, n);
  return ok;
}

void EditTextContextRemove(EditTextContext* c, int32_t index, int32_t n) {
  if (index < 0 || index >= Length(c) || n <= 0) return;
  // Cut here as well as in qelEditTextRemove, because ShiftAll needs the number really removed.
  if (n > Length(c) - index) n = Length(c) - index;
  Unlock(c);
  {
    EditTextLock t(c->text);
    if (t.ok()) qelEditTextRemove(t, index, n);
  }
  Lock(c);
  ShiftAll(c, index, -n);
}

// An index at or past the end takes the last character's font, so a caret after the text has a
// size. An empty text uses entry 0.
int32_t EditTextFontIndexAt(const EditTextContext* c, int32_t index) {
  if (Length(c) == 0) return 0;
  if (index >= Length(c)) index = Length(c) - 1;
  if (index < 0) index = 0;
  return FontOf(c, index);
}

// A line feed belongs to the line it ends. In "ab", line feed, "cd", index 2 gives 0, while 3 and
// 5 give 3.
int32_t EditTextLineStart(const EditTextContext* c, int32_t i) {
  if (i > Length(c)) i = Length(c);
  while (i > 0 && Code(c, i - 1) != 10) --i;
  return i < 0 ? 0 : i;
}

// Gives the index of the line feed itself, or the length on the last line, so the next line starts
// at the result plus 1.
int32_t EditTextLineEnd(const EditTextContext* c, int32_t i) {
  if (i < 0) i = 0;
  while (i < Length(c) && Code(c, i) != 10) ++i;
  return i;
}

int32_t EditTextCharAscent(const EditTextContext* c, int32_t i) {
  const EditTextFont& f = c->fonts[EditTextFontIndexAt(c, i)];
  return f.ascent + ((f.style & kEditTextSuperscript) ? SuperscriptRise(f) : 0);
}

int32_t EditTextCharDescent(const EditTextContext* c, int32_t i) {
  const EditTextFont& f = c->fonts[EditTextFontIndexAt(c, i)];
  return f.descent + ((f.style & kEditTextSubscript) ? SubscriptDrop(f) : 0);
}

// The largest ascent and the largest descent are taken separately, since the characters share a
// baseline: 12 over 3 beside 10 over 5 gives 12 over 5, a height of 17. The scan begins at index,
// so pass a line start to measure a whole line.
void EditTextLineMetrics(const EditTextContext* c, int32_t index, int32_t* ascent,
                         int32_t* descent) {
  int32_t a = 0, d = 0;
  int32_t end = EditTextLineEnd(c, index);
  if (index >= Length(c)) {
    // After a final line feed, or an empty text: the last character's font.
    a = EditTextCharAscent(c, Length(c) - 1);
    d = EditTextCharDescent(c, Length(c) - 1);
  } else {
    // On an empty line the line feed itself is measured, which gives the line a height.
    int32_t last = end > index ? end : index + 1;
    for (int32_t i = index; i < last; ++i) {
      int32_t ca = EditTextCharAscent(c, i), cd = EditTextCharDescent(c, i);
      if (ca > a) a = ca;
      if (cd > d) d = cd;
    }
  }
  if (ascent != nullptr) *ascent = a;
  if (descent != nullptr) *descent = d;
}

int32_t EditTextLineHeight(const EditTextContext* c, int32_t index) {
  int32_t a = 0, d = 0;
  EditTextLineMetrics(c, index, &a, &d);
  return a + d;
}

int32_t EditTextLineAscent(const EditTextContext* c, int32_t index) {
  int32_t a = 0;
  EditTextLineMetrics(c, index, &a, nullptr);
  return a;
}

int32_t EditTextLineDescent(const EditTextContext* c, int32_t index) {
  int32_t d = 0;
  EditTextLineMetrics(c, index, nullptr, &d);
  return d;
}

// Adds up heights from first_line, which must be a line start. A target at or above it gives just
// the top margin.
int32_t EditTextLineTop(const EditTextContext* c, int32_t first_line, int32_t index,
                        int32_t* height) {
  int32_t target = EditTextLineStart(c, index);
  int32_t y = g_margins.top;
  int32_t line = first_line;
  while (line < target) {
    y += EditTextLineHeight(c, line);
    line = EditTextLineEnd(c, line) + 1;
  }
  if (height != nullptr) *height = EditTextLineHeight(c, target);
  return y;
}

namespace {

// On a Japanese system: the run of lead-byte values just before i has odd
// length, so i is the second byte of a double-byte character.
bool AfterLead(const EditTextContext* c, int32_t i) {
  int32_t run = 0;
  // One look back is not enough, as a second byte can also have a lead-byte value. Two such bytes
  // before i pair with each other, and i starts a new character.
  for (int32_t k = i - 1; k >= 0 && QELIsLeadByte(Code(c, k)); --k) ++run;
  return (run & 1) != 0;
}

}  // namespace

int32_t EditTextAdvance(const EditTextContext* c, int32_t i) {
  uint8_t code = Code(c, i);
  // Control codes, the line feed among them, take no room. This also keeps the index code - 32
  // from going negative.
  if (code < 32) return 0;
  const EditTextFont& f = EntryAt(c, i);
  if (qelJapaneseText()) {
    // A double-byte character is measured whole at its second byte.
    if (AfterLead(c, i)) return qelEditTextDoubleWidth(f, Code(c, i - 1), code);
    // The first half counts nothing, so a sum over both bytes holds the width once. A lead byte
    // with no usable second byte falls through to its single width.
    if (QELIsLeadByte(code) && i + 1 < Length(c) && Code(c, i + 1) >= 32) return 0;
  }
  int32_t w = f.widths != nullptr ? f.widths[code - 32] : 0;
  // Inside a run of one font the overhang is taken off, and the last character keeps it. Three
  // characters of width 9 with overhang 1 advance 8 + 8 + 9 = 25.
  if (i + 1 < Length(c) && FontOf(c, i + 1) == FontOf(c, i) && Code(c, i + 1) != 10 &&
      Code(c, i + 1) != 0)
    w -= f.overhang;
  return w;
}

// With from_aligned set the start comes from c->caret_line, so the caller must set that first. An
// empty range returns just the start position.
int32_t MeasureEditTextRange(EditTextContext* c, int32_t first, int32_t end, int from_aligned) {
  int32_t x = from_aligned ? EditTextAlignedStart(c, c->caret_line) : g_margins.left;
  if (first < 0) first = 0;
  if (end > Length(c)) end = Length(c);
  if (first >= end) return x;
  for (int32_t i = first; i < end; ++i) x += EditTextAdvance(c, i);
  int32_t last = end - 1;
  bool joined = end < Length(c) && Attr(c, end) == Attr(c, last) && Code(c, end) != 10 &&
                Code(c, end) != 0;
  bool broken = (Attr(c, last) & (kEditTextHardBreak | kEditTextInsertedBreak)) != 0;
  // Takes off the overhang that EditTextAdvance left on the last character, as at the end of the
  // text. A character marked with a break keeps it.
  if (!joined && !broken) x -= EntryAt(c, last).overhang;
  return x;
}

// The result includes the left margin, so an empty line gives the margin alone.
int32_t EditTextLineWidth(const EditTextContext* c, int32_t line_start) {
  int32_t end = EditTextLineEnd(c, line_start);
  int32_t x = g_margins.left;
  for (int32_t i = line_start; i < end; ++i) x += EditTextAdvance(c, i);
  if (end > line_start) x += EntryAt(c, end - 1).overhang;
  return x;
}

namespace {

// Width of the line up to its last character that is neither a blank nor
// a line feed, from the left margin.
int32_t TrimmedWidth(const EditTextContext* c, int32_t line_start) {
  // Trailing blanks are left out so that they do not push a centred or right-aligned line
  // sideways.
  int32_t end = EditTextLineEnd(c, line_start);
  while (end > line_start && (Code(c, end - 1) == ' ' || Code(c, end - 1) == 10)) --end;
  int32_t x = g_margins.left;
  for (int32_t i = line_start; i < end; ++i) x += EditTextAdvance(c, i);
  return x;
}

}  // namespace

int32_t EditTextAlignedStart(const EditTextContext* c, int32_t line_start) {
  const EditTextMargins& m = g_margins;
  if (!(c->align & (kEditTextCentre | kEditTextRight))) return m.left;
  int32_t w = TrimmedWidth(c, line_start);
  // w already contains the left margin. With width 100, margin 1 and 40 of characters, w is 41 and
  // the line starts at 1 + 59 / 2 = 30.
  if (c->align & kEditTextCentre) return m.left + (c->width - w) / 2;
  // With the same numbers the line starts at 58 and ends at 98.
  return m.left + c->width - w - 2 * m.left;
}

void EditTextIndexAtX(const EditTextContext* c, int32_t line_start, int32_t x, int32_t* index,
                      int32_t* x_out) {
  int32_t pos = EditTextAlignedStart(c, line_start);
  int32_t i = line_start;
  int32_t last = 0, step = 0;
  const bool japanese = qelJapaneseText();
  while (pos < x && i < Length(c) && Code(c, i) != 10) {
    last = EditTextAdvance(c, i);
    step = 1;
    // A double-byte character is passed whole.
    if (japanese && QELIsLeadByte(Code(c, i)) && i + 1 < Length(c) && Code(c, i + 1) >= 32) {
      last += EditTextAdvance(c, i + 1);
      step = 2;
    }
    pos += last;
    i += step;
  }
  // The loop stops at or past x, and this picks the nearer edge. With a start at 1 and advances of
  // 10, x 14 stops at 21, and 7 is more than 5, so it steps back to index 1; x 17 stays at index
  // 2.
  if (pos > x && pos - x > last / 2 && i > line_start) {
    i -= step;
    pos -= last;
  }
  if (index != nullptr) *index = i;
  if (x_out != nullptr) *x_out = pos;
}

void EditTextIndexAtPoint(EditTextContext* c, int32_t x, int32_t y, int32_t* index, POINT* point,
                          int32_t* height) {
  int32_t line = c->first_visible;
  int32_t top = g_margins.top;
  for (;;) {
    int32_t h = EditTextLineHeight(c, line);
    int32_t end = EditTextLineEnd(c, line);
    // A y above the first visible line also ends here, on that line.
    if (top + h >= y) {
      int32_t i = 0, px = 0;
      EditTextIndexAtX(c, line, x, &i, &px);
      if (index != nullptr) *index = i;
      if (point != nullptr) *point = POINT{px, top};
      if (height != nullptr) *height = h;
      return;
    }
    if (end >= Length(c)) {
      // Below the last line the answer is the end of the text. MeasureEditTextRange reads
      // caret_line for the start, so this path changes it.
      c->caret_line = line;
      int32_t px = MeasureEditTextRange(c, line, Length(c), 1);
      if (index != nullptr) *index = Length(c);
      if (point != nullptr) *point = POINT{px, top};
      if (height != nullptr) *height = h;
      return;
    }
    top += h;
    line = end + 1;
  }
}

// Moves caret_line to the line of index as a side effect, because the measuring needs it. The y is
// counted from the first visible line.
void EditTextPointOfIndex(EditTextContext* c, POINT* point, int32_t index) {
  int32_t line = EditTextLineStart(c, index);
  c->caret_line = line;
  point->x = MeasureEditTextRange(c, line, index, 1);
  point->y = EditTextLineTop(c, c->first_visible, index, nullptr);
}
