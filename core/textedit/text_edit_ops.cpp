// Editing operations of the rich text edit window on its layout context:
// typing, deleting, selections, undo and the clipboard.
#include "core/dialogs/message_boxes.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_japanese.h"
#include "core/textedit/clipboard_text.h"
#include "core/textedit/text_edit.h"
#include "core/textedit/text_edit_internal.h"

#include <cstring>
#include <string>

namespace {

// Carries out the edits of the rich text edit window on an EditTextContext, whose characters are
// byte pairs of code and attribute. An edit first removes a selection, then changes the
// characters, lays the text out again, repaints, and places the caret. Typed and pasted characters
// go in through InsertAtCaret, while undo swaps the character block with one saved copy. Typing
// and deleting take no undo copy themselves, so a caller that wants them undoable calls
// EditTextSaveUndo first. The steps measure text and need the window's drawing scope.
int32_t Length(const EditTextContext* c) { return c->header->length; }

// An index outside the text gives false, so callers can ask about the character after the caret
// without a range check.
bool IsInsertedBreak(const EditTextContext* c, int32_t i) {
  return i >= 0 && i < Length(c) && c->chars[2 * i] == 10 &&
         (c->chars[2 * i + 1] & kEditTextInsertedBreak);
}

// kind tells the layout what happened: 1 after an insertion, 2 after a removal. Undo passes 0
// straight to RelayoutEditText.
void Relayout(EditTextContext* c, int32_t first, int32_t kind) {
  RelayoutEditText(c, first < 0 ? 0 : first, -1, kind);
}

// Repaints after an edit at the caret line: from its top to the bottom of
// the box when lines below move, else that line alone.
void RepaintEdit(EditTextContext* c, bool below) {
  int32_t h = 0;
  // The line is found through the caret, so the caret must stand on the changed line when this
  // runs.
  int32_t top = EditTextLineTop(c, c->first_visible, c->caret, &h);
  if (below)
    TextEditRepaintFrom(c, top);
  else
    TextEditRepaintLine(c, top, h);
}

// Inserts code at the caret in the current style.
void InsertAtCaret(EditTextContext* c, uint8_t code) {
  int32_t at = c->caret;
  // The font table may grow: the context's locks are given up meanwhile.
  QELGlobalUnlock(c->header->chars);
  QELGlobalUnlock(c->header->fonts);
  int32_t index;
  {
    EditTextLock t(c->text);
    index = qelEditTextStyleIndex(t);
    // Without a usable style index the character before the caret lends its font; at the start of
    // the text entry 0 is taken.
    if (index < 0) index = at > 0 ? qelEditTextFontOf(t, t.chars[2 * (at - 1) + 1]) : 0;
  }
  // The blocks may have moved while unlocked, so the context's pointers and the header's copies
  // are both renewed before they are read again.
  c->chars = static_cast<uint8_t*>(QELGlobalLock(c->header->chars));
  c->fonts = static_cast<EditTextFont*>(QELGlobalLock(c->header->fonts));
  c->header->char_ptr = c->chars;
  c->header->font_ptr = c->fonts;
  LoadEditTextFonts(c->header, c->fonts, 1);
  if (!EditTextContextInsert(c, at, 1)) return;
  c->chars[2 * at] = code;
  c->chars[2 * at + 1] = static_cast<uint8_t>(index | (code == 10 ? kEditTextHardBreak : 0));
  c->caret = at + 1;
  // anchor stays behind, so anchor != moving_end alone does not mean that text is selected;
  // c->selection has to be tested too.
  c->moving_end = c->caret;
}

}  // namespace

void EditTextSelectRangeForTest(EditTextContext* c, int32_t anchor, int32_t moving_end) {
  c->anchor = anchor;
  c->moving_end = moving_end;
  c->caret = moving_end;
  c->selection = anchor != moving_end;
}

// Layout of the copy: length in bytes 0 to 3, capacity in 4 to 7, then the character pairs; a
// capacity of 100 takes 208 bytes. The font table is not saved. If no memory is had, the former
// copy and its caret stay in force.
void EditTextSaveUndo(EditTextContext* c) {
  int32_t bytes = 8 + 2 * c->header->capacity;
  QELGlobalHandle copy = c->undo_copy != 0 ? qelGlobalReAlloc(c->undo_copy, bytes)
                                           : qelGlobalAlloc(bytes);
  if (copy == 0) return;
  c->undo_copy = copy;
  auto* b = static_cast<uint8_t*>(QELGlobalLock(copy));
  std::memcpy(b, &c->header->length, 4);
  std::memcpy(b + 4, &c->header->capacity, 4);
  std::memcpy(b + 8, c->chars, 2 * size_t(c->header->capacity));
  QELGlobalUnlock(copy);
  c->undo_caret = c->caret;
}

void EditTextUndo(EditTextContext* c) {
  if (c->undo_copy == 0) return;
  int32_t saved_caret = c->undo_caret;
  QELGlobalHandle old = c->undo_copy;
  // Cleared so that EditTextSaveUndo allocates a new block instead of overwriting the one about to
  // be restored. As the two states change places, a second undo brings the edit back.
  c->undo_copy = 0;
  int32_t caret = c->caret;
  EditTextSaveUndo(c);  // the current characters become the new undo copy
  c->undo_caret = caret;
  auto* b = static_cast<uint8_t*>(QELGlobalLock(old));
  int32_t length = 0, capacity = 0;
  std::memcpy(&length, b, 4);
  std::memcpy(&capacity, b + 4, 4);
  EditTextContextRemove(c, 0, Length(c));
  if (length > 0 && EditTextContextInsert(c, 0, length))
    std::memcpy(c->chars, b + 8, 2 * size_t(length));
  QELGlobalUnlock(old);
  qelGlobalFree(old);
  c->anchor = c->moving_end = 0;
  c->selection = 0;
  c->caret = Length(c) == 0 ? 0 : (saved_caret <= Length(c) ? saved_caret : Length(c));
  c->first_visible = 0;
  c->scroll = 0;
  RelayoutEditText(c, 0, Length(c), 0);
  TextEditRepaintFrom(c, 0);
  TextEditScrollToCaret(c);
  TextEditPlaceCaret(c);
}

void EditTextDeleteSelection(EditTextContext* c) {
  if (!c->selection) return;
  int32_t start = 0, end = 0;
  TextEditSelectionEnds(c, &start, &end);
  // Set after the caller's EditTextSaveUndo, which recorded the caret. With 3 to 7 selected and
  // the caret at 7, undo then puts the caret at 3.
  c->undo_caret = start;
  EditTextContextRemove(c, start, end - start);
  c->caret = c->anchor = c->moving_end = start;
  c->selection = 0;
  TextEditScrollToCaret(c);
  Relayout(c, start, 2);
  TextEditRepaintFrom(c, 0);
  TextEditPlaceCaret(c);
}

void EditTextTypeChar(EditTextContext* c, uint8_t code, int from_char_message) {
  if (code < 32 && !(code == 10 && !(c->header->flags & kEditTextSingleLine))) return;
  EditTextFont& current = qelEditTextCurrentStyle();
  // In a formula, digits turn to subscript and other characters end it: typing H2O lowers the 2
  // alone. The reference changes the current style itself, so this must come before the insertion.
  if (from_char_message && (current.style & kEditTextFormula)) {
    if (code >= '0' && code <= '9')
      current.style = static_cast<uint8_t>((current.style | kEditTextSubscript) &
                                           ~kEditTextSuperscript);
    else
      current.style = static_cast<uint8_t>(current.style & ~kEditTextSubscript);
  }
  bool& typing = qelTextEditTyping();
  // Deleting the selection places the caret, which would otherwise take the style from the text
  // and lose the one chosen for this character.
  typing = true;
  EditTextDeleteSelection(c);
  int32_t ascent = 0, descent = 0;
  // Taken after the selection is gone but before the insertion, so the new character is compared
  // with the line as it was without it.
  EditTextLineMetrics(c, EditTextLineStart(c, c->caret), &ascent, &descent);
  int32_t at = c->caret;
  InsertAtCaret(c, code);
  typing = false;
  // A line feed or a taller character moves the lines below.
  bool below = code == 10 || (c->caret > at && (EditTextCharAscent(c, at) > ascent ||
                                                EditTextCharDescent(c, at) > descent));
  HWND window = qelTextEditWindowOf(c);
  if (window != 0) HideCaret(window);
  // Steps back for the repaint: after a line feed, at + 1 already belongs to the next line.
  c->caret = at;
  RepaintEdit(c, below);
  c->caret = at + 1 <= Length(c) ? at + 1 : Length(c);
  Relayout(c, at, 1);
  if (window != 0) ShowCaret(window);
  TextEditScrollToCaret(c);
  TextEditPlaceCaret(c);
}

void EditTextBackspace(EditTextContext* c) {
  if (c->selection) {
    EditTextDeleteSelection(c);
    return;
  }
  if (c->caret <= 0) return;
  int32_t end = c->caret;
  int32_t at = TextEditBackStep(c, end);
  // An inserted break is no character: the one before it goes with it.
  if (IsInsertedBreak(c, at) && at > 0) {
    // With a letter at 3, an inserted break at 4 and the caret at 5, end stays 5 and at becomes 3,
    // so both are removed.
    end = at + 1;
    at = TextEditBackStep(c, at);
  }
  EditTextContextRemove(c, at, end - at);
  c->caret = at;
  TextEditScrollToCaret(c);
  RepaintEdit(c, true);
  Relayout(c, at, 2);
  TextEditPlaceCaret(c);
}

void EditTextDeleteForward(EditTextContext* c) {
  if (c->selection) {
    EditTextDeleteSelection(c);
    return;
  }
  if (c->caret >= Length(c)) return;
  // Two positions go when the next one is an inserted break, or when a voiced pair or a
  // double-byte character starts here; a lead byte that ends the text goes alone.
  int32_t n = 1;
  if (IsInsertedBreak(c, c->caret + 1) || TextEditVoicedPair(c, c->caret) ||
      (qelJapaneseText() && QELIsLeadByte(c->chars[2 * c->caret]) &&
       !TextEditSecondByte(c, c->caret) && c->caret + 1 < Length(c)))
    n = 2;
  EditTextContextRemove(c, c->caret, n);
  RepaintEdit(c, true);
  Relayout(c, c->caret, 2);
  TextEditPlaceCaret(c);
}

void EditTextInsertPlain(EditTextContext* c, const char* text, int32_t size) {
  EditTextDeleteSelection(c);
  int32_t first = c->caret;
  int32_t i = 0;
  // Up to the first line feed that follows no carriage return, each
  // carriage return is a line end and a line feed after it is skipped.
  for (; i < size && text[i] != 0; ++i) {
    char ch = text[i];
    if (ch == '\n') break;
    if (ch == '\r') {
      InsertAtCaret(c, 10);
      if (i + 1 < size && text[i + 1] == '\n') ++i;
      continue;
    }
    if (static_cast<uint8_t>(ch) >= 32) InsertAtCaret(c, static_cast<uint8_t>(ch));
  }
  // From here carriage returns are dropped and line feeds are the line ends. For "a\r\nb\nc" the
  // first loop stops at the second line feed, and this one inserts it and c.
  for (; i < size && text[i] != 0; ++i) {
    uint8_t ch = static_cast<uint8_t>(text[i]);
    if (ch >= 32 || ch == 10) InsertAtCaret(c, ch);
  }
  // One layout covers the whole insertion: three characters put in at 5 leave the caret at 8 and
  // give the range 5 to 7.
  RelayoutEditText(c, first, c->caret > first ? c->caret - 1 : first, 1);
  TextEditRepaintFrom(c, 0);
  TextEditScrollToCaret(c);
  TextEditPlaceCaret(c);
}

bool EditTextPaste(EditTextContext* c, HWND window) {
  if (!OpenClipboard(0)) return false;
  HANDLE data = GetClipboardData(CF_TEXT);
  int64_t block = data != 0 ? int64_t(GlobalSize(data)) : 0;
  CloseClipboard();
  if (data == 0) return false;
  // The limit is taken from the clipboard's block, not from the text cut
  // from it, so that the character block never passes 32000 bytes.
  if (2 * (block + Length(c)) > kQELMaxClipboardText) {
    QELWindowRecord* record = nullptr;
    (void)window;
    QELErrorWindow(record, kQELTooMuchToPaste, nullptr, nullptr);
    return false;
  }
  QELGlobalHandle text = QELGetClipboardText();
  if (text == 0) return false;
  // Saved once the text is in hand, so a paste that fails earlier leaves the undo copy as it was.
  EditTextSaveUndo(c);
  const char* p = static_cast<const char*>(QELGlobalLock(text));
  EditTextInsertPlain(c, p, QELGlobalSize(text));
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  return true;
}

bool EditTextCopy(EditTextContext* c) {
  if (!c->selection) return false;
  int32_t start = 0, end = 0;
  TextEditSelectionEnds(c, &start, &end);
  // Neither end may cut a double-byte character.
  if (TextEditSecondByte(c, start)) ++start;
  // Start moves up and end moves down, so a character cut by either end is left out whole.
  if (TextEditSecondByte(c, end)) --end;
  // Line feeds made by the layout must not reach the clipboard as line ends: an inserted break
  // vanishes, and one with neither flag becomes a space, so "ab", such a break and "cd" give "ab
  // cd".
  std::string plain;
  for (int32_t i = start; i < end; ++i) {
    uint8_t code = c->chars[2 * i], attr = c->chars[2 * i + 1];
    if (code == 10) {
      if (attr & kEditTextHardBreak)
        plain.push_back('\n');
      else if (!(attr & kEditTextInsertedBreak))
        plain.push_back(' ');
    } else {
      plain.push_back(static_cast<char>(code));
    }
  }
  QELGlobalHandle block = qelGlobalAlloc(static_cast<int32_t>(plain.size()));
  if (block == 0) return false;
  std::memcpy(QELGlobalLock(block), plain.data(), plain.size());
  QELGlobalUnlock(block);
  int ok = QELCopyTextToClipboard(block);
  qelGlobalFree(block);
  return ok != 0;
}
