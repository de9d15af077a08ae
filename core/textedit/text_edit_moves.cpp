// Caret moves of the edit window: arrow keys, word and line moves, mouse
// selection and double clicks. On a Japanese system the caret never stops
// inside a double-byte character or between a half-width katakana and its
// voiced mark.
#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_japanese.h"
#include "core/textedit/text_edit_ime.h"
#include "core/textedit/text_edit_internal.h"

namespace {

int32_t Length(const EditTextContext* c) { return c->header->length; }
uint8_t Code(const EditTextContext* c, int32_t i) {
  return i >= 0 && i < Length(c) ? c->chars[2 * i] : 0;
}
bool Blank(const EditTextContext* c, int32_t i) { return Code(c, i) == ' ' || Code(c, i) == 10; }

bool InsertedBreak(const EditTextContext* c, int32_t i) {
  return i >= 0 && i < Length(c) && Code(c, i) == 10 &&
         (c->chars[2 * i + 1] & kEditTextInsertedBreak);
}

bool HalfKatakana(uint8_t b) { return b >= 0xA6 && b <= 0xDD; }
bool VoicedMark(uint8_t b) { return b == 0xDE || b == 0xDF; }

// The caret sits between a half-width katakana and its voiced mark.
bool InsideVoiced(const EditTextContext* c, int32_t i) {
  return qelJapaneseText() && i > 0 && TextEditVoicedPair(c, i - 1);
}

// The lead byte of a double-byte character starts at i.
bool StartsPair(const EditTextContext* c, int32_t i) {
  return qelJapaneseText() && i + 1 < Length(c) && QELIsLeadByte(Code(c, i)) &&
         !TextEditSecondByte(c, i);
}

POINT VirtualPoint(LPARAM point) {
  return POINT{QELXVirtual(GET_X_LPARAM(point)), QELYVirtual(GET_Y_LPARAM(point))};
}

// A press without Shift: the caret goes to the point and a new selection
// starts there.
void PressAt(EditTextContext* c, POINT p) {
  int32_t i = 0, h = 0;
  POINT at{};
  EditTextIndexAtPoint(c, p.x, p.y, &i, &at, &h);
  if (TextEditSecondByte(c, i) || InsideVoiced(c, i)) ++i;
  c->selection = 0;
  c->caret = c->anchor = c->moving_end = i;
  c->caret_line = EditTextLineStart(c, i);
  TextEditMeasureSelection(c);
  c->dragging = 1;
}

// Extends the selection to the point while dragging.
void ExtendTo(EditTextContext* c, POINT p) {
  int32_t i = 0, h = 0;
  POINT at{};
  EditTextIndexAtPoint(c, p.x, p.y, &i, &at, &h);
  if (TextEditSecondByte(c, i) || InsideVoiced(c, i)) --i;
  if (i == c->moving_end) return;
  c->moving_end = c->caret = i;
  TextEditMeasureSelection(c);
  HWND window = qelTextEditWindowOf(c);
  if (window != 0) InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

bool TextEditSecondByte(const EditTextContext* c, int32_t i) {
  if (!qelJapaneseText() || i <= 0 || i >= Length(c)) return false;
  // Pair the bytes from the line's start: a line feed never belongs to a
  // double-byte character.
  int32_t k = EditTextLineStart(c, i);
  while (k < i) k += QELIsLeadByte(Code(c, k)) ? 2 : 1;
  return k > i;
}

bool TextEditVoicedPair(const EditTextContext* c, int32_t i) {
  return qelJapaneseText() && HalfKatakana(Code(c, i)) && VoicedMark(Code(c, i + 1)) &&
         !TextEditSecondByte(c, i);
}

int32_t TextEditBackStep(const EditTextContext* c, int32_t i) {
  if (i <= 0) return 0;
  if (i > 1 && qelJapaneseText() && (TextEditSecondByte(c, i - 1) || TextEditVoicedPair(c, i - 2)))
    return i - 2;
  return i - 1;
}

int32_t TextEditStepLeft(const EditTextContext* c, int32_t i) {
  if (i <= 0) return 0;
  i = TextEditBackStep(c, i);
  // An inserted break is no character of its own.
  if (i > 0 && InsertedBreak(c, i)) i = TextEditBackStep(c, i);
  if (InsideVoiced(c, i)) --i;
  return i;
}

int32_t TextEditStepRight(const EditTextContext* c, int32_t i) {
  if (i >= Length(c)) return Length(c);
  auto one = [&](int32_t k) {
    if (TextEditVoicedPair(c, k) || StartsPair(c, k)) return k + 2;
    return k + 1;
  };
  bool inserted = InsertedBreak(c, i);
  i = one(i);
  // Passing an inserted break passes the character after it as well, and
  // a caret that lands on one goes on to the next line's start.
  if (inserted && i < Length(c)) i = one(i);
  if (InsertedBreak(c, i)) ++i;
  return i > Length(c) ? Length(c) : i;
}

int32_t TextEditWordRight(const EditTextContext* c, int32_t i) {
  while (i < Length(c) && Blank(c, i)) ++i;
  while (i < Length(c) && !Blank(c, i)) ++i;
  while (i < Length(c) && Blank(c, i)) ++i;
  return i;
}

int32_t TextEditWordLeft(const EditTextContext* c, int32_t i) {
  if (i <= 0) return 0;
  do {
    i = TextEditBackStep(c, i);
  } while (i > 0 && Blank(c, i));
  while (i > 0 && !Blank(c, i)) i = TextEditBackStep(c, i);
  if (i > 0 || Blank(c, 0)) ++i;
  return i > Length(c) ? Length(c) : i;
}

void TextEditMoveCaret(EditTextContext* c, int32_t to, bool extend) {
  if (to < 0) to = 0;
  if (to > Length(c)) to = Length(c);
  bool shown = c->selection && c->anchor != c->moving_end;
  if (extend) {
    if (!c->selection) {
      c->anchor = c->moving_end = c->caret;
      c->selection = 1;
    }
    c->moving_end = to;
  } else {
    c->selection = 0;
    c->anchor = c->moving_end = to;
  }
  c->caret = to;
  TextEditScrollToCaret(c);
  TextEditPlaceCaret(c);
  TextEditMeasureSelection(c);
  HWND window = qelTextEditWindowOf(c);
  if (window != 0 && (shown || (c->selection && c->anchor != c->moving_end)))
    InvalidateRect(window, nullptr, TRUE);
}

void TextEditKey(HWND window, EditTextContext* c, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const EditTextMargins& m = qelEditTextMargins();
  int32_t to = c->caret;
  switch (key) {
    case VK_HOME:
      to = ctrl ? 0 : EditTextLineStart(c, c->caret);
      break;
    case VK_END:
      to = ctrl ? Length(c) : EditTextLineEnd(c, c->caret);
      break;
    case VK_LEFT:
      to = ctrl ? TextEditWordLeft(c, c->caret) : TextEditStepLeft(c, c->caret);
      break;
    case VK_RIGHT:
      to = ctrl ? TextEditWordRight(c, c->caret) : TextEditStepRight(c, c->caret);
      break;
    case VK_UP:
    case VK_DOWN: {
      int32_t line = EditTextLineStart(c, c->caret);
      int32_t target = -1;
      if (key == VK_UP && line > 0) target = EditTextLineStart(c, line - 1);
      if (key == VK_DOWN && EditTextLineEnd(c, c->caret) < Length(c))
        target = EditTextLineEnd(c, c->caret) + 1;
      if (target < 0) break;
      int32_t goal = c->caret_x + m.right;
      int32_t x = 0;
      EditTextIndexAtX(c, target, goal, &to, &x);
      if (x < goal && TextEditSecondByte(c, to)) ++to;
      if (TextEditSecondByte(c, to) || InsideVoiced(c, to)) --to;
      break;
    }
    default:
      return;
  }
  TextEditMoveCaret(c, to, shift);
  qelImeFollowCaret(window, c);
}

void TextEditMouseDown(HWND window, EditTextContext* c, LPARAM point, bool shift) {
  POINT p = VirtualPoint(point);
  bool twice = qelWithinDoubleClickTime() != 0;
  bool shown = c->selection && c->anchor != c->moving_end;
  if (!shift) {
    PressAt(c, p);
  } else {
    if (!c->selection) {
      c->anchor = c->moving_end = c->caret;
      c->selection = 1;
    }
    c->dragging = 1;
    ExtendTo(c, p);
  }
  TextEditScrollToCaret(c);
  TextEditPlaceCaret(c);
  if (shown) InvalidateRect(window, nullptr, TRUE);
  SetCapture(window);
  qelImeFollowCaret(window, c);
  // A press soon after a press elsewhere in the program (the one that
  // opened the edit) counts as a double click too.
  if (twice) SendMessage(window, WM_LBUTTONDBLCLK, 0, point);
}

void TextEditMouseMove(HWND, EditTextContext* c, LPARAM point) {
  if (!c->dragging) return;
  ExtendTo(c, VirtualPoint(point));
  TextEditScrollToCaret(c);
  TextEditPlaceCaret(c);
}

void TextEditMouseUp(HWND window, EditTextContext* c) {
  if (c->dragging) {
    c->dragging = 0;
    if (c->anchor != c->moving_end) c->selection = 1;
  }
  if (GetCapture() == window) ReleaseCapture();
}

void TextEditDoubleClick(HWND window, EditTextContext* c, LPARAM point) {
  if (c->selection) {
    PressAt(c, VirtualPoint(point));
    c->dragging = 0;
    InvalidateRect(window, nullptr, TRUE);
  }
  TextEditMoveCaret(c, TextEditWordLeft(c, c->caret), false);
  TextEditMoveCaret(c, TextEditWordRight(c, c->caret), true);
  c->selection = 1;
  InvalidateRect(window, nullptr, TRUE);
}

void TextEditSelectAll(EditTextContext* c) {
  TextEditMoveCaret(c, 0, false);
  TextEditMoveCaret(c, Length(c), true);
  c->selection = 1;
  HWND window = qelTextEditWindowOf(c);
  if (window != 0) InvalidateRect(window, nullptr, TRUE);
}
