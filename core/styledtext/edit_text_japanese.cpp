// Shift-JIS line breaking: measuring double-byte characters by halves and
// moving a break by the line-start and line-end prohibitions, so that
// closing punctuation never begins a line and opening brackets never end
// one.
#include "core/locale/country.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_japanese.h"
#include "core/styledtext/edit_text_measure.h"

#include <cstring>

namespace {

// Chooses where an overflowing Shift-JIS line is broken and inserts the break there. Text classes
// each byte as first half, second half or single by its position in the line, and the small
// predicates below test codes against the prohibitions. qelJapaneseBreak lets Prohibit walk back
// from the overflowing byte and sum the width it passes, or in short or narrow cases breaks
// directly at the character. Text takes the length once, when it is made, so its answers hold only
// until a break is inserted.
struct Text {
  EditTextContext* c;
  int32_t length;
  // Each character takes two bytes, code then attribute. Outside the text the answer is 0, which
  // is in none of the prohibition sets, so the rules may look several bytes back without their own
  // bounds checks.
  int32_t B(int32_t i) const { return i >= 0 && i < length ? c->chars[2 * i] : 0; }
  bool Lead(int32_t i) const { return QELIsLeadByte(B(i)) != 0; }
  // i is the byte after a lead byte, pairing bytes from the line's start
  // (a line feed is never part of a double-byte character).
  bool Second(int32_t i) const {
    if (i <= 0 || i >= length) return false;
    // A second byte can have the value of a lead byte, so the byte before i does not settle it.
    // With 0x83 0x83 at the line's start k goes from 0 to 2: it jumps past index 1, a second byte,
    // but lands on index 2, which is not.
    int32_t k = EditTextLineStart(c, i);
    while (k < i) k += Lead(k) ? 2 : 1;
    return k > i;
  }
  bool Pair(int32_t i) const { return i >= 0 && Lead(i) && !Second(i) && i + 1 < length; }
  bool Single(int32_t i) const { return i >= 0 && i < length && !Lead(i) && !Second(i); }
  bool InsertedBreak(int32_t i) const {
    return B(i) == 10 && (c->chars[2 * i + 1] & kEditTextInsertedBreak);
  }
  const EditTextFont& Font(int32_t i) const { return c->fonts[EditTextFontIndexAt(c, i)]; }
  int32_t W(int32_t i) const { return i >= 0 && i < length ? EditTextAdvance(c, i) : 0; }
  // One fixed pair stands for all double-byte characters of the font, and an odd width loses a
  // unit: 15 gives 7.
  int32_t Half(int32_t i) const { return qelEditTextDoubleWidth(Font(i), 0x83, 0x60) / 2; }
  int32_t AdvanceA(int32_t i) const {
    const EditTextFont& f = Font(i);
    return f.widths != nullptr ? f.widths['a' - 32] : 0;
  }
};

bool In(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (s == v) return true;
  return false;
}

bool NoBegin1(int32_t b) {
  return In(b, {0x21, 0x29, 0x2C, 0x2E, 0x3A, 0x3B, 0x3E, 0x3F, 0x5D, 0x7D, 0xA1, 0xA3, 0xA4});
}
bool NoEnd1(int32_t b) { return In(b, {0x28, 0x3C, 0x5B, 0x7B, 0xA2}); }
bool NoBegin2(int32_t lead, int32_t trail) {
  return lead == 0x81 && In(trail, {0x41, 0x42, 0x43, 0x44, 0x46, 0x47, 0x48, 0x49, 0x66, 0x68,
                                    0x6A, 0x6C, 0x6E, 0x70, 0x72, 0x74, 0x76, 0x78, 0x7A, 0x84,
                                    0xC2});
}
bool NoEnd2(int32_t lead, int32_t trail) {
  return lead == 0x81 &&
         In(trail, {0x65, 0x67, 0x69, 0x6B, 0x6D, 0x6F, 0x71, 0x73, 0x75, 0x77, 0x79, 0x83});
}
bool SmallKana(int32_t lead, int32_t trail) {
  return ((lead == 0x82 || lead == 0x86) && In(trail, {0xE1, 0xE3, 0xE5})) ||
         ((lead == 0x83 || lead == 0x87) && In(trail, {0x83, 0x85, 0x87}));
}
bool HalfKatakana(int32_t b) { return b >= 0xA6 && b <= 0xDD; }
bool Voiced(int32_t b) { return b == 0xDE || b == 0xDF; }
bool HalfSmallKana(int32_t b) { return b == 0xAC || b == 0xAD || b == 0xAE; }
bool Digit(int32_t b) { return b >= '0' && b <= '9'; }

bool WordChar(const Text& t, int32_t i) {
  int32_t b = t.B(i);
  if (t.Second(i)) return false;
  // The range 0x41 to 0x7A also takes in the six codes between Z and a.
  if (Digit(b) || (b >= 0x41 && b <= 0x7A)) return true;
  // A point or comma counts only between two digits, so 1,000 moves to the next line whole.
  return (b == '.' || b == ',') && Digit(t.B(i - 1)) && Digit(t.B(i + 1)) && !t.Second(i + 1);
}

// Both bytes of the double-byte character starting at i.
bool PairIs(const Text& t, int32_t i, bool (*test)(int32_t, int32_t)) {
  return t.Pair(i) && test(t.B(i), t.B(i + 1));
}

bool InsertBreakAt(EditTextContext* c, int32_t at) {
  if (!EditTextContextInsert(c, at, 1)) return false;
  c->chars[2 * at] = 10;
  // The attribute carries the flag alone, with font index 0.
  c->chars[2 * at + 1] = kEditTextInsertedBreak;
  return true;
}

// The prohibitions: the index after which the line ends and the width that
// moves to the next line; false when nothing moved.
bool Prohibit(const Text& t, int32_t f, int32_t avail, int32_t* end, int32_t* moved_width) {
  // q is the last index that stays on the line and w the width after it, up to and including f.
  int32_t q = f, w = 0;
  bool moved = false;
  while (WordChar(t, q)) {
    w += t.W(q);
    --q;
    moved = true;
    // A word that fills the available width or reaches back to the text's start cannot move whole,
    // so it is split at f like other text.
    if (w >= avail || q < 1) {
      q = f;
      w = 0;
      moved = false;
      break;
    }
  }
  auto width_of = [&](int32_t i) { return (t.Lead(i) || t.Second(i)) ? t.Half(i) : t.W(i); };
  int32_t cw = width_of(q);
  for (;;) {
    int32_t H = t.Half(q);
    // Ending the line on a lead byte would part it from its second byte, so the lead moves too.
    if (moved && !t.Second(q) && t.Lead(q)) {
      q -= 1;
      w += H;
      break;
    }
    // q is the second byte of a character that may not begin a line, so the character before it
    // must go along. With f = 9 and double-byte characters at 6 and 8, q becomes 5 and w four
    // halves, which puts the break at 6. If the new first character is prohibited as well, moved
    // stays false and the rules run again.
    if (!moved && PairIs(t, q - 1, NoBegin2)) {
      if (t.Second(q - 2)) {
        q -= 4;
        w += 4 * H;
        moved = !PairIs(t, q + 1, NoBegin2);
      } else {
        q -= 3;
        w += t.W(q + 1) + 2 * H;
        moved = !(t.Single(q + 1) && NoBegin1(t.B(q + 1)));
      }
    } else if (PairIs(t, q - 2, NoEnd2)) {
      // The bracket already begins the line, so there is nothing left to break after.
      if (t.InsertedBreak(q - 3)) break;
      w += t.Lead(q) ? 3 * H : t.W(q) + 2 * H;
      q -= 3;
      moved = true;
    } else if (!moved && t.Second(q - 1) && t.Single(q) && NoBegin1(t.B(q))) {
      q -= 3;
      w += cw + 2 * H;
      moved = !PairIs(t, q + 1, NoBegin2);
    } else if (!moved && !t.Second(q - 1) && t.Single(q) && NoBegin1(t.B(q))) {
      q -= 2;
      w += cw + t.W(q + 1);
      moved = !(t.Single(q + 1) && NoBegin1(t.B(q + 1)));
    } else if (PairIs(t, q - 1, NoEnd2)) {
      q -= 2;
      w += 2 * H;
      moved = true;
    } else if (!moved && t.Single(q - 1) && NoEnd1(t.B(q - 1))) {
      if (t.InsertedBreak(q - 2)) break;
      q -= 2;
      w += cw + t.W(q + 1);
      moved = true;
    } else if (t.Single(q) && NoEnd1(t.B(q))) {
      q -= 1;
      w += cw;
      moved = true;
    } else if (!moved && t.Second(q - 2) && PairIs(t, q - 1, SmallKana)) {
      q -= 4;
      w += 4 * H;
      moved = true;
    } else if (!moved && !t.Second(q) && HalfSmallKana(t.B(q))) {
      int32_t b = t.B(q - 1);
      // A voiced mark is a byte of its own, so the katakana, its mark and the small kana move
      // together.
      if (Voiced(b) && HalfKatakana(t.B(q - 2))) {
        q -= 3;
        w += 3 * H;
      } else if (!HalfKatakana(b)) {
        q -= 1;
        w += H;
      } else {
        q -= 2;
        w += 2 * t.W(q + 2);
      }
      moved = true;
    } else {
      // After a move, a round in which no rule applies settles the break. In a first round without
      // a prohibition only the character at f moves.
      if (moved) break;
      if (t.Second(q) || (Voiced(t.B(q)) && HalfKatakana(t.B(q - 1)))) {
        q -= 2;
        w += 2 * H;
        moved = true;
      } else if (t.Lead(q)) {
        // With moved still false the caller answers -1, and the break is decided at the second
        // byte.
        break;
      } else {
        q -= 1;
        w += cw;
        moved = true;
      }
    }
    cw = width_of(q);
    if (q < 4) break;
  }
  if (!moved) return false;
  // Everything back to the line's start would move and leave an empty line, so only the character
  // at f goes down.
  if (t.InsertedBreak(q)) {
    if (t.Second(f)) {
      q = f - 2;
      w = 2 * t.Half(f);
    } else {
      q = f - 1;
      w = width_of(f);
    }
  }
  *end = q;
  *moved_width = w;
  return true;
}

}  // namespace

bool qelJapaneseText() { return QELGetCountry() == 81; }

int32_t qelJapaneseBreakAdvance(EditTextContext* c, int32_t i) {
  Text t{c, c->header->length};
  uint8_t code = c->chars[2 * i];
  if (code == 10) return 0;
  // This test comes before the one for lead bytes, since a second byte may have a lead byte's
  // value.
  if (t.Second(i)) return qelEditTextDoubleWidth(t.Font(i), uint8_t(t.B(i - 1)), code) / 2;
  if (t.Lead(i)) return qelEditTextDoubleWidth(t.Font(i), 0x83, code) / 2;
  return EditTextAdvance(c, i);
}

// An answer of -1 leaves both the text and carry untouched.
int qelJapaneseBreak(EditTextContext* c, int32_t f, int32_t avail, int32_t* carry) {
  Text t{c, c->header->length};
  // While a double-byte character is being typed its break is not moved.
  bool typing = (c->edit_kind == 1 || c->edit_kind == 0) && c->caret != 0 && c->caret != f &&
                t.Lead(c->caret) && !t.Second(c->caret);
  // Every overflowing byte goes through the prohibitions, so that numbers,
  // voiced marks and punctuation in single bytes keep to them too.
  if (f > 4 && !t.InsertedBreak(f) && avail >= 4 * t.AdvanceA(f) && !typing) {
    int32_t end = 0, width = 0;
    if (!Prohibit(t, f, avail, &end, &width)) return -1;
    *carry = width;
    // end is the last index kept, so the break goes one past it.
    return InsertBreakAt(c, end + 1) ? 1 : 0;
  }
  if (t.Second(f)) {
    if (f <= 2) return -1;
    *carry = 2 * t.AdvanceA(f);
    // The break goes before the lead byte, which keeps the pair together.
    return InsertBreakAt(c, f - 1) ? 1 : 0;
  }
  // carry is not written on this path and keeps the value the caller gave it.
  return InsertBreakAt(c, f) ? 1 : 0;
}
