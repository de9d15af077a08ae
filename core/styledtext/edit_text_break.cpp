// Breaking paragraphs into lines inside the layout box. Line ends are line
// feeds in the text: a blank turned into a line feed where a line wraps,
// and an inserted break inside a word too long for its line. Re-breaking
// turns both back when the line has room again.
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_japanese.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/textedit/text_edit.h"

namespace {

uint8_t& Code(EditTextContext* c, int32_t i) { return c->chars[2 * i]; }
uint8_t& Attr(EditTextContext* c, int32_t i) { return c->chars[2 * i + 1]; }
int32_t Length(const EditTextContext* c) { return c->header->length; }

bool IsInsertedBreak(EditTextContext* c, int32_t i) {
  return i >= 0 && i < Length(c) && Code(c, i) == 10 && (Attr(c, i) & kEditTextInsertedBreak);
}

int32_t BlankAdvance(EditTextContext* c, int32_t i) {
  const EditTextFont& f = c->fonts[EditTextFontIndexAt(c, i)];
  return f.widths != nullptr ? f.widths[0] : 0;
}

}  // namespace

int BreakEditTextLines(EditTextContext* c, int32_t start, int32_t stop) {
  const int32_t avail = c->width - qelEditTextMargins().left - 1;
  const bool japanese = qelJapaneseText();
  bool changed = false;
  c->scan = start < 0 ? 0 : start;
  c->stop = stop;
  const int32_t floor = c->scan;
  int32_t total = 0, since_wrap = 0, since_blank = 0;
  int32_t wrap = -1, blank = -1;
  bool leading_text = false;  // a non-blank was met in the line
  auto revert_wrap = [&]() {
    if (wrap >= 0) {
      Code(c, wrap) = ' ';
      changed = true;
      wrap = -1;
    }
  };
  auto new_line = [&](int32_t carry) {
    total = since_wrap = since_blank = carry;
    wrap = blank = -1;
    leading_text = carry > 0;
  };
  for (;;) {
    int32_t& i = c->scan;
    if (i >= Length(c)) {
      revert_wrap();
      break;
    }
    uint8_t code = Code(c, i);
    uint8_t attr = Attr(c, i);
    if (code == 10 && (attr & kEditTextHardBreak)) {
      revert_wrap();
      bool last = i >= c->stop;
      ++i;
      new_line(0);
      if (last) break;
      continue;
    }
    if (code == 10 && !(attr & (kEditTextHardBreak | kEditTextInsertedBreak))) {
      // A wrap point of an earlier pass: kept only if the line overflows.
      revert_wrap();
      wrap = i;
      blank = -1;
      int32_t adv = BlankAdvance(c, i);
      total += adv;
      since_wrap = 0;
      ++i;
      continue;
    }
    int32_t adv;
    if (code == 10)
      adv = 0;
    else if (japanese)
      adv = qelJapaneseBreakAdvance(c, i);
    else
      adv = EditTextAdvance(c, i);
    total += adv;
    since_wrap += adv;
    since_blank += adv;
    bool overflow = total > avail && total > adv && (code != ' ' || japanese);
    if (code == ' ') {
      revert_wrap();
      if (!japanese || leading_text) blank = i;
      since_blank = 0;
    } else if (code != 10) {
      leading_text = true;
    }
    if (japanese && overflow && blank >= 0) {
      // A blank wraps Japanese text only before a run of word characters.
      for (int32_t k = blank + 1; k <= i; ++k) {
        uint8_t b = Code(c, k);
        if (!((b >= '0' && b <= '9') || (b >= 'A' && b <= 'z'))) {
          blank = -1;
          break;
        }
      }
    }
    if (!overflow) {
      if (code != 10 && i - 1 >= floor && IsInsertedBreak(c, i - 1)) {
        EditTextContextRemove(c, i - 1, 1);  // shifts i back
        changed = true;
      }
      ++i;
      continue;
    }
    if (wrap >= 0) {
      // The line keeps the end it had: past the edited lines nothing
      // after it can change.
      new_line(since_wrap);
      if (i >= c->stop) break;
    } else if (blank >= 0) {
      Code(c, blank) = 10;
      Attr(c, blank) &= kEditTextFontMask;
      changed = true;
      new_line(since_blank);
    } else if (IsInsertedBreak(c, i - 1)) {
      new_line(adv);
      if (i >= c->stop) break;
    } else if (japanese) {
      int32_t carry = adv;
      int broke = qelJapaneseBreak(c, i, avail, &carry);
      if (broke < 0) {
        ++i;  // the line keeps the byte for now
        continue;
      }
      if (broke > 0) changed = true;
      new_line(carry);
    } else {
      if (EditTextContextInsert(c, i, 1)) {  // shifts i on
        Code(c, i - 1) = 10;
        Attr(c, i - 1) = kEditTextInsertedBreak;
        changed = true;
      }
      new_line(adv);
    }
    ++i;
  }
  c->caret_line = EditTextLineStart(c, c->caret);
  if (c->first_visible > c->caret_line) c->first_visible = c->caret_line;
  return changed;
}

int RelayoutEditText(EditTextContext* c, int32_t first, int32_t last, int32_t kind) {
  c->edit_kind = kind;
  int32_t length = Length(c);
  if (first < 0) first = 0;
  if (first > length) first = length;
  int32_t start = EditTextLineStart(c, first);
  if (kind == 1 && first < length - 1 && Code(c, first) == 10 &&
      (Attr(c, first) & kEditTextHardBreak))
    start = first + 1;
  if (c->header->flags & kEditTextAutoSize) {
    // An auto-size text is not wrapped: its window grows instead.
    qelTextEditAfterRelayout(c, start, first, 0);
    return 0;
  }
  int32_t stop = last == -1 ? first : last;
  if (stop > length) stop = length;
  if (kind == 1 && stop >= 0 && stop < length && Code(c, stop) == 10 &&
      (Attr(c, stop) & kEditTextHardBreak))
    ++stop;
  stop = EditTextLineEnd(c, stop);
  // Text can move up into the line before when a wrap point ends it; a
  // letter typed in a word cannot make that happen.
  bool plain_typing = kind == 1 && last == -1 && first < length && Code(c, first) != ' ' &&
                      Code(c, first) != 10;
  if (!plain_typing) {
    for (int32_t i = first - 1; i >= 0; --i) {
      if (Code(c, i) > 32) continue;
      if (Code(c, i) == 10 && !(Attr(c, i) & (kEditTextHardBreak | kEditTextInsertedBreak)))
        start = EditTextLineStart(c, i);
      break;
    }
  }
  int changed = BreakEditTextLines(c, start, stop);
  qelTextEditAfterRelayout(c, start, first, changed);
  return changed;
}
